// Fuzzes the whole conversion in one process: the fuzz data is an argument
// list, one argument a line, then a NUL byte, then the input bytes.
//
// The library ends every run through pm_exit, which here throws instead of
// ending the process; standard input, output and error are swapped for
// streams of this run only, and the working folder is an empty one of its
// own, so that no argument can name a file to read. Give the corpus folders
// and -artifact_prefix as absolute paths for that reason.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convsettings.h"

namespace {

struct runended {
    int status;
};

std::vector<void *> rowsofthisrun;
std::string workfolder;

void removeworkfolder() { rmdir(workfolder.c_str()); }

std::FILE *openinput(std::vector<char> &bytes)
{
    if (bytes.empty())
        return std::fopen("/dev/null", "rb");
    return fmemopen(bytes.data(), bytes.size(), "rb");
}

}  // namespace

[[noreturn]] void pm_exit(int status) { throw runended{status}; }

extern "C" void *__real__Z11pm_allocrowim(int count, std::size_t size);

// Only the converter's calls come here; the writer's own buffer is the
// library's and stays.
extern "C" void *__wrap__Z11pm_allocrowim(int count, std::size_t size)
{
    void *row = __real__Z11pm_allocrowim(count, size);
    rowsofthisrun.push_back(row);
    return row;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    char pattern[] = "/tmp/fuzzconvert.XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0)
        std::abort();
    workfolder = pattern;
    std::atexit(removeworkfolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::uint8_t *nul = static_cast<const std::uint8_t *>(std::memchr(data, 0, size));
    const std::uint8_t *argsend = nul != nullptr ? nul : data + size;
    std::vector<char> input(argsend == data + size ? argsend : argsend + 1, data + size);

    std::vector<std::string> args = {"ppmwrap"};
    std::string arg;
    for (const std::uint8_t *p = data; p < argsend; p++) {
        if (*p == '\n') {
            args.push_back(arg);
            arg.clear();
        } else {
            arg.push_back(*p == '/' ? '_' : static_cast<char>(*p));  // no paths out of the folder
        }
    }
    if (argsend > data)
        args.push_back(arg);
    std::vector<char *> argv;
    for (std::string &word : args)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(args.size());

    std::FILE *realin = stdin, *realout = stdout, *realerr = stderr;
    stdin = openinput(input);
    stdout = std::fopen("/dev/null", "wb");
    stderr = std::fopen("/dev/null", "wb");
    int status = -1;
    try {
        convsettings settings = parsecommandline(&argc, argv.data());
        if (settings.width <= 1 << 16)  // wider rows only slow the search
            convert(settings);
    } catch (const runended &end) {
        status = end.status;
    }
    // A whole run closed its input (standard input, as no file can be
    // opened here) and its output; any other left them open.
    if (status != 0) {
        std::fclose(stdin);
        std::fclose(stdout);
    }
    std::fclose(stderr);
    stdin = realin;
    stdout = realout;
    stderr = realerr;
    for (void *row : rowsofthisrun)
        std::free(row);
    rowsofthisrun.clear();
    return 0;
}
