// Fuzzes the probe from memory: the fuzz data is the input. Every candidate
// must be a geometry that converts the input (whole rows inside it, the
// stride its layout makes), its line must print, and the sheet of the best
// must convert through the readers without running out of input. Any end
// of the process through the library is a finding too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "probe.h"
#include "probecommand.h"
#include "sheet.h"

namespace {

std::FILE *nowhere;

void check(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "probe candidate: %s\n", what);
        std::abort();
    }
}

}  // namespace

[[noreturn]] void pm_exit(int status)
{
    std::fprintf(stderr, "the probe ended the process with status %d\n", status);
    std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (nowhere == nullptr)
        nowhere = std::fopen("/dev/null", "wb");
    probesample sampled;
    sampled.size = static_cast<long long>(size);
    sampled.regularfile = true;
    if (size > 0) {
        sampled.windows[0] = {0, data, sampled.size};
        sampled.count = 1;
    }
    geometry candidates[maxcandidates];
    otherpixels other;
    int count = findgeometries(sampled, candidates, &other);
    check(count >= 0 && count <= maxcandidates, "count");
    // Pixels of another size are a finding instead of lines, never beside them.
    check(other.bytesperpixel == 0 || count == 0, "other pixels beside lines");
    check(other.bytesperpixel == 0 || (other.width >= 0 && other.height >= 0 && other.headerskip < sampled.size + 1),
          "other pixels' size");
    for (int i = 0; i < count; i++) {
        const geometry &g = candidates[i];
        check(g.width >= 1 && g.height >= 2 && g.headerskip >= 0 && g.rowskip >= 0, "a size out of range");
        check(g.trailing >= 0 && g.headerskip + g.height * rowstride(g) + g.trailing == sampled.size, "rows");
        check(g.confidence >= 0 && g.confidence <= 100 && g.score >= 0 && g.score <= 1, "confidence");
        printcandidate(nowhere, g, "fuzz.raw", sampled);
    }
    if (count > 0) {
        std::FILE *input = fmemopen(const_cast<std::uint8_t *>(data), size, "rb");
        writesheet(input, candidates[0], nowhere);
        std::fclose(input);
    }
    return 0;
}
