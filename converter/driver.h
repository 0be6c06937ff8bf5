// The conversion: the header, then the image row by row, to standard output.
#ifndef DRIVER_H
#define DRIVER_H

#include "convsettings.h"

// Runs the whole conversion to standard output and ends the process.
[[noreturn]] void convert(const convsettings &settings);

#endif
