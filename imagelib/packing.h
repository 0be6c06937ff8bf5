// The PPM writer's inner step: samples (0 to 255) to bytes.
#ifndef PACKING_H
#define PACKING_H

#include <cstddef>
#include <span>

#include "orvane.h"

// Writes the low byte of each of count samples to bytes, in order.
void packsamples(const sample *samples, std::size_t count, unsigned char *bytes);

// One way of packing: the portable code, or vector code.
struct packingpath {
    const char *name;
    void (*packsamples)(const sample *samples, std::size_t count, unsigned char *bytes);
};

// Every path that this build can run on this processor, the portable one
// first. packsamples takes the last, so tests can try each.
std::span<const packingpath> packingpaths();

#endif
