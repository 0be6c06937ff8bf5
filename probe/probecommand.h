// "ppmwrap --probe [--sheet] FILE": the probe's command line, and the lines
// it prints.
#ifndef PROBECOMMAND_H
#define PROBECOMMAND_H

#include <cstdio>

#include "probe.h"

// "--probe" as the first argument.
bool isprobecommand(int argc, char *argv[]);

// Runs "ppmwrap --probe [--sheet] FILE" and ends the process.
[[noreturn]] void runprobe(int *argcp, char *argv[]);

// One line: the command that converts name as g says, then its evidence.
void printcandidate(std::FILE *out, const geometry &g, const char *name, const probesample &sampled);

#endif
