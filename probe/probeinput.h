// Taking the probe's bytes from its input.
#ifndef PROBEINPUT_H
#define PROBEINPUT_H

#include <cstdio>

#include "probe.h"

// Reads what the analysis needs from input: a regular file by seeking, any
// other stream from its start up to probestreamlimit. A read error ends the
// run with "EOF / read error".
probesample readprobesample(std::FILE *input);

#endif
