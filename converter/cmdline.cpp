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

// The options in the order they are tried; each minimum tells its option
// from every other.
enum optionid { HEADERSKIP, ROWSKIP, FLAG };

struct option {
    const char *name;
    int minchars;
    optionid id;
    componentorder order;     // for an order flag, else 0
    interleaving interleave;  // for an interleave flag, else 0
};

static const option options[] = {
    {"-headerskip", 2, HEADERSKIP, componentorder(0), interleaving(0)},
    {"-rowskip", 3, ROWSKIP, componentorder(0), interleaving(0)},
    {"-rgb", 3, FLAG, ORDER_RGB, interleaving(0)},
    {"-rbg", 3, FLAG, ORDER_RBG, interleaving(0)},
    {"-grb", 3, FLAG, ORDER_GRB, interleaving(0)},
    {"-gbr", 3, FLAG, ORDER_GBR, interleaving(0)},
    {"-brg", 3, FLAG, ORDER_BRG, interleaving(0)},
    {"-bgr", 3, FLAG, ORDER_BGR, interleaving(0)},
    {"-interpixel", 7, FLAG, componentorder(0), INTERPIXEL},
    {"-interrow", 7, FLAG, componentorder(0), INTERROW},
};

static const option *findoption(const char *arg)
{
    for (const option &candidate : options)
        if (pm_keymatch(arg, candidate.name, candidate.minchars))
            return &candidate;
    return nullptr;
}

convsettings parsecommandline(int *argcp, char *argv[])
{
    ppm_init(argcp, argv);
    int argc = *argcp;
    convsettings settings;

    // "-" alone and "" end the options; "--" is tried like any other.
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        const option *found = findoption(argv[i]);
        if (found == nullptr)
            pm_usage(usagetext);
        if (found->id != FLAG) {
            if (++i >= argc)
                pm_usage(usagetext);
            (found->id == HEADERSKIP ? settings.headerskip : settings.rowskip) = argtoint(argv[i]);
        } else if (found->order != 0) {
            settings.order = found->order;
        } else {
            settings.interleave = found->interleave;
        }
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
