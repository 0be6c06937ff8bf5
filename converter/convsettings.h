// The converter's settings record, and the table of component orders that
// the option scan and the row readers both read.
#ifndef CONVSETTINGS_H
#define CONVSETTINGS_H

#include <cstdio>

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

// Where red, green and blue come from: each an index, 0, 1 or 2 for the
// 1st, 2nd or 3rd incoming sample (or component row).
struct componentsource {
    int redindex;
    int greenindex;
    int blueindex;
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

#endif
