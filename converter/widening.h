// A row is read as bytes straight into the storage of the row that will
// hold it, so no read needs a buffer of its own: a pixel row's bytes are
// widened there into pixels (a pixel takes twelve bytes), and the pixels of
// row-interleaved input are assembled from the bytes of its three component rows.
#ifndef WIDENING_H
#define WIDENING_H

#include <span>

#include "convsettings.h"
#include "orvane.h"

// Turns the first 3 x width bytes of row's storage into width pixels, in
// place; each pixel takes red, green and blue from its three bytes as source
// says.
void widenpixels(pixel *row, int width, componentsource source);

// Sets each pixel from the bytes in the same column of three rows.
void assemblepixels(const unsigned char *red, const unsigned char *green, const unsigned char *blue,
                    pixel *row, int width);

// One way of doing the two jobs above: the portable code, or vector code
// for processors that have it.
struct wideningpath {
    const char *name;
    void (*widenpixels)(pixel *row, int width, componentsource source);
    void (*assemblepixels)(const unsigned char *red, const unsigned char *green, const unsigned char *blue,
                           pixel *row, int width);
};

// Every path that this build can run on this processor, the portable one
// first. The functions above take the last, so tests can try each.
std::span<const wideningpath> wideningpaths();

#endif
