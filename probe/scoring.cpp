// Scoring a reading of the bytes. Two things decide: how smooth a picture
// the reading makes, which tells strides and layouts apart, and how raw
// files are really made, which settles what the bytes alone cannot: a flat
// edge of a picture is indistinguishable from padding by its bytes, and a
// flat top from a header. Every weight is in one table below.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "search.h"

namespace {

// The weights, in log odds: how much likelier a reading is for having the
// feature. Tuned by hand on the tuning part of the probe's corpus.
struct scoreweights {
    // Writers put rows one after another from the start of the file to its
    // end, header first: a file is usually header + rows exactly.
    double exactfit = 1.5;
    double noheader = 1.0;
    // A header is short next to the picture it describes.
    double headerlongerthanpicture = -3.0;
    // The header ends where the bytes change from unlike to like the row
    // below: measured, so it counts wherever it agrees.
    double headerchange = 1.0;
    // Rows are stored as they are, unless the writer aligns them.
    double nopadding = 1.0;
    // Writers pad a row to align its stride: to 2 bytes (Sun raster), 4
    // (BMP, many capture and video interfaces), 8 to 64 (video frameworks,
    // graphics cards) or a round pitch, never by more than the alignment.
    double alignedpadding = 0.3;
    // Padding by any other amount is rare.
    double oddpadding = -1.5;
    // The padding's bytes look like padding (noise, zeros, one constant)
    // in every row: measured.
    double paddingseen = 1.5;
    // Widths and heights are often round, and the standard video and
    // display sizes are common.
    double roundwidth = 0.3;
    double standardsize = 1.0;
    // A picture is seldom a strip: a few rows, or sixteen times wider than
    // tall or taller than wide.
    double fewrows = -2.0;
    double strip = -1.0;
    // The header's bytes and those after the last row are unlike the row
    // next to them, as picture bytes are not: measured, from -1 (they are
    // as alike as picture) to 1 (clearly unlike). Zeros next to zeros say
    // nothing, so a zero header longer than a row is not held against.
    double edgebytes = 2.5;
    // Three-byte pixels or component rows showed in the bytes (pixelsize.cpp):
    // the layout that makes them.
    double layoutseen = 2.0;
};
constexpr scoreweights weights;

// The alignments a writer pads a stride to.
constexpr long long alignments[] = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 4096};

struct size {
    int width, height;
};
constexpr size standardsizes[] = {
    {160, 120},  {176, 144},  {320, 200},  {320, 240},  {352, 240},   {352, 288},   {640, 360},
    {640, 400},  {640, 480},  {720, 480},  {720, 486},  {720, 576},   {768, 576},   {800, 480},
    {800, 600},  {854, 480},  {1024, 576}, {1024, 600}, {1024, 768},  {1152, 864},  {1280, 720},
    {1280, 800}, {1280, 960}, {1280, 1024}, {1366, 768}, {1440, 900}, {1600, 900},  {1600, 1200},
    {1680, 1050}, {1920, 1080}, {1920, 1200}, {2048, 1080}, {2560, 1440}, {2560, 1600}, {3840, 2160},
    {4096, 2160}, {128, 128},  {256, 256},  {512, 512},  {1024, 1024}, {2048, 2048},
};

bool alignedpadding(long long stride, long long padding)
{
    for (long long alignment : alignments)
        if (stride % alignment == 0 && padding < alignment)
            return true;
    return false;
}

bool standardsize(int width, int height)
{
    for (const size &s : standardsizes)
        if ((s.width == width && s.height == height) || (s.width == height && s.height == width))
            return true;
    return false;
}

