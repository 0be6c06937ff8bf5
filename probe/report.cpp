// The evidence a candidate line shows: what its padding and header bytes
// are, and how sure the probe is.
#include <cstdio>

#include "report.h"
#include "search.h"

namespace {

// Bytes are looked at up to this many for a description.
constexpr long long describedbytes = 1 << 16;

}  // namespace

// Tallies up to about describedbytes padding bytes in one pass, then tests the tallies from the
// narrowest answer to the widest.
std::string paddingwords(const probesample &sampled, const geometry &g)
{
    if (g.rowskip == 0)
        return "";
    const layout l = layoutof(g);
    const long long stride = l.stride();
    long long seen = 0, zeros = 0, ones = 0, same = 0;
    unsigned char first = 0;
    bool firstset = false;
    // The limit is checked between rows only, so a row once begun is finished and seen may end
    // above it.
    for (long long row = 0; row < g.height && seen < describedbytes; row++)
        for (long long part = 0; part < stride / l.period; part++) {
            // Padding follows the image bytes of each period: with a stride of 312, a period of
            // 104 and 100 image bytes, it starts 100, 204 and 308 bytes into the row.
            long long start = g.headerskip + row * stride + part * l.period + l.imagebytes(g.width);
            for (long long k = 0; k < g.rowskip; k++) {
                // Looked up byte by byte, as padding may straddle a window's end or fall between
                // windows; bytes not held are left out of seen.
                const probewindow *window = windowholding(sampled, start + k, start + k + 1);
                if (window == nullptr)
                    continue;
                unsigned char byte = window->bytes[start + k - window->offset];
                if (!firstset) {
                    first = byte;
                    firstset = true;
                }
                seen++;
                zeros += byte == 0 ? 1 : 0;
                ones += byte == 0xff ? 1 : 0;
                same += byte == first ? 1 : 0;
            }
        }
    if (seen == 0)
        return "";
    // Zeros and 0xff must be tested before same, which they satisfy too.
    if (zeros == seen)
        return " (zeros)";
    if (ones == seen)
        return " (0xff)";
    if (same == seen) {
        char words[32];
        std::snprintf(words, sizeof words, " (all 0x%02x)", first);
        return words;
    }
    if (copiedpadding(sampled, g) == g.rowskip)
        return " (next row's start)";
    return " (other bytes)";
}

std::string headerwords(const probesample &sampled, const geometry &g)
{
    if (g.headerskip == 0)
        return "";
    long long seen = 0, zeros = 0, text = 0;
    // Stops at the first byte no window holds, so a long header is described by its beginning.
    for (long long at = 0; at < g.headerskip && seen < describedbytes; at++) {
        const probewindow *window = windowholding(sampled, at, at + 1);
        if (window == nullptr)
            break;
        unsigned char byte = window->bytes[at - window->offset];
        seen++;
        zeros += byte == 0 ? 1 : 0;
        text += isplaintext(byte) ? 1 : 0;
    }
    if (seen == 0)
        return "";
    if (zeros == seen)
        return " (zeros)";
    // Zeros may fill out a text header, but not outweigh the text: 50 text bytes and 30 zeros
    // pass, 30 and 50 do not.
    if (text + zeros == seen && text * 2 >= seen)
        return " (text)";
    return " (other bytes)";
}

std::string confidencewords(const geometry &g)
{
    char words[64];
    // Below even odds a line is a guess: the sheet shows whether it holds.
    std::snprintf(words, sizeof words, "; confidence %d%%%s", g.confidence, g.confidence < unsurebelow ? ", unsure" : "");
    return words;
}
