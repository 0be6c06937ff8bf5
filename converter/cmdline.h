// The converter's command line: the options, width, height and input it
// names, read into a settings record.
#ifndef CMDLINE_H
#define CMDLINE_H

#include "convsettings.h"

// Like atoi (leading white space, an optional sign, the leading digits, the
// rest ignored), but a value beyond the int range saturates to its limit.
int argtoint(const char *text);

// Reads the command line; a fault ends the process with the usage text.
convsettings parsecommandline(int *argcp, char *argv[]);

#endif
