// Fuzzes the whole conversion in one process: the fuzz data is an argument
// list, one argument a line, then a NUL byte, then the input bytes. Every
// run whose command line is accepted is checked byte for byte, and for its
// status, against a plain model of the conversion written out below.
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

#include "cmdline.h"
#include "driver.h"
#include "orders.h"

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

// Standard output of a run, caught whole.
std::string written;

ssize_t catchoutput(void *, const char *bytes, std::size_t count)
{
    written.append(bytes, count);
    return static_cast<ssize_t>(count);
}

std::FILE *openoutput()
{
    written.clear();
    return fopencookie(nullptr, "wb", {nullptr, catchoutput, nullptr, nullptr});
}

struct modelresult {
    std::string out;
    int status;
};

// The conversion one byte at a time: the header, the header bytes skipped,
// then each row in its layout with its skips; the first byte missing ends
// the run with status 1, the row under way dropped. Each colour comes from
// the incoming sample that the order's name puts it at.
modelresult model(const convsettings &settings, const std::vector<char> &input)
{
    const std::string order = ordernames[settings.order - ORDER_RGB];
    const std::size_t width = static_cast<std::size_t>(settings.width);
    const std::size_t rowskip = settings.rowskip > 0 ? static_cast<std::size_t>(settings.rowskip) : 0;
    std::size_t at = settings.headerskip > 0 ? static_cast<std::size_t>(settings.headerskip) : 0;
    modelresult result = {"P6\n" + std::to_string(settings.width) + " " + std::to_string(settings.height) + "\n255\n", 1};
    // The bytes one image row takes, skips included, and where the byte of
    // column col's k-th incoming sample lies within them.
    const std::size_t rowbytes = settings.interleave == INTERROW ? 3 * (width + rowskip) : 3 * width + rowskip;
    auto offset = [&](std::size_t col, std::size_t k) {
        return settings.interleave == INTERROW ? k * (width + rowskip) + col : 3 * col + k;
    };
    for (int row = 0; row < settings.height; row++, at += rowbytes) {
        if (at > input.size() || input.size() - at < rowbytes)
            return result;
        for (std::size_t col = 0; col < width; col++)
            for (char colour : {'r', 'g', 'b'})
                result.out += input[at + offset(col, order.find(colour))];
    }
    result.status = 0;
    return result;
}

}  // namespace

[[noreturn]] void pm_exit(int status) { throw runended{status}; }

extern "C" void *__real__Z11pm_allocrowim(int count, std::size_t size);

// Only the converter's calls come here: the writer packs into a static
// buffer of the library's and allocates nothing.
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
    stdout = openoutput();
    stderr = std::fopen("/dev/null", "wb");
    int status = -1;
    bool checked = false;
    modelresult expected;
    try {
        convsettings settings = parsecommandline(&argc, argv.data());
        if (settings.width <= 1 << 16) {  // wider rows only slow the search
            checked = true;
            expected = model(settings, input);
            convert(settings);
        }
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
    if (checked && (status != expected.status || written != expected.out)) {
        std::fprintf(stderr, "conversion differs from the model: status %d, expected %d; %zu bytes out, expected %zu\n",
                     status, expected.status, written.size(), expected.out.size());
        std::abort();
    }
    for (void *row : rowsofthisrun)
        std::free(row);
    rowsofthisrun.clear();
    return 0;
}
