// Finding the geometry. An image row looks much like the row below it, so
// the bytes one row stride apart differ less than bytes at any nearby
// distance; that distance is found first, then each layout that could give
// it is laid over the bytes: where the padding of each row lies, where the
// first row starts, where the last ends. The layouts that make the
// smoothest picture come first.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "probe.h"

namespace {

constexpr int runbytes = 64;          // bytes compared in one go
constexpr int neighbourhood = 6;      // a row stride beats every lag this close
constexpr long long minstride = 8;
constexpr long long maxstride = 1 << 17;
constexpr int coarseruns = 32;
constexpr int fineruns = 1024;
constexpr int maxdips = 48;
constexpr int maxstrides = 12;
constexpr int maxhypotheses = 3 * maxstrides;
constexpr long long maxpadding = 255;
constexpr int minwidth = 2;
constexpr double mindepth = 0.02;      // below this a dip is noise
constexpr double maxroughness = 0.55;  // of the difference of two random bytes

// Storage for the whole search, taken once and reused by every layout tried,
// so that memory stays bounded however many are tried.
struct workspace {
    const unsigned char **runs;
    float *profile;         // one per lag
    float *down;            // the phase profile, one per phase
    float *across;
    float *scratch;
    unsigned char *least;
    unsigned char *greatest;
    long long *prefix;      // padding bytes before each phase
    long long *runstarts;   // phases where a run of padding bytes starts
};

// A byte of the sample by its offset in the input, and the window that holds
// a whole range of offsets (null when none does).
const probewindow *windowholding(const probesample &sampled, long long first, long long end)
{
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        if (first >= window.offset && end <= window.offset + window.length)
            return &window;
    }
    return nullptr;
}

unsigned sumofdifferences(const unsigned char *a, const unsigned char *b)
{
    unsigned total = 0;
    for (int k = 0; k < runbytes; k++)
        total += static_cast<unsigned>(std::abs(a[k] - b[k]));
    return total;
}

// Up to wanted runs of runbytes spread evenly over the sampled, each with
// room for every lag up to lastlag after it.
int pickruns(const probesample &sampled, long long lastlag, int wanted, const unsigned char **runs)
{
    long long usable = 0;
    for (int w = 0; w < sampled.count; w++)
        usable += std::max(0LL, sampled.windows[w].length - runbytes - lastlag);
    if (usable <= 0)
        return 0;
    long long step = std::max<long long>(runbytes, usable / wanted);
    int count = 0;
    for (int w = 0; w < sampled.count && count < wanted; w++) {
        const probewindow &window = sampled.windows[w];
        long long room = window.length - runbytes - lastlag;
        for (long long at = step / 2; at < room && count < wanted; at += step)
            runs[count++] = window.bytes + at;
    }
    return count;
}

// Mean difference of the bytes lag apart, for every lag from 1 to lastlag.
void lagprofile(const unsigned char *const *runs, int runcount, long long lastlag, float *profile)
{
    for (long long lag = 1; lag <= lastlag; lag++)
        profile[lag] = 0;
    for (int r = 0; r < runcount; r++)
        for (long long lag = 1; lag <= lastlag; lag++)
            profile[lag] += static_cast<float>(sumofdifferences(runs[r], runs[r] + lag));
    for (long long lag = 1; lag <= lastlag; lag++)
        profile[lag] /= static_cast<float>(runcount * runbytes);
}

// How far a lag's difference falls below the best of its neighbours, as a
// share of that; 0 when it does not.
double dipdepth(const float *profile, long long lag)
{
    float best = profile[lag + 1];
    for (long long d = 1; d <= neighbourhood; d++)
        best = std::min({best, profile[lag - d], profile[lag + d]});
    if (best <= 0 || profile[lag] >= best)
        return 0;
    return (best - profile[lag]) / best;
}

struct dip {
    long long lag;
    double depth;
};

