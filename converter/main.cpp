#include "convsettings.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>
#endif

// Raw samples and PPM bytes must pass untranslated: on Windows the standard
// streams start in text mode, which rewrites CR LF and stops at Ctrl-Z.
static void setbinarystreams()
{
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _fmode = _O_BINARY;  // the default for every file opened afterwards
#endif
}

int main(int argc, char *argv[])
{
    setbinarystreams();
    convsettings settings = parsecommandline(&argc, argv);
    convert(settings);
}
