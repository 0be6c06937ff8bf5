// The entry of ppmwrap: every command it has starts here. "--probe" hands
// the run to the probe; anything else is a conversion, whose command line
// reader answers "--help" and "--version" too.
#include "cmdline.h"
#include "driver.h"
#include "probecommand.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdlib>
#endif

#ifdef _WIN32

// Raw samples and PPM bytes must pass untranslated: on Windows the standard
// streams start in text mode, which rewrites CR LF and stops at Ctrl-Z.
static void setbinarystreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _fmode = _O_BINARY;  // the default for every file opened afterwards
}

// Windows keeps the command line in UTF-16; the narrow argv that a plain
// main gets is that line in the ANSI code page, where a name such as
// "日本語.raw" turns into "???.raw" and "Ω.raw" into "O.raw". The rest of
// the program takes its arguments in UTF-8, which names every file.
static char **utf8arguments(int argc, wchar_t *wideargv[])
{
    // One block: the pointers, then each argument with its NUL. The block
    // lives as long as the process, like the argv it stands in for.
    std::size_t size = (static_cast<std::size_t>(argc) + 1) * sizeof(char *);
    for (int i = 0; i < argc; i++) {
        int length = WideCharToMultiByte(CP_UTF8, 0, wideargv[i], -1, nullptr, 0, nullptr, nullptr);
        size += static_cast<std::size_t>(length);
    }
    char **argv = static_cast<char **>(std::malloc(size));
    if (argv == nullptr) {
        std::fputs("ppmwrap: out of memory reading the command line\n", stderr);
        std::exit(1);
    }
    char *next = reinterpret_cast<char *>(argv + argc + 1);
    char *end = reinterpret_cast<char *>(argv) + size;
    for (int i = 0; i < argc; i++) {
        argv[i] = next;
        int room = static_cast<int>(end - next);
        next += WideCharToMultiByte(CP_UTF8, 0, wideargv[i], -1, next, room, nullptr, nullptr);
    }
    argv[argc] = nullptr;
    return argv;
}

int wmain(int argc, wchar_t *wideargv[])
{
    setbinarystreams();
    char **argv = utf8arguments(argc, wideargv);
    if (isprobecommand(argc, argv))
        runprobe(&argc, argv);
    convsettings settings = parsecommandline(&argc, argv);
    convert(settings);
}

#else

int main(int argc, char *argv[])
{
    if (isprobecommand(argc, argv))
        runprobe(&argc, argv);
    convsettings settings = parsecommandline(&argc, argv);
    convert(settings);
}

#endif