// The deepest dips of a quick profile over the whole range of strides,
// measured again over many more bytes each.
int findstrides(const probesample &sampled, long long laststride, const workspace &work, dip *strides)
{
    const unsigned char **runs = work.runs;
    float *profile = work.profile;
    int runcount = pickruns(sampled, laststride + neighbourhood, coarseruns, runs);
    if (runcount == 0)
        return 0;
    lagprofile(runs, runcount, laststride + neighbourhood, profile);

    dip dips[maxdips];
    int dipcount = 0;
    for (long long lag = minstride; lag <= laststride; lag++) {
        double depth = dipdepth(profile, lag);
        if (depth <= 0)
            continue;
        if (dipcount < maxdips) {
            dips[dipcount++] = {lag, depth};
            continue;
        }
        dip *shallowest = std::min_element(dips, dips + maxdips, [](const dip &a, const dip &b) {
            return a.depth < b.depth;
        });
        if (depth > shallowest->depth)
            *shallowest = {lag, depth};
    }

    // Each dip again, over up to fineruns runs; only its neighbourhood of
    // the profile is measured.
    int stridecount = 0;
    for (int i = 0; i < dipcount; i++) {
        long long lag = dips[i].lag;
        int count = pickruns(sampled, lag + neighbourhood, fineruns, runs);
        if (count == 0)
            continue;
        for (long long at = lag - neighbourhood; at <= lag + neighbourhood; at++) {
            unsigned long long total = 0;
            for (int r = 0; r < count; r++)
                total += sumofdifferences(runs[r], runs[r] + at);
            profile[at] = static_cast<float>(static_cast<double>(total) / (count * runbytes));
        }
        double depth = dipdepth(profile, lag);
        if (depth >= mindepth)
            strides[stridecount++] = {lag, depth};
    }
    std::sort(strides, strides + stridecount, [](const dip &a, const dip &b) { return a.depth > b.depth; });
    return std::min(stridecount, maxstrides);
}

// One layout laid over the bytes. The period is the distance at which the
// pattern of pixels and padding repeats: the image row for pixel-interleaved
// data, the component row for row-interleaved data. Bytes a row below lie
// down bytes on; the neighbour to the left of a sampled, across bytes.
struct layout {
    interleaving interleave;
    long long period;
    long long down;
    long long across;
    long long samplesperunit;  // bytes of a pixel (3) or of a sample (1)
};

layout layoutfor(interleaving interleave, long long period)
{
    if (interleave == INTERPIXEL)
        return {INTERPIXEL, period, period, 3, 3};
    return {INTERROW, period, 3 * period, 1, 1};
}

// What each byte position of the period looks like over many rows: how much
// it differs from the byte a row below and from its left neighbour, and the
// least and greatest value it takes.
struct phaseprofile {
    float *down;
    float *across;
    unsigned char *least;
    unsigned char *greatest;
    int rows;
    float typicaldown;  // the median of down
};

constexpr long long profilebudget = 4 << 20;  // bytes read per layout

float median(float *values, long long count)
{
    std::nth_element(values, values + count / 2, values + count);
    return values[count / 2];
}

bool profilephases(const probesample &sampled, const layout &l, const workspace &work, phaseprofile &p)
{
    long long wanted = std::clamp(profilebudget / l.period, 8LL, 256LL);
    long long usable = 0;
    for (int w = 0; w < sampled.count; w++)
        usable += std::max(0LL, sampled.windows[w].length - l.across - l.period - l.down);
    if (usable <= 0)
        return false;
    long long step = std::max(l.period, usable / wanted);

    // Rows of header or trailing bytes would blur the profile: a row whose
    // mean difference to the row below is far above the others' is left out.
    long long starts[256];
    float means[256];
    int count = 0;
    for (int w = 0; w < sampled.count && count < 256; w++) {
        const probewindow &window = sampled.windows[w];
        for (long long at = l.across; at + l.period + l.down <= window.length && count < 256; at += step) {
            const unsigned char *row = window.bytes + at;
            unsigned long long total = 0;
            for (long long k = 0; k < l.period; k++)
                total += static_cast<unsigned>(std::abs(row[k] - row[k + l.down]));
            starts[count] = window.offset + at;
            means[count++] = static_cast<float>(static_cast<double>(total) / static_cast<double>(l.period));
        }
    }
    if (count < 2)
        return false;
    float sorted[256];
    std::copy(means, means + count, sorted);
    float limit = 3 * median(sorted, count) + 8;

    long long size = l.period;
    p.down = work.down;
    p.across = work.across;
    p.least = work.least;
    p.greatest = work.greatest;
    std::fill(p.down, p.down + size, 0.0f);
    std::fill(p.across, p.across + size, 0.0f);
    std::fill(p.least, p.least + size, 255);
    std::fill(p.greatest, p.greatest + size, 0);
    p.rows = 0;
    for (int r = 0; r < count; r++) {
        if (means[r] > limit)
            continue;
        const probewindow *window = windowholding(sampled, starts[r] - l.across, starts[r] + l.period + l.down);
        const unsigned char *row = window->bytes + (starts[r] - window->offset);
        long long phase = starts[r] % l.period;
        for (long long k = 0; k < l.period; k++, phase = phase + 1 == l.period ? 0 : phase + 1) {
            p.down[phase] += static_cast<float>(std::abs(row[k] - row[k + l.down]));
            p.across[phase] += static_cast<float>(std::abs(row[k] - row[k - l.across]));
            p.least[phase] = std::min(p.least[phase], row[k]);
            p.greatest[phase] = std::max(p.greatest[phase], row[k]);
        }
        p.rows++;
    }
    for (long long k = 0; k < size; k++) {
        p.down[k] /= static_cast<float>(p.rows);
        p.across[k] /= static_cast<float>(p.rows);
    }
    std::copy(p.down, p.down + size, work.scratch);
    p.typicaldown = median(work.scratch, size);
    return true;
}

