// Sampling: which bytes of the input the search looks at. The probe holds
// windows of the input (probeinput.cpp); here are the offsets within them,
// and the runs of bytes that the lag profiles rest on.
#include <algorithm>
#include <cstdlib>

#include "search.h"

const probewindow *windowholding(const probesample &sampled, long long first, long long end)
{
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        if (first >= window.offset && end <= window.offset + window.length)
            return &window;
    }
    return nullptr;
}

namespace {

// Whether most of the length bytes are the byte three before them again:
// pixels of a colour or two (the top rows of a dark gradient, whose red of
// 9 or 10 is a tab or a line feed), printable, and no words, which hardly
// ever repeat so.
bool repeatsapixel(const unsigned char *bytes, long long length)
{
    long long same = 0;
    for (long long at = 3; at < length; at++)
        same += bytes[at] == bytes[at - 3];
    return static_cast<double>(same) >= tuning.labelpixelshare * static_cast<double>(length);
}

}  // namespace

// Archive and instrument formats can start with a label of many lines of
// text; its lines repeat at their own lengths and would pass for rows. A
// run of text bytes (printable, tab and line ends) at the start, with a
// space or line end every few bytes as words have, is taken for such a
// label when it is long; the picture starts after its last line, if
// anywhere.
probesample pastleadingtext(const probesample &sampled)
{
    if (sampled.count == 0 || sampled.windows[0].offset != 0)
        return sampled;
    const probewindow &first = sampled.windows[0];
    long long run = 0, breaks = 0, length = 0;
    for (; run < first.length; run++) {
        unsigned char byte = first.bytes[run];
        if (!isplaintext(byte))
            break;
        breaks += byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t' ? 1 : 0;
        // The label ends with its last line: the picture's first bytes may
        // be printable too.
        length = byte == '\n' || byte == '\r' ? run + 1 : length;
    }
    if (length < tuning.longlabel || breaks * tuning.bytesperspace < length || first.length - length < tuning.longlabel ||
        repeatsapixel(first.bytes, length))
        return sampled;
    probesample rest = sampled;
    rest.windows[0] = {length, first.bytes + length, first.length - length};
    return rest;
}

probesample startingat(const probesample &sampled, long long start)
{
    if (sampled.count == 0)
        return sampled;
    const probewindow &first = sampled.windows[0];
    const long long skip = start - first.offset;
    if (skip <= 0 || first.length - skip < tuning.longlabel)
        return sampled;
    probesample rest = sampled;
    rest.windows[0] = {start, first.bytes + skip, first.length - skip};
    return rest;
}

long long textlinesend(const probesample &sampled)
{
    if (sampled.count == 0 || sampled.windows[0].offset != 0)
        return 0;
    const probewindow &first = sampled.windows[0];
    long long end = 0, lines = 0;
    for (long long at = 0; at < first.length && isplaintext(first.bytes[at]); at++)
        if (first.bytes[at] == '\n') {
            end = at + 1;
            lines++;
        }
    return lines >= 2 && !repeatsapixel(first.bytes, end) ? end : 0;
}

unsigned char byteat(const probesample &sampled, long long offset)
{
    const probewindow *window = windowholding(sampled, offset, offset + 1);
    return window->bytes[offset - window->offset];
}

int pickruns(const probesample &sampled, long long reach, int wanted, const unsigned char **runs)
{
    long long usable = 0;
    for (int w = 0; w < sampled.count; w++)
        usable += std::max(0LL, sampled.windows[w].length - runbytes - reach);
    if (usable <= 0)
        return 0;
    long long step = std::max<long long>(runbytes, usable / wanted);
    int count = 0;
    for (int w = 0; w < sampled.count && count < wanted; w++) {
        const probewindow &window = sampled.windows[w];
        long long room = window.length - runbytes - reach;
        for (long long at = step / 2; at < room && count < wanted; at += step)
            runs[count++] = window.bytes + at;
    }
    return count;
}

namespace {

// How much a run changes: the least summed difference of its bytes and
// those one byte or one pixel of 2, 3, 4 or 6 bytes on.
unsigned runchange(const unsigned char *run)
{
    unsigned change = sumofdifferences(run, run + 1);
    for (int pixelbytes : {2, 3, 4, 6})
        change = std::min(change, sumofdifferences(run, run + pixelbytes));
    return change;
}

bool noisyrun(unsigned change)
{
    return change >= static_cast<unsigned>(tuning.noisyrun * runbytes);
}

}  // namespace

bool allnoisy(int count, const unsigned char *const *runs)
{
    for (int r = 0; r < count; r++)
        if (!noisyrun(runchange(runs[r])))
            return false;
    return count > 0;
}

double meanchange(int count, const unsigned char *const *runs)
{
    double total = 0;
    for (int r = 0; r < count; r++)
        total += runchange(runs[r]);
    return count == 0 ? 0 : total / (static_cast<double>(count) * runbytes);
}

// A run shows detail when its bytes change from one to the next, or from
// one to the one a pixel on: a flat patch of colour still changes from byte
// to byte in pixel-interleaved data (red, green, blue), and a fine regular
// texture may change every third byte in row-interleaved data. Pixels of 2,
// 4 or 6 bytes are measured alike, so that they can be told apart later.
// Runs that change as much as noise at every such distance (bytes 40
// apart on average) are left out, as no lag makes them alike; keepnoisy
// keeps them, for where every run is so busy the picture may still repeat
// exactly some way on (findstrides).
int busiestruns(int count, const unsigned char **runs, bool keepnoisy)
{
    struct busyrun {
        const unsigned char *run;
        unsigned change;
    };
    probevector<busyrun> ranked;
    ranked.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; r++)
        ranked.push_back({runs[r], runchange(runs[r])});
    const auto noisy = [](const busyrun &run) { return noisyrun(run.change); };
    if (!keepnoisy)
        ranked.erase(std::remove_if(ranked.begin(), ranked.end(), noisy), ranked.end());
    // Half the busiest, half spread evenly over the rest, so that one busy
    // corner of the picture does not speak for all of it.
    std::sort(ranked.begin(), ranked.end(), [](const busyrun &a, const busyrun &b) { return a.change > b.change; });
    int candidates = static_cast<int>(ranked.size());
    int busiest = std::min(coarseruns / 2, candidates);
    int kept = 0;
    for (; kept < busiest; kept++)
        runs[kept] = ranked[static_cast<std::size_t>(kept)].run;
    int rest = candidates - busiest, spread = std::min(coarseruns - busiest, rest);
    for (int r = 0; r < spread; r++)
        runs[kept++] = ranked[static_cast<std::size_t>(busiest + r * rest / spread)].run;
    return kept;
}

double randomdifference(const probesample &sampled)
{
    double counts[256] = {};
    double total = 0;
    for (int w = 0; w < sampled.count; w++)
        for (long long k = 0; k < sampled.windows[w].length; k++)
            counts[sampled.windows[w].bytes[k]]++;
    for (double count : counts)
        total += count;
    double mean = 0;
    for (int a = 0; a < 256; a++)
        for (int b = 0; b < 256; b++)
            mean += counts[a] * counts[b] * std::abs(a - b);
    return total > 0 ? mean / (total * total) : 0;
}
