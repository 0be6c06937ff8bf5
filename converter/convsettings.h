// The converter's settings record and the routines that fill and use it.
#ifndef CONVSETTINGS_H
#define CONVSETTINGS_H

#include <cstdio>

#include "orvane.h"

// Which colour each of a pixel's three incoming samples is, named by the
// colours in the order in which they arrive.
enum componentorder {
    ORDER_RGB = 1,
    ORDER_RBG,
    ORDER_GRB,
    ORDER_GBR,
    ORDER_BRG,
    ORDER_BGR
};

enum interleaving {
    INTERPIXEL = 1,  // each pixel's three bytes together
    INTERROW         // each image row as three component rows
};

struct convsettings {
    int width = 0;
    int height = 0;
    int headerskip = 0;  // 0 or less: nothing to skip
    int rowskip = 0;
    componentorder order = ORDER_RGB;
    interleaving interleave = INTERPIXEL;
    std::FILE *input = nullptr;
};

// Where red, green and blue come from: 0, 1 or 2 for the 1st, 2nd or 3rd
// incoming sample (or component row).
struct componentsource {
    int r;
    int g;
    int b;
};

// Every component order in one place: the option that selects it, the
// least number of characters (the dash counted) that still tells it from
// every other option, and where its colours come from. The option scan and
// the row readers both read it; it is indexed by order - ORDER_RGB.
struct componentorderentry {
    componentorder order;
    const char *option;
    int minchars;
    componentsource source;
};

inline constexpr componentorderentry componentorders[] = {
    {ORDER_RGB, "-rgb", 3, {0, 1, 2}},
    {ORDER_RBG, "-rbg", 3, {0, 2, 1}},
    {ORDER_GRB, "-grb", 3, {1, 0, 2}},
    {ORDER_GBR, "-gbr", 3, {2, 0, 1}},
    {ORDER_BRG, "-brg", 3, {1, 2, 0}},
    {ORDER_BGR, "-bgr", 3, {2, 1, 0}},
};

constexpr componentsource sourceof(componentorder order)
{
    return componentorders[order - ORDER_RGB].source;
}

// Like atoi (leading white space, an optional sign, the leading digits, the
// rest ignored), but a value beyond the int range saturates to its limit.
int argtoint(const char *text);

// Reads the command line; a fault ends the process with the usage text.
convsettings parsecommandline(int *argcp, char *argv[]);

// Runs the whole conversion to standard output and ends the process.
[[noreturn]] void convert(const convsettings &settings);

// Discards count bytes of input (none when count is 0 or less); input that
// ends first ends the run with "EOF / read error".
void skipbytes(std::FILE *input, int count);

// Read one image row into pixelrow, pixel by pixel or as three component
// rows; a short input ends the run with "EOF / read error".
void readpixelrow(std::FILE *input, const convsettings &settings, pixel *pixelrow);
void readcomponentrows(std::FILE *input, const convsettings &settings, sample *componentrows[3],
                       pixel *pixelrow);

#endif