// Padding is the same byte in every row, or bytes that follow nothing above
// them the way image bytes do.
bool looksliketpadding(const phaseprofile &p, long long phase)
{
    if (p.rows >= 4 && p.least[phase] == p.greatest[phase])
        return true;
    return p.down[phase] > std::max(2.5f * p.typicaldown, p.typicaldown + 25);
}

// Where the samples of each period lie: from phase start, pixelbytes long;
// the rest of the period is padding. Returns false when the period holds no
// whole sampled.
struct rowplan {
    long long start;
    long long pixelbytes;
    bool startknown;
};

bool planrow(const phaseprofile &p, const layout &l, const workspace &work, rowplan &plan)
{
    long long period = l.period;
    long long unit = l.samplesperunit;
    long long *prefix = work.prefix;  // prefix[k]: padding bytes among phases 0 to k - 1, twice round
    long long runcount = 0;
    prefix[0] = 0;
    for (long long k = 0; k < 2 * period; k++) {
        bool padding = looksliketpadding(p, k % period);
        prefix[k + 1] = prefix[k] + (padding ? 1 : 0);
        if (k < period && padding && !looksliketpadding(p, (k + period - 1) % period))
            work.runstarts[runcount++] = k;
    }
    long long padcount = prefix[period];
    if (padcount == period)
        return false;

    // The padding is the stretch of the period that holds the most padding
    // bytes for its length, against image bytes taken for padding; some
    // such stretch starts where a run of padding bytes does.
    long long lastpad = std::min(maxpadding, period - minwidth * unit);
    long long bestcost = period % unit == 0 ? padcount : LLONG_MAX, bestpad = 0, bestend = 0;
    for (long long pad = 1; pad <= lastpad; pad++) {
        if ((period - pad) % unit != 0)
            continue;
        long long most = -1, mostend = 0;
        for (long long r = 0; r < runcount; r++) {
            long long first = work.runstarts[r];
            long long inside = prefix[first + pad] - prefix[first];
            if (inside > most) {
                most = inside;
                mostend = (first + pad) % period;
            }
        }
        long long cost = padcount + pad - 2 * std::max(most, 0LL);
        if (cost < bestcost) {
            bestcost = cost;
            bestpad = pad;
            bestend = mostend;
        }
    }
    if (bestcost == LLONG_MAX)
        return false;
    plan.pixelbytes = period - bestpad;
    if (bestpad > 0) {
        plan.start = bestend;
        plan.startknown = true;
        return true;
    }

    // No padding: a row starts where the left neighbour of its first sample
    // is the last of the row above, which differs more than neighbours do.
    float strongest = -1;
    long long strongestat = 0;
    for (long long k = 0; k < period; k++) {
        float seam = 0;
        for (long long u = 0; u < unit; u++)
            seam += p.across[(k + u) % period];
        work.scratch[k] = seam;
        if (seam > strongest) {
            strongest = seam;
            strongestat = k;
        }
    }
    float typical = median(work.scratch, period);
    plan.start = strongestat;
    plan.startknown = strongest > 1.5f * typical + 1;
    return true;
}


bool inpixels(const rowplan &plan, const layout &l, long long offset)
{
    long long phase = ((offset - plan.start) % l.period + l.period) % l.period;
    return phase < plan.pixelbytes;
}

