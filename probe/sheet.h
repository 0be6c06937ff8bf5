// The contact sheet: the best geometry converted in all six component
// orders side by side, so that the eye picks the order the bytes cannot
// tell.
#ifndef SHEET_H
#define SHEET_H

#include <cstdio>

#include "convsettings.h"
#include "probe.h"

// The conversion that g stands for, reading input. The order is left plain
// (ORDER_RGB): a geometry does not tell it.
convsettings settingsof(const geometry &g, std::FILE *input);

// The sheet's bounds, in pixels.
inline constexpr int sheetmaxwidth = 1536;
inline constexpr int sheetmaxheight = 1536;

// Converts g's image, from where input stands (a seekable stream), in all
// six component orders and writes them to out as one PPM: the orders tiled
// 3 x 2 as the help lists them, parted by thin lines, each tile labelled
// with its option. Each tile is shrunk by one whole factor (the mean of
// each block) so that the sheet is at most sheetmaxwidth pixels wide; a
// picture too tall, once shrunk, for two rows of tiles within
// sheetmaxheight shows its top, and its labels say "(top)".
void writesheet(std::FILE *input, const geometry &g, std::FILE *out);

#endif
