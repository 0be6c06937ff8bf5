// "ppmwrap --probe [--sheet] FILE": the command line of the probe, and the
// lines it prints.
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <string>

#include "orvane.h"
#include "probecommand.h"
#include "report.h"
#include "probeinput.h"
#include "sheet.h"

namespace {

const char probeusage[] = "--probe [--sheet] FILE";

// Characters that mean nothing to a POSIX shell; a name made of them alone
// is printed as it stands.
bool plainforshell(const char *name)
{
    if (*name == '\0')
        return false;
    for (const char *c = name; *c != '\0'; c++)
        if (std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+=.,/:@%", *c) == nullptr)
            return false;
    return true;
}

bool hascontrolcharacter(const char *name)
{
    for (const char *c = name; *c != '\0'; c++)
        if (static_cast<unsigned char>(*c) < 0x20 || *c == 0x7f)
            return true;
    return false;
}

// A name that holds a control character, as one word on one line: inside
// $'...' (bash, zsh and ksh read it) the library's escapes stand for the
// bytes they replace, and a single quote is escaped as \'.
std::string escapedshellword(const char *name)
{
    std::string escaped(pm_escapename(nullptr, 0, name) + 1, '\0');
    escaped.resize(pm_escapename(escaped.data(), escaped.size(), name));
    std::string word = "$'";
    for (char c : escaped) {
        if (c == '\'')
            word.push_back('\\');
        word.push_back(c);
    }
    word.push_back('\'');
    return word;
}

// The name as one shell word: inside single quotes every byte stands for
// itself, and a single quote is closed, escaped and opened again. So a
// name such as "x; rm -rf ~" pastes back as a name, never as a command.
std::string shellword(const char *name)
{
    if (plainforshell(name))
        return name;
    if (hascontrolcharacter(name))
        return escapedshellword(name);
    std::string word = "'";
    for (const char *c = name; *c != '\0'; c++) {
        if (*c == '\'')
            word.append("'\\''");
        else
            word.push_back(*c);
    }
    word.push_back('\'');
    return word;
}

// A file the probe opens takes the lowest free descriptor; were standard
// input, output or error closed, the file would stand in for it, and
// standard output's bytes (the sheet) would go into it. So each closed one
// is given /dev/null first, read-only: standard input then reads nothing,
// and a write to standard output or error fails as it would have.
void occupyclosedstandarddescriptors()
{
#ifndef _WIN32
    for (int descriptor = 0; descriptor <= 2; descriptor++)
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF && open("/dev/null", O_RDONLY) != descriptor)
            pm_error("cannot open /dev/null in place of a closed standard descriptor");
#endif
}

// What the probe saw where the pixels are not three bytes, with the size
// and header where it found them.
std::string otherpixelsmessage(const char *name, const otherpixels &other)
{
    char part[256];
    std::string message = name;
    std::snprintf(part, sizeof part, " looks like %d byte%s a pixel (%s)", other.bytesperpixel,
                  other.bytesperpixel == 1 ? "" : "s", other.what);
    message.append(part);
    if (other.width > 0 && other.height > 0) {
        std::snprintf(part, sizeof part, ", %d x %d", other.width, other.height);
        message.append(part);
    }
    if (other.headerskip == 0)
        message.append(", no header");
    else if (other.headerskip > 0) {
        std::snprintf(part, sizeof part, ", header %lld bytes", other.headerskip);
        message.append(part);
    }
    message.append("; ppmwrap reads 3 bytes a pixel");
    return message;
}

}  // namespace

void printcandidate(std::FILE *out, const geometry &g, const char *name, const probesample &sampled)
{
    // The line is made whole and written at once: standard output has no
    // stream buffer once the library owns its output.
    char part[256];
    std::string line = "ppmwrap";
    if (g.interleave == INTERROW)
        line.append(" -interrow");
    if (g.headerskip != 0)
        line.append(part, static_cast<std::size_t>(std::snprintf(part, sizeof part, " -headerskip %d", g.headerskip)));
    if (g.rowskip != 0)
        line.append(part, static_cast<std::size_t>(std::snprintf(part, sizeof part, " -rowskip %d", g.rowskip)));
    line.append(part, static_cast<std::size_t>(std::snprintf(part, sizeof part, " %d %d ", g.width, g.height)));
    line.append(shellword(name));
    if (g.interleave == INTERPIXEL)
        std::snprintf(part, sizeof part, "  # pixel-interleaved, stride %lld = %d pixels x 3 + %d padding", rowstride(g),
                      g.width, g.rowskip);
    else
        std::snprintf(part, sizeof part, "  # row-interleaved, stride %lld = 3 x (%d samples + %d padding)", rowstride(g),
                      g.width, g.rowskip);
    line.append(part);
    line.append(paddingwords(sampled, g));
    std::snprintf(part, sizeof part, "; header %d bytes", g.headerskip);
    line.append(part);
    line.append(headerwords(sampled, g));
    std::snprintf(part, sizeof part, "; %lld bytes after the last row", g.trailing);
    line.append(part);
    if (sampled.streamcut) {
        std::snprintf(part, sizeof part, " of the first %lld read", probestreamlimit);
        line.append(part);
    }
    line.append(confidencewords(g));
    line.append("\n");
    std::fputs(line.c_str(), out);
}

bool isprobecommand(int argc, char *argv[])
{
    return argc >= 2 && std::strcmp(argv[1], "--probe") == 0;
}

void runprobe(int *argcp, char *argv[])
{
    occupyclosedstandarddescriptors();
    ppm_init(argcp, argv);
    int argc = *argcp;
    int i = 2;
    bool sheet = i < argc && std::strcmp(argv[i], "--sheet") == 0;
    if (sheet)
        i++;
    if (i + 1 != argc)
        pm_usage(probeusage);
    const char *name = argv[i];
    std::FILE *input = pm_openr(name);

    probesample sampled = readprobesample(input);
    geometry candidates[maxcandidates];
    otherpixels other;
    int count = findgeometries(sampled, candidates, &other);
    if (count == 0 && other.bytesperpixel > 0)
        pm_error(otherpixelsmessage(name, other).c_str());
    if (count == 0)
        pm_error("no image geometry found");

    if (sheet) {
        std::FILE *source = restartinput(input, sampled);
        writesheet(source, candidates[0], stdout);
        if (source != input)
            std::fclose(source);
    } else {
        for (int c = 0; c < count; c++)
            printcandidate(stdout, candidates[c], name, sampled);
    }
    pm_close(input);
    pm_close(stdout);
    pm_exit(0);
}