// The header: the start of the first row is where bytes begin to look like
// the row below them. Of the starts the plan allows, the one with most
// unlike bytes before it, less the like ones, wins.
long long findheader(const probesample &sampled, const layout &l, const rowplan &plan, const phaseprofile &p)
{
    const probewindow &first = sampled.windows[0];
    long long end = first.length - l.down;
    float threshold = 2 * p.typicaldown + 8;
    double running = 0, best = 0;
    long long header = plan.startknown ? plan.start % l.period : 0;
    for (long long at = 0; at < end; at++) {
        if (inpixels(plan, l, at)) {
            float difference = static_cast<float>(std::abs(first.bytes[at] - first.bytes[at + l.down]));
            running += std::min(difference, 64.0f) - threshold;
        }
        bool allowed = !plan.startknown || (at + 1) % l.period == plan.start % l.period;
        if (allowed && running > best) {
            best = running;
            header = at + 1;
        }
    }
    return header;
}

// The height: as many whole rows as the input holds, less those at its end
// that look nothing like the rows above them. The bytes after the last
// whole row count alike for every height, so they set the mark to beat.
long long findheight(const probesample &sampled, const layout &l, const rowplan &plan, const phaseprofile &p,
                     long long header, long long stride)
{
    long long most = (sampled.size - header) / stride;
    const probewindow &last = sampled.windows[sampled.count - 1];
    float threshold = 2 * p.typicaldown + 8;
    long long height = most;
    double running = 0, best = 0;
    long long at = sampled.size - 1;
    for (long long rows = most; rows >= 2; rows--) {
        for (long long rowend = header + rows * stride; at >= rowend; at--) {
            long long below = at - last.offset;
            if (below < l.down)
                return height;
            if (inpixels(plan, l, at)) {
                float difference = static_cast<float>(std::abs(last.bytes[below] - last.bytes[below - l.down]));
                running += std::min(difference, 64.0f) - threshold;
            }
        }
        if (rows == most || running > best) {
            best = running;
            height = rows;
        }
    }
    return height;
}

struct hypothesis {
    geometry g;
    double roughness;
};

// How unlike its neighbours each pixel is, right and below, per sampled,
// over rows spread across the sampled. An image whose samples all come out
// grey counts as half as rough: a wrong layout never makes grey pixels of
// grey data, and grey data is as smooth across as down in either.
double roughness(const probesample &sampled, const geometry &g)
{
    long long unitstep = g.interleave == INTERPIXEL ? 3 : 1;
    long long componentstep = g.interleave == INTERPIXEL ? 1 : g.stride / 3;
    long long wanted = 64;
    long long step = std::max(1LL, (g.height - 1) / wanted);
    long long columnstep = std::max(1LL, g.width / 4096LL);
    double total = 0;
    long long count = 0, grey = 0, pixels = 0;
    for (long long y = 0; y + 1 < g.height; y += step) {
        long long rowstart = g.headerskip + y * g.stride;
        const probewindow *window = windowholding(sampled, rowstart, rowstart + 2 * g.stride);
        if (window == nullptr)
            continue;
        const unsigned char *row = window->bytes + (rowstart - window->offset);
        for (long long x = 0; x + 1 < g.width; x += columnstep) {
            const unsigned char *here = row + x * unitstep;
            for (int c = 0; c < 3; c++) {
                const unsigned char *s = here + c * componentstep;
                total += std::abs(s[0] - s[unitstep]) + std::abs(s[0] - s[g.stride]);
                count += 2;
            }
            pixels++;
            if (here[0] == here[componentstep] && here[0] == here[2 * componentstep])
                grey++;
        }
    }
    if (count == 0)
        return -1;
    double mean = total / static_cast<double>(count);
    return grey * 10 >= pixels * 9 ? mean / 2 : mean;
}

bool tryhypothesis(const probesample &sampled, interleaving interleave, long long period, const workspace &work,
                   hypothesis &h)
{
    layout l = layoutfor(interleave, period);
    phaseprofile p;
    rowplan plan;
    if (!profilephases(sampled, l, work, p) || !planrow(p, l, work, plan))
        return false;

    long long stride = interleave == INTERPIXEL ? period : 3 * period;
    long long width = plan.pixelbytes / l.samplesperunit;
    long long header = findheader(sampled, l, plan, p);
    if (sampled.size - header < 2 * stride)
        return false;
    long long height = findheight(sampled, l, plan, p, header, stride);
    if (height < 2 || width < minwidth || width > INT_MAX || height > INT_MAX || header > INT_MAX)
        return false;
    h.g.interleave = interleave;
    h.g.width = static_cast<int>(width);
    h.g.height = static_cast<int>(height);
    h.g.headerskip = static_cast<int>(header);
    h.g.rowskip = static_cast<int>(period - plan.pixelbytes);
    h.g.stride = stride;
    h.g.trailing = sampled.size - header - height * stride;
    h.roughness = roughness(sampled, h.g);
    return h.roughness >= 0;
}

