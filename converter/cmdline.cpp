#include <climits>
#include <cstring>

#include "convsettings.h"

static const char usagetext[] =
    "[-headerskip N] [-rowskip N] [-rgb|-rbg|-grb|-gbr|-brg|-bgr] [-interpixel|-interrow] "
    "<width> <height> [rawfile]";

int argtoint(const char *text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        text++;
    bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        text++;
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        value = value * 10 + (*text - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;  // saturated; more digits change nothing
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

// The options are tried in this order: -headerskip, -rowskip, the six
// orders of the table of component orders, -interpixel, -interrow. Each
// minimum tells its option from every other.
static const componentorderentry *findorder(const char *arg)
{
    for (const componentorderentry &entry : componentorders)
        if (pm_keymatch(arg, entry.option, entry.minchars))
            return &entry;
    return nullptr;
}

// The value after -headerskip or -rowskip, whatever it looks like.
static int skipvalue(int *i, int argc, char *argv[])
{
    if (++*i >= argc)
        pm_usage(usagetext);
    return argtoint(argv[*i]);
}

convsettings parsecommandline(int *argcp, char *argv[])
{
    ppm_init(argcp, argv);
    int argc = *argcp;
    convsettings settings;

    // "-" alone and "" end the options; "--" is tried like any other.
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        const char *arg = argv[i];
        const componentorderentry *order = nullptr;
        if (pm_keymatch(arg, "-headerskip", 2))
            settings.headerskip = skipvalue(&i, argc, argv);
        else if (pm_keymatch(arg, "-rowskip", 3))
            settings.rowskip = skipvalue(&i, argc, argv);
        else if ((order = findorder(arg)) != nullptr)
            settings.order = order->order;
        else if (pm_keymatch(arg, "-interpixel", 7))
            settings.interleave = INTERPIXEL;
        else if (pm_keymatch(arg, "-interrow", 7))
            settings.interleave = INTERROW;
        else
            pm_usage(usagetext);
    }

    if (i + 2 > argc)
        pm_usage(usagetext);
    settings.width = argtoint(argv[i]);
    settings.height = argtoint(argv[i + 1]);
    i += 2;
    if (settings.width < 1 || settings.height < 1)
        pm_usage(usagetext);

    settings.input = stdin;
    if (i < argc)
        settings.input = pm_openr(argv[i++]);
    if (i != argc)
        pm_usage(usagetext);  // only now: the third positional has already been opened
    return settings;
}
