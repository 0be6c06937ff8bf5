// Reading the input: bytes to discard, and image rows one after another in
// the layout the settings give.
#ifndef ROWREADERS_H
#define ROWREADERS_H

#include <cstdio>

#include "convsettings.h"
#include "orvane.h"

// Discards count bytes of input (none when count is 0 or less); input that
// ends first ends the run with "EOF / read error".
void skipbytes(std::FILE *input, int count);

// Reads the rows of an image from settings.input, one after another, in the
// layout of settings.interleave, each into the rows it owns. The header
// bytes are not its business: its user skips them first.
struct rowreader {
    convsettings settings;
    pixel *pixelrow;           // the image row last read
    sample *componentrows[3];  // row-interleaved input: the three component
                               // rows as they arrive; null otherwise
};

// A reader with its rows allocated through pm_allocrow, before any input is
// read: the pixel row, then for row-interleaved input the three component
// rows in the order they arrive.
rowreader makerowreader(const convsettings &settings);

// Reads the next image row into reader.pixelrow, with the row skip after it
// (after each of its component rows, for row-interleaved input). A short
// input ends the run with "EOF / read error", the row under way dropped.
void readrow(rowreader &reader);

// Gives the reader's rows back. The converter never does, as its rows last
// until the process ends; a reader inside a longer job (the probe's sheet)
// does.
void freerowreader(rowreader &reader);

#endif