// The mean difference of two bytes drawn at random from the sample: what
// neighbours differ by where there is no image.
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

// Text (every byte printable or white space) is no image, however regular
// its lines.
bool istext(const probesample &sampled)
{
    for (int w = 0; w < sampled.count; w++)
        for (long long k = 0; k < sampled.windows[w].length; k++) {
            unsigned char c = sampled.windows[w].bytes[k];
            if (!(c >= 32 && c < 127) && c != '\n' && c != '\r' && c != '\t')
                return false;
        }
    return true;
}

bool samegeometry(const geometry &a, const geometry &b)
{
    return a.interleave == b.interleave && a.width == b.width && a.height == b.height &&
           a.headerskip == b.headerskip && a.rowskip == b.rowskip;
}

}  // namespace

int findgeometries(const probesample &sampled, geometry candidates[maxcandidates])
{
    if (sampled.size == 0 || istext(sampled))
        return 0;
    double random = randomdifference(sampled);
    if (random <= 0)
        return 0;

    long long longest = 0;
    for (int w = 0; w < sampled.count; w++)
        longest = std::max(longest, sampled.windows[w].length);
    long long laststride = std::min(maxstride, (longest - runbytes) / 2 - neighbourhood);
    if (laststride < minstride)
        return 0;
    int lags = static_cast<int>(laststride + neighbourhood + 1);
    int phases = static_cast<int>(laststride);
    workspace work = {
        static_cast<const unsigned char **>(pm_allocrow(fineruns, sizeof(const unsigned char *))),
        static_cast<float *>(pm_allocrow(lags, sizeof(float))),
        static_cast<float *>(pm_allocrow(phases, sizeof(float))),
        static_cast<float *>(pm_allocrow(phases, sizeof(float))),
        static_cast<float *>(pm_allocrow(phases, sizeof(float))),
        static_cast<unsigned char *>(pm_allocrow(phases, 1)),
        static_cast<unsigned char *>(pm_allocrow(phases, 1)),
        static_cast<long long *>(pm_allocrow(2 * phases + 1, sizeof(long long))),
        static_cast<long long *>(pm_allocrow(phases, sizeof(long long))),
    };

    dip strides[maxdips];
    int stridecount = findstrides(sampled, laststride, work, strides);

    // Each stride as the image row of pixel-interleaved data, and as one or
    // three component rows of row-interleaved data.
    hypothesis hypotheses[maxhypotheses];
    int count = 0;
    auto add = [&](interleaving interleave, long long period) {
        for (int i = 0; i < count; i++)
            if (hypotheses[i].g.interleave == interleave &&
                hypotheses[i].g.stride == (interleave == INTERPIXEL ? period : 3 * period))
                return;
        hypothesis h;
        if (period <= laststride && count < maxhypotheses && tryhypothesis(sampled, interleave, period, work, h)) {
            for (int i = 0; i < count; i++)
                if (samegeometry(hypotheses[i].g, h.g))
                    return;
            hypotheses[count++] = h;
        }
    };
    for (int s = 0; s < stridecount; s++) {
        long long lag = strides[s].lag;
        add(INTERPIXEL, lag);
        add(INTERROW, lag);
        if (lag % 3 == 0)
            add(INTERROW, lag / 3);
    }
    std::sort(hypotheses, hypotheses + count,
              [](const hypothesis &a, const hypothesis &b) { return a.roughness < b.roughness; });
    if (count == 0 || hypotheses[0].roughness > maxroughness * random)
        return 0;

    // Confidence: how far the best stands out from the rest, scaled by how
    // clearly the bytes repeat at all.
    double structure = std::min(1.0, strides[0].depth / 0.15);
    double weights[maxhypotheses];
    double sum = 0;
    for (int i = 0; i < count; i++) {
        weights[i] = std::exp(-12 * (hypotheses[i].roughness / std::max(hypotheses[0].roughness, 0.01) - 1));
        sum += weights[i];
    }
    int kept = std::min(count, maxcandidates);
    for (int i = 0; i < kept; i++) {
        candidates[i] = hypotheses[i].g;
        candidates[i].confidence = static_cast<int>(std::lround(100 * structure * weights[i] / sum));
    }
    return kept;
}
