/*
 * Turns the program's arguments into the settings record that the conversion runs on. The scan
 * moves one index through the arguments: options first, each overwriting a default or an earlier
 * choice, then width, height and an optional file name. Numbers go through a saturating parser
 * that reports no error, so range checks are left to its callers. A fault in the arguments ends
 * the run through pm_usage, so a record that is returned has a width and height of at least 1 and
 * an input stream set.
 */
#include <climits>
#include <cstring>

#include "cmdline.h"
#include "orvane.h"

// A macro rather than a constant, because adjacent string literals join only at compile time: the
// same synopsis becomes the usage text and the first line of the help.
#define USAGE                                                                             \
    "[-headerskip N] [-rowskip N] [-rgb|-rbg|-grb|-gbr|-brg|-bgr] [-interpixel|-interrow] " \
    "<width> <height> [rawfile]"

static const char usagetext[] = USAGE;

static const char versiontext[] = "ppmwrap " PPMWRAP_VERSION;

// The bracketed short forms restate the minimum lengths used in the option scan and in
// componentorders, so a change there has to be made here too.
static const char helptext[] =
    "usage: ppmwrap " USAGE "\n"
    "       ppmwrap --probe [--sheet] FILE\n"
    "       ppmwrap --help | --version\n"
    "\n"
    "Converts headerless raw 8-bit colour data, three bytes a pixel, into a binary\n"
    "PPM image (P6, maxval 255) on standard output. The data comes from rawfile,\n"
    "or from standard input when rawfile is left out or is -.\n"
    "\n"
    "Options come before width and height. Each may be shortened down to the form\n"
    "in brackets; letter case matters, and a later option overrides an earlier one.\n"
    "  -headerskip N  [-h]       discard N bytes ahead of the image\n"
    "  -rowskip N     [-ro]      discard N bytes after each row; with -interrow,\n"
    "                            after each of its three component rows\n"
    "  -rgb           [-rg]      the bytes of a pixel are red, green, blue (default)\n"
    "  -rbg           [-rb]      red, blue, green\n"
    "  -grb           [-gr]      green, red, blue\n"
    "  -gbr           [-gb]      green, blue, red\n"
    "  -brg           [-br]      blue, red, green\n"
    "  -bgr           [-bg]      blue, green, red\n"
    "  -interpixel    [-interp]  each pixel's three bytes together (default)\n"
    "  -interrow      [-interr]  each image row as three rows of one colour each,\n"
    "                            in the order the order option names\n"
    "A skip of 0 or less discards nothing.\n"
    "\n"
    "Input size, in bytes (bytes after these are never read):\n"
    "  -interpixel  headerskip + height x (3 x width + rowskip)\n"
    "  -interrow    headerskip + height x 3 x (width + rowskip)\n"
    "\n"
    "Exit status: 0 when the whole image was written; 1 otherwise, with one of\n"
    "these messages on standard error:\n"
    "  usage: ppmwrap ...                   the command line is wrong; nothing is\n"
    "                                       written\n"
    "  ppmwrap: cannot open 'FILE': REASON  the raw file cannot be opened\n"
    "  ppmwrap: EOF / read error            the input is shorter than the size above\n"
    "                                       or cannot be read; the complete rows\n"
    "                                       have been written\n"
    "  ppmwrap: write error: REASON         the image could not be written\n"
    "  ppmwrap: out of memory allocating a row of N elements\n"
    "                                       the width is too large for memory\n"
    "\n"
    "--probe FILE finds the layout, width, height, header and padding of a raw file\n"
    "(FILE may be - for standard input, of which the first 16 MiB are read) and\n"
    "prints up to five commands that convert it, best first, each followed by its\n"
    "evidence and a confidence (\"unsure\" below 50%: look at the sheet); status 1\n"
    "and \"no image geometry found\" when it holds no picture, or a message saying\n"
    "what it looks like when its pixels are not 3 bytes (grey, 16-bit, RGBA, YUV).\n"
    "--probe --sheet FILE writes the best of them in all six orders to standard\n"
    "output as one PPM, tiled -rgb -rbg -grb over -gbr -brg -bgr and shrunk to\n"
    "at most 1536 pixels wide, to pick the order by eye.\n"
    "\n"
    "man ppmwrap tells more: the input layouts, and how to find the width, height,\n"
    "header and padding of a raw file.";

// Text without leading digits gives 0, so "abc" reads as 0 and "640x480" as 640.
int argtoint(const char *text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        text++;
    bool negative = *text == '-';
    // One sign at most is taken: in "+-5" the digit loop stops at once on the "-" and the result
    // is 0.
    if (*text == '-' || *text == '+')
        text++;
    // Wider than int, so that a step cannot overflow: the value is held at 2147483648 or less, and
    // ten times that plus 9 still fits. The cap is one above INT_MAX because that is the magnitude
    // of INT_MIN, which a negative number may reach.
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

// The entry of the table of component orders whose option arg names, or
// null when it names none.
static const componentorderentry *findorder(const char *arg)
{
    for (const componentorderentry &entry : componentorders)
        if (pm_keymatch(arg, entry.option, entry.minchars))
            return &entry;
    // Not a fault yet: the caller goes on to try -interpixel and -interrow.
    return nullptr;
}

// The value after -headerskip or -rowskip, whatever it looks like.
static int skipvalue(int *i, int argc, char *argv[])
{
    // Moves the caller's index onto the value, and the loop's own i++ then passes it. In "-h 10
    // 640 480" the index goes from 1 to 2 here, then to 3, which is "640". Since the value never
    // comes up as an option, "-ro -5" is accepted.
    if (++*i >= argc)
        pm_usage(usagetext);
    return argtoint(argv[*i]);
}

convsettings parsecommandline(int *argcp, char *argv[])
{
    // Both texts are set before ppm_init gets the arguments, as the option loop below has no case
    // for --help or --version.
    pm_helptext = helptext;
    pm_versiontext = versiontext;
    ppm_init(argcp, argv);
    // Read only after ppm_init, which is given the count by pointer and may change it.
    int argc = *argcp;
    convsettings settings;

    // "-" alone and "" end the options; "--" is tried like any other. The
    // options are tried in this order: -headerskip, -rowskip, the six orders
    // of the table of component orders, -interpixel, -interrow. Each minimum
    // tells its option from every other.
    int i = 1;
    // A negative width such as "-5" also enters this loop, matches no option and ends in the usage
    // text.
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

    // Width and height must both be there: with "ppmwrap 640", i is 1 and argc 2, and 3 > 2 is a
    // fault.
    if (i + 2 > argc)
        pm_usage(usagetext);
    settings.width = argtoint(argv[i]);
    settings.height = argtoint(argv[i + 1]);
    i += 2;
    // Also catches sizes that are not numbers, as argtoint makes them 0, and does so before a file
    // is opened.
    if (settings.width < 1 || settings.height < 1)
        pm_usage(usagetext);

    settings.input = stdin;
    if (i < argc)
        settings.input = pm_openr(argv[i++]);
    if (i != argc)
        pm_usage(usagetext);  // only now: the third positional has already been opened
    return settings;
}
