// Taking the probe's bytes from its input, and the input again for the
// sheet.
#ifndef PROBEINPUT_H
#define PROBEINPUT_H

#include <cstdio>

#include "probe.h"

// Reads what the analysis needs from input, from where it stands: a regular
// file by seeking, any other stream up to probestreamlimit. A read error
// ends the run with "EOF / read error".
probesample readprobesample(std::FILE *input);

// The input once more from where the probe began, for the sheet: a regular
// file sought back there, or, for a stream that cannot be read twice, a
// temporary copy of the bytes the probe read. A copy that cannot be made or
// written ends the run with a message that says so. A copy is a stream of
// its own, for the caller to close.
std::FILE *restartinput(std::FILE *input, const probesample &sampled);

// Where a stream stands, and a move to there: 64-bit offsets on every
// system. inputposition is 0 where the stream cannot tell.
long long inputposition(std::FILE *input);
bool seekinput(std::FILE *input, long long offset);

#endif
