// A row is read as bytes straight into the storage of the row that will
// hold it (a sample takes four bytes, a pixel twelve) and widened there, so
// no read needs a buffer of its own.
#ifndef WIDENING_H
#define WIDENING_H

#include <span>

#include "convsettings.h"

// Turns the first 3 x width bytes of row's storage into width pixels, in
// place; each pixel takes red, green and blue from its three bytes as source
// says.
void widenpixels(pixel *row, int width, componentsource source);

// Turns the first count bytes of row's storage into count samples, in place.
void widensamples(sample *row, int count);

// Sets each pixel from the same column of three sample rows.
void assemblepixels(const sample *red, const sample *green, const sample *blue, pixel *row, int width);

// One way of doing the three jobs above: the portable code, or vector code
// for processors that have it.
struct wideningpath {
    const char *name;
    void (*widenpixels)(pixel *row, int width, componentsource source);
    void (*widensamples)(sample *row, int count);
    void (*assemblepixels)(const sample *red, const sample *green, const sample *blue, pixel *row, int width);
};

// Every path that this build can run on this processor, the portable one
// first. The functions above take the last, so tests can try each.
std::span<const wideningpath> wideningpaths();

#endif