// How unlike the bytes from first up to end are to those shift away, from
// -1 to 1, threshold being what picture bytes differ by; 0 where none of
// them can be compared.
double edgeevidence(const probesample &sampled, long long first, long long end, long long shift, double threshold)
{
    constexpr long long edgebytes = 1 << 16;
    first = std::max(first, end - edgebytes);
    double total = 0;
    long long counted = 0;
    for (long long at = first; at < end; at++) {
        const probewindow *window = windowholding(sampled, std::min(at, at + shift) - 1, std::max(at, at + shift) + 2);
        if (window == nullptr)
            continue;
        const unsigned char *here = window->bytes + (at - window->offset);
        counted++;
        if (here[0] == 0 && here[shift] == 0 && here[-1] == 0 && here[1] == 0)
            continue;
        total += std::min(std::abs(here[0] - here[shift]), 64) - threshold;
    }
    return counted > 0 ? std::clamp(total / (16.0 * static_cast<double>(counted)), -1.0, 1.0) : 0;
}

}  // namespace

double priorscore(const probesample &sampled, const layoutfit &fit, pixelverdict pixels, double roughness)
{
    const geometry &g = fit.g;
    const long long stride = rowstride(g);
    const long long picture = stride * g.height;
    double score = 0;
    if (!sampled.streamcut && g.trailing == 0)
        score += weights.exactfit;
    if (g.headerskip == 0)
        score += weights.noheader;
    if (g.headerskip > picture)
        score += weights.headerlongerthanpicture;
    if (g.headerskip == fit.changepoint && fit.changescore > 0)
        score += weights.headerchange;
    if (g.rowskip == 0)
        score += weights.nopadding;
    else if (alignedpadding(stride, g.rowskip))
        score += weights.alignedpadding;
    else
        score += weights.oddpadding;
    if (g.rowskip > 0 && fit.padding != NOPADDING)
        score += weights.paddingseen;
    if (g.width % 8 == 0)
        score += weights.roundwidth;
    if (standardsize(g.width, g.height))
        score += weights.standardsize;
    const double threshold = 2 * roughness + 8;
    const long long end = g.headerskip + g.height * stride;
    score += weights.edgebytes * edgeevidence(sampled, 0, g.headerskip, stride, threshold);
    score += weights.edgebytes * edgeevidence(sampled, end, sampled.size, -stride, threshold);
    if (g.height < 8)
        score += weights.fewrows;
    if (g.width > 16LL * g.height || g.height > 16LL * g.width)
        score += weights.strip;
    if ((pixels == PIXELROWS && g.interleave == INTERPIXEL) || (pixels == COMPONENTROWS && g.interleave == INTERROW))
        score += weights.layoutseen;
    return score;
}

// Every reading is judged at the same offsets of the input (those with room
// for reach bytes after them), its rows carried on over header and trailing
// bytes alike, so that none looks smoother for having been judged on a
// smoother part of the picture. A picture whose samples all come out grey
// counts as half as rough: a wrong layout never makes grey pixels of grey
// data, and grey data is as smooth across as down in either.
double roughness(const probesample &sampled, const geometry &g, long long reach)
{
    constexpr long long wanted = 1 << 15;
    const layout l = layoutof(g);
    const long long stride = l.stride(), component = l.componentstep(), across = l.across();
    const long long imagebytes = l.imagebytes(g.width);
    long long usable = 0;
    for (int w = 0; w < sampled.count; w++)
        usable += std::max(0LL, sampled.windows[w].length - reach - 3);
    long long step = std::max(1LL, usable / wanted);
    double total = 0;
    long long count = 0, grey = 0;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        for (long long at = 0; at < window.length - reach - 3; at += step) {
            long long offset = ((window.offset + at - g.headerskip) % stride + stride) % stride;
            long long phase = offset % l.period;
            if (phase >= imagebytes || phase + across >= imagebytes)
                continue;
            const unsigned char *here = window.bytes + at;
            total += std::abs(here[0] - here[across]) + std::abs(here[0] - here[stride]);
            count += 2;
            long long first = at - (g.interleave == INTERPIXEL ? phase % 3 : offset / component * component);
            if (first >= 0 && first + 2 * component < window.length) {
                const unsigned char *pixel = window.bytes + first;
                grey += pixel[0] == pixel[component] && pixel[0] == pixel[2 * component] ? 2 : 0;
            }
        }
    }
    if (count == 0)
        return -1;
    double mean = total / static_cast<double>(count);
    return grey * 10 >= count * 9 ? mean / 2 : mean;
}
