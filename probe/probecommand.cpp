// "ppmwrap --probe [--sheet] FILE": the command line of the probe, and the
// lines it prints.
#include <cstring>

#include "probe.h"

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

// The name as one shell word: inside single quotes every byte stands for
// itself, and a single quote is closed, escaped and opened again. So a
// name such as "x; rm -rf ~" pastes back as a name, never as a command.
void printshellword(std::FILE *out, const char *name)
{
    if (plainforshell(name)) {
        std::fputs(name, out);
        return;
    }
    std::fputc('\'', out);
    for (const char *c = name; *c != '\0'; c++) {
        if (*c == '\'')
            std::fputs("'\\''", out);
        else
            std::fputc(*c, out);
    }
    std::fputc('\'', out);
}

// A stream that cannot seek is converted again from a copy of the bytes the
// probe read, as they are all the sheet can show.
std::FILE *seekablecopy(const probesample &sampled)
{
    std::FILE *copy = std::tmpfile();
    if (copy == nullptr)
        pm_error("cannot make a temporary file for the sheet");
    const probewindow &window = sampled.windows[0];
    if (std::fwrite(window.bytes, 1, static_cast<std::size_t>(window.length), copy) !=
        static_cast<std::size_t>(window.length))
        pm_error("cannot write the temporary file for the sheet");
    return copy;
}

}  // namespace

void printcandidate(std::FILE *out, const geometry &g, const char *name, const probesample &sampled)
{
    std::fputs("ppmwrap", out);
    if (g.interleave == INTERROW)
        std::fputs(" -interrow", out);
    if (g.headerskip != 0)
        std::fprintf(out, " -headerskip %d", g.headerskip);
    if (g.rowskip != 0)
        std::fprintf(out, " -rowskip %d", g.rowskip);
    std::fprintf(out, " %d %d ", g.width, g.height);
    printshellword(out, name);

    std::fputs("  # ", out);
    if (g.interleave == INTERPIXEL)
        std::fprintf(out, "pixel-interleaved, stride %lld = %d pixels x 3 + %d padding", g.stride, g.width,
                     g.rowskip);
    else
        std::fprintf(out, "row-interleaved, stride %lld = 3 x (%d samples + %d padding)", g.stride, g.width,
                     g.rowskip);
    std::fprintf(out, "; header %d bytes; %lld bytes after the last row", g.headerskip, g.trailing);
    if (sampled.streamcut)
        std::fprintf(out, " of the first %lld read", probestreamlimit);
    std::fprintf(out, "; confidence %d%%\n", g.confidence);
}

bool isprobecommand(int argc, char *argv[])
{
    return argc >= 2 && std::strcmp(argv[1], "--probe") == 0;
}

void runprobe(int *argcp, char *argv[])
{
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
    int count = findgeometries(sampled, candidates);
    if (count == 0)
        pm_error("no image geometry found");

    if (sheet) {
        std::FILE *source = sampled.regularfile ? input : seekablecopy(sampled);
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
