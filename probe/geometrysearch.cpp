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

#include "orvane.h"
#include "probe.h"

namespace {

constexpr int runbytes = 64;          // bytes compared in one go
constexpr int neighbourhood = 6;      // a row stride beats every lag this close
constexpr long long minstride = 8;
constexpr long long maxstride = 1 << 17;
constexpr int coarseruns = 64;
constexpr int fineruns = 1024;
constexpr int maxdips = 48;
constexpr int maxstrides = 8;
constexpr int maxhypotheses = 3 * maxstrides;
constexpr long long maxpadding = 1023;
constexpr int minwidth = 2;
constexpr long long edgesearch = 1 << 16;  // bytes searched for the end of a header, or of the last row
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
    float *zero;            // share of rows in which a phase is zero, as is the byte below
    long long *prefix;      // padding bytes before each phase
    long long *runstarts;   // phases where a run of padding bytes starts
    double *sums;           // unlikeness summed over the start or end of the input
    unsigned *tally;        // three per phase, while the phase profile is added up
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

// Up to wanted runs of runbytes spread evenly over the sample, each with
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

// The few runs that the quick profile rests on must show the picture's
// detail: in a flat stretch every lag looks alike. Of count runs, the
// busiest are kept (returns how many, at most coarseruns), but not those as
// busy as noise (bytes 40 apart on average), which no lag makes alike. Busy
// is change from a byte to the next and to the third on alike: a flat
// patch of colour changes from each byte to the next in pixel-interleaved
// data, and a patch of regular texture may change every third byte in
// row-interleaved data.
int busiestruns(int count, const unsigned char **runs)
{
    struct busyrun {
        const unsigned char *run;
        unsigned change;
    };
    busyrun ranked[8 * coarseruns];
    int candidates = 0;
    for (int r = 0; r < count; r++) {
        unsigned change = std::min(sumofdifferences(runs[r], runs[r] + 1), sumofdifferences(runs[r], runs[r] + 3));
        if (change < 40 * runbytes)
            ranked[candidates++] = {runs[r], change};
    }
    // Half the busiest, half spread evenly over the rest, so that one busy
    // corner of the picture does not speak for all of it.
    std::sort(ranked, ranked + candidates, [](const busyrun &a, const busyrun &b) { return a.change > b.change; });
    int busiest = std::min(coarseruns / 2, candidates);
    int kept = 0;
    for (; kept < busiest; kept++)
        runs[kept] = ranked[kept].run;
    int rest = candidates - busiest, spread = std::min(coarseruns - busiest, rest);
    for (int r = 0; r < spread; r++)
        runs[kept++] = ranked[busiest + r * rest / spread].run;
    return kept;
}

// Mean difference of the bytes lag apart, for every lag from 1 to lastlag.
void lagprofile(const unsigned char *const *runs, int runcount, long long lastlag, float *profile)
{
    for (long long lag = 1; lag <= lastlag; lag++) {
        unsigned total = 0;
        for (int r = 0; r < runcount; r++)
            total += sumofdifferences(runs[r], runs[r] + lag);
        profile[lag] = static_cast<float>(total) / static_cast<float>(runcount * runbytes);
    }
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

// The quick profile rests on few bytes, and in a smooth image the byte a
// row below and one pixel aside (3 bytes on) can come out level with the
// one straight below. So a lag stands as a dip there when it beats the
// bytes of other colours beside it (1, 2, 4 and 5 away) and comes near the
// same colour's (3 and 6 away), and it is ranked by how far it falls below
// the lags 6 away: a steady slope of lags never does.
double roughdipdepth(const float *profile, long long lag)
{
    float here = profile[lag];
    for (long long d : {1, 2, 4, 5})
        if (here > profile[lag - d] || here > profile[lag + d])
            return 0;
    float samecolour = std::min({profile[lag - 3], profile[lag + 3], profile[lag - 6], profile[lag + 6]});
    float farther = std::min(profile[lag - 6], profile[lag + 6]);
    if (here > 1.15f * samecolour || farther <= 0 || here >= farther)
        return 0;
    return (farther - here) / farther;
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
    int runcount = busiestruns(pickruns(sampled, laststride + neighbourhood, 8 * coarseruns, runs), runs);
    if (runcount == 0)
        return 0;
    lagprofile(runs, runcount, laststride + neighbourhood, profile);

    dip dips[maxdips];
    int dipcount = 0;
    for (long long lag = minstride; lag <= laststride; lag++) {
        double depth = roughdipdepth(profile, lag);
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
    // the profile is measured. In a valley of lags the quick profile may
    // have put the bottom a lag or two aside: the lowest of those is taken.
    int stridecount = 0;
    for (int i = 0; i < dipcount; i++) {
        long long lag = dips[i].lag;
        constexpr long long aside = 2;
        int count = pickruns(sampled, lag + aside + neighbourhood, fineruns, runs);
        if (count == 0 || lag + aside > laststride)
            continue;
        for (long long at = lag - aside - neighbourhood; at <= lag + aside + neighbourhood; at++) {
            unsigned long long total = 0;
            for (int r = 0; r < count; r++)
                total += sumofdifferences(runs[r], runs[r] + at);
            profile[at] = static_cast<float>(static_cast<double>(total) / (count * runbytes));
        }
        long long lowest = lag;
        for (long long at = std::max(minstride, lag - aside); at <= lag + aside; at++)
            if (profile[at] < profile[lowest])
                lowest = at;
        // A smooth picture's diagonal can tie with the row below even over
        // many bytes; such a lag stays in, ranked lower, for the layouts
        // to settle.
        double depth = std::max(dipdepth(profile, lowest), roughdipdepth(profile, lowest) / 4);
        bool known = false;
        for (int k = 0; k < stridecount; k++)
            known = known || strides[k].lag == lowest;
        if (depth >= mindepth && !known)
            strides[stridecount++] = {lowest, depth};
    }
    std::sort(strides, strides + stridecount, [](const dip &a, const dip &b) { return a.depth > b.depth; });

    // Two rows down, three rows down and so on dip too, less deeply; they
    // would only be tried to lose.
    int kept = 0;
    for (int i = 0; i < stridecount && kept < maxstrides; i++) {
        bool multiple = false;
        for (int k = 0; k < kept; k++)
            multiple = multiple || (strides[i].lag > strides[k].lag && strides[i].lag % strides[k].lag == 0);
        if (!multiple)
            strides[kept++] = strides[i];
    }
    return kept;
}

// One layout laid over the bytes. The period is the distance at which the
// pattern of pixels and padding repeats: the image row for pixel-interleaved
// data, the component row for row-interleaved data. Bytes a row below lie
// down bytes on; the neighbour to the left of a sample, across bytes.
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
// it differs from the byte a row below and from its left neighbour, and in
// what share of rows it is zero, as is the byte below.
struct phaseprofile {
    float *down;
    float *across;
    float *zero;
    int rows;
    float typicaldown;  // the median of down
};

constexpr long long profilebudget = 1 << 19;  // bytes read per layout

float median(float *values, long long count)
{
    std::nth_element(values, values + count / 2, values + count);
    return values[count / 2];
}

bool profilephases(const probesample &sampled, const layout &l, const workspace &work, long long from,
                   phaseprofile &p)
{
    long long wanted = std::clamp(profilebudget / l.period, 8LL, 256LL);
    long long usable = 0;
    for (int w = 0; w < sampled.count; w++)
        usable += std::max(0LL, sampled.windows[w].length - l.across - l.period - l.down);
    if (usable <= 0)
        return false;
    // Rows start at phase 0 of the period, so that byte k of a row is phase k.
    long long step = std::max(1LL, usable / wanted / l.period) * l.period;

    // Rows of header or trailing bytes would blur the profile: a row whose
    // mean difference to the row below is far above the others' is left out.
    long long starts[256];
    float means[256];
    int count = 0;
    for (int w = 0; w < sampled.count && count < 256; w++) {
        const probewindow &window = sampled.windows[w];
        long long first = std::max(l.across, from - window.offset);
        first += (l.period - (window.offset + first) % l.period) % l.period;
        for (long long at = first; at + l.period + l.down <= window.length && count < 256; at += step) {
            const unsigned char *row = window.bytes + at;
            unsigned long long total = 0;
            for (long long k = 0; k < l.period; k++)
                total += static_cast<unsigned>(std::abs(row[k] - row[k + l.down]));
            starts[count] = window.offset + at;
            means[count++] = static_cast<float>(static_cast<double>(total) / static_cast<double>(l.period));
        }
    }
    if (count == 0)
        return false;
    float sorted[256];
    std::copy(means, means + count, sorted);
    float limit = 3 * median(sorted, count) + 8;

    long long size = l.period;
    p.down = work.down;
    p.across = work.across;
    p.zero = work.zero;
    // Whole numbers while adding up, which the compiler can do many at once.
    unsigned *downs = work.tally, *acrosses = work.tally + size, *zeros = work.tally + 2 * size;
    std::fill(work.tally, work.tally + 3 * size, 0u);
    p.rows = 0;
    for (int r = 0; r < count; r++) {
        if (means[r] > limit)
            continue;
        const probewindow *window = windowholding(sampled, starts[r] - l.across, starts[r] + l.period + l.down);
        const unsigned char *row = window->bytes + (starts[r] - window->offset);
        for (long long k = 0; k < l.period; k++) {
            unsigned down = static_cast<unsigned>(std::abs(row[k] - row[k + l.down]));
            downs[k] += down;
            acrosses[k] += static_cast<unsigned>(std::abs(row[k] - row[k - l.across]));
            zeros[k] += down == 0 && row[k] == 0 ? 1u : 0u;
        }
        p.rows++;
    }
    float rows = static_cast<float>(p.rows);
    for (long long k = 0; k < size; k++) {
        p.down[k] = static_cast<float>(downs[k]) / rows;
        p.across[k] = static_cast<float>(acrosses[k]) / rows;
        p.zero[k] = static_cast<float>(zeros[k]) / rows;
    }
    std::copy(p.down, p.down + size, work.scratch);
    p.typicaldown = median(work.scratch, size);
    return true;
}

// Padding is zeros in every row (but for the odd row that takes in some
// header or trailing bytes), or bytes that follow nothing above them the
// way image bytes do. A flat part of a picture is as constant as padding,
// and the margins of a drawing line up down its whole height just as
// padding does, but they are seldom black.
enum paddingkind { ZEROPADDING, NOISYPADDING };

bool lookslikepadding(const phaseprofile &p, long long phase, paddingkind kind)
{
    if (kind == ZEROPADDING)
        return p.rows >= 4 && p.zero[phase] >= std::min(0.97f, 1 - 1.5f / static_cast<float>(p.rows));
    // Two random bytes differ by 85 on average; the busiest image texture
    // seldom comes near that from one row to the next.
    return p.down[phase] > std::max(3 * p.typicaldown, 60.0f);
}

// Where padding of one kind lies: the stretch of the period, at most
// maxpadding long and leaving whole samples, that holds the most padding
// bytes for its length, against image bytes taken for padding. Some such
// stretch starts where a run of padding bytes does. Returns how many bytes
// more it explains than it mistakes (0: no padding), its length and its end.
long long findpadding(const phaseprofile &p, const layout &l, const workspace &work, paddingkind kind,
                      long long &length, long long &end)
{
    long long period = l.period;
    long long *prefix = work.prefix;  // prefix[k]: padding bytes among phases 0 to k - 1, twice round
    long long runcount = 0;
    prefix[0] = 0;
    bool before = lookslikepadding(p, period - 1, kind);
    for (long long k = 0; k < 2 * period; k++) {
        bool padding = lookslikepadding(p, k % period, kind);
        prefix[k + 1] = prefix[k] + (padding ? 1 : 0);
        if (k < period && padding && !before)
            work.runstarts[runcount++] = k;
        before = padding;
    }
    long long best = 0;
    length = 0;
    end = 0;
    long long lastpad = std::min(maxpadding, period - minwidth * l.samplesperunit);
    for (long long pad = 1; pad <= lastpad; pad++) {
        if ((period - pad) % l.samplesperunit != 0)
            continue;
        for (long long r = 0; r < runcount; r++) {
            long long first = work.runstarts[r];
            long long gain = 2 * (prefix[first + pad] - prefix[first]) - pad;
            if (gain > best) {
                best = gain;
                length = pad;
                end = (first + pad) % period;
            }
        }
    }
    return best;
}

// Where the samples of each period lie: from phase start, pixelbytes long;
// the rest of the period is padding. Noisy padding is taken first, as an
// image seldom looks like it, where a black part of a picture can look like
// padding of zeros. Returns false when the period holds no whole sample.
struct rowplan {
    long long start;
    long long pixelbytes;
    bool padded;      // the start is where the padding ends
    bool startknown;  // the start is where the padding ends or the picture's left edge seems to be
};

bool planrow(const phaseprofile &p, const layout &l, const workspace &work, rowplan &plan)
{
    long long period = l.period;
    long long unit = l.samplesperunit;
    long long pad = 0, end = 0;
    if (findpadding(p, l, work, NOISYPADDING, pad, end) == 0)
        findpadding(p, l, work, ZEROPADDING, pad, end);
    if (pad == 0 && period % unit != 0)
        return false;
    plan.pixelbytes = period - pad;
    plan.padded = pad > 0;
    plan.startknown = plan.padded;
    if (plan.padded) {
        plan.start = end;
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

// How unlike the byte at row is to the byte a row away (shift: down or
// up), less what image bytes differ by. A zero among zeros, on both sides
// and a row away, counts nothing: a header of zeros longer than a row is
// as like itself a row on as a picture is, and must not pass for one.
float unlikeness(const unsigned char *row, long long shift, float threshold)
{
    if (row[0] == 0 && row[shift] == 0 && row[-1] == 0 && row[1] == 0)
        return 0;
    return std::min(static_cast<float>(std::abs(row[0] - row[shift])), 64.0f) - threshold;
}

// sums[k]: the unlikeness of the bytes from first up to first + k - 1 of
// the window, padding left out. Every byte needs its neighbours and the byte
// shift away inside the window.
void sumunlikeness(const probewindow &window, long long first, long long end, long long shift, const layout &l,
                   const rowplan &plan, float threshold, double *sums)
{
    long long phase = ((window.offset + first - plan.start) % l.period + l.period) % l.period;
    sums[0] = 0;
    for (long long at = first; at < end; at++) {
        double unlike = phase < plan.pixelbytes ? unlikeness(window.bytes + at, shift, threshold) : 0;
        sums[at - first + 1] = sums[at - first] + unlike;
        phase = phase + 1 == l.period ? 0 : phase + 1;
    }
}

struct changepointfound {
    long long header;
    double score;
};

// The start of the first row is where bytes begin to look like the row
// below them: of the offsets with the given phase (any, when phase is -1),
// the one with the most unlike bytes before it, less the like ones.
changepointfound changepoint(const double *sums, long long count, long long phase, long long period)
{
    changepointfound best = {phase < 0 ? 0 : phase, phase <= 0 ? 0.0 : -1e300};
    for (long long at = phase < 0 ? 1 : phase; at <= count; at += phase < 0 ? 1 : period)
        if (sums[at] > best.score)
            best = {at, sums[at]};
    return best;
}

// The header. Padding fixes where rows start; without it, where the left
// edge of the picture seems to be, or where rows would start if they ran to
// the end of the input, places it exactly, unless that falls far from where
// the bytes change from unlike to like the row below.
long long findheader(const probesample &sampled, const layout &l, const rowplan &plan, const phaseprofile &p,
                     const workspace &work, long long stride, long long &changeheader)
{
    const probewindow &first = sampled.windows[0];
    long long end = std::min(first.length - l.down - 1, edgesearch + l.down);
    changeheader = plan.padded ? plan.start % l.period : 0;
    if (end < 1)
        return changeheader;
    float threshold = 2 * p.typicaldown + 8;
    // Byte 0 has no left neighbour, and counts nothing.
    sumunlikeness(first, 1, end, l.down, l, plan, threshold, work.sums + 1);
    work.sums[0] = 0;
    if (plan.padded)
        return changeheader = changepoint(work.sums, end, plan.start % l.period, l.period).header;
    changepointfound free = changepoint(work.sums, end, -1, l.period);
    changeheader = free.header;
    changepointfound best = {free.header, -1e300};
    double allowance = 0.15 * static_cast<double>(l.period) * threshold;
    auto consider = [&](long long phase, long long period) {
        changepointfound placed = changepoint(work.sums, end, phase, period);
        if (free.score - placed.score <= allowance && placed.score > best.score)
            best = placed;
    };
    if (plan.startknown)
        consider(plan.start % l.period, l.period);
    if (!sampled.streamcut)
        consider(sampled.size % stride, stride);
    return best.header;
}

// The height: as many whole rows as the input holds, less those at its end
// that look nothing like the rows above them. The bytes after the last
// whole row count alike for every height, so they set the mark to beat.
long long findheight(const probesample &sampled, const layout &l, const rowplan &plan, const phaseprofile &p,
                     const workspace &work, long long header, long long stride)
{
    long long most = (sampled.size - header) / stride;
    const probewindow &last = sampled.windows[sampled.count - 1];
    long long first = std::max(l.down + 1, last.length - 1 - edgesearch);
    long long end = last.length - 1;
    if (first >= end)
        return most;
    // Trailing bytes are zeros or noise far more often than text, so a
    // higher mark keeps a busy last row of the picture.
    float threshold = std::max(2 * p.typicaldown + 8, 32.0f);
    sumunlikeness(last, first, end, -l.down, l, plan, threshold, work.sums);
    long long height = most;
    double best = 0;
    for (long long rows = most; rows >= 2; rows--) {
        long long rowend = header + rows * stride - last.offset;  // in the window
        if (rowend < first)
            break;
        double after = work.sums[end - first] - work.sums[std::min(rowend, end) - first];
        if (rows == most || after > best) {
            best = after;
            height = rows;
        }
    }
    return height;
}

struct hypothesis {
    geometry g;
    double roughness;
    long long changeheader;  // where the bytes change from unlike to like the row below
};

// How unlike its neighbours the samples are, right and below, on average.
// Every layout is judged at the same offsets of the input (those with room
// for reach bytes after them), its rows carried on over header and trailing
// bytes alike, so that none looks smoother for having been judged on a
// smoother part of the picture. An image whose samples all come out grey
// counts as half as rough: a wrong layout never makes grey pixels of grey
// data, and grey data is as smooth across as down in either.
double roughness(const probesample &sampled, const geometry &g, long long reach)
{
    constexpr long long wanted = 1 << 15;
    long long usable = 0;
    for (int w = 0; w < sampled.count; w++)
        usable += std::max(0LL, sampled.windows[w].length - reach - 3);
    long long step = std::max(1LL, usable / wanted);
    long long component = g.interleave == INTERPIXEL ? 1 : g.stride / 3;
    long long across = g.interleave == INTERPIXEL ? 3 : 1;
    long long imagebytes = g.interleave == INTERPIXEL ? 3LL * g.width : g.width;
    double total = 0;
    long long count = 0, grey = 0;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        for (long long at = 0; at < window.length - reach - 3; at += step) {
            long long offset = ((window.offset + at - g.headerskip) % g.stride + g.stride) % g.stride;
            long long phase = offset % (g.interleave == INTERPIXEL ? g.stride : component);
            if (phase >= imagebytes || phase + across >= imagebytes)
                continue;
            const unsigned char *here = window.bytes + at;
            total += std::abs(here[0] - here[across]) + std::abs(here[0] - here[g.stride]);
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

bool tryhypothesis(const probesample &sampled, interleaving interleave, long long period, const workspace &work,
                   hypothesis &h)
{
    layout l = layoutfor(interleave, period);
    phaseprofile p;
    rowplan plan;
    if (!profilephases(sampled, l, work, 0, p) || !planrow(p, l, work, plan))
        return false;

    long long stride = interleave == INTERPIXEL ? period : 3 * period;
    long long header = findheader(sampled, l, plan, p, work, stride, h.changeheader);
    // Rows of a header that looks much like itself a row on (text, say) blur
    // the profile; once the header is known, it is made again without them.
    if (header >= period) {
        phaseprofile again;
        rowplan replanned;
        if (profilephases(sampled, l, work, header, again) && planrow(again, l, work, replanned)) {
            p = again;
            plan = replanned;
            header = findheader(sampled, l, plan, p, work, stride, h.changeheader);
        }
    }
    long long width = plan.pixelbytes / l.samplesperunit;
    if (sampled.size - header < 2 * stride)
        return false;
    long long height = findheight(sampled, l, plan, p, work, header, stride);
    if (height < 2 || width < minwidth || width > INT_MAX || height > INT_MAX || header > INT_MAX)
        return false;
    h.g.interleave = interleave;
    h.g.width = static_cast<int>(width);
    h.g.height = static_cast<int>(height);
    h.g.headerskip = static_cast<int>(header);
    h.g.rowskip = static_cast<int>(period - plan.pixelbytes);
    h.g.stride = stride;
    h.g.trailing = sampled.size - header - height * stride;
    return true;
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

// g with its rows from header on, as many as the input holds.
geometry withheader(const geometry &g, long long header, long long size, int confidence)
{
    geometry slipped = g;
    long long height = (size - header) / g.stride;
    slipped.headerskip = static_cast<int>(header);
    slipped.height = static_cast<int>(std::min<long long>(height, INT_MAX));
    slipped.trailing = size - header - height * g.stride;
    slipped.confidence = confidence;
    return slipped;
}

bool samegeometry(const geometry &a, const geometry &b)
{
    return a.interleave == b.interleave && a.width == b.width && a.height == b.height &&
           a.headerskip == b.headerskip && a.rowskip == b.rowskip;
}

// Everything after the bytes were found to hold something: the strides,
// the layouts laid over them, and the ranked candidates. random is what
// two random bytes of the sample differ by.
int searchgeometries(const probesample &sampled, long long laststride, double random, const workspace &work,
                     geometry candidates[maxcandidates])
{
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
    long long reach = 0;
    for (int i = 0; i < count; i++)
        reach = std::max(reach, hypotheses[i].g.stride);
    int judged = 0;
    for (int i = 0; i < count; i++) {
        hypotheses[i].roughness = roughness(sampled, hypotheses[i].g, reach);
        if (hypotheses[i].roughness >= 0)
            hypotheses[judged++] = hypotheses[i];
    }
    count = judged;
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
    for (int i = 0; i < count; i++)
        hypotheses[i].g.confidence = static_cast<int>(std::lround(100 * structure * weights[i] / sum));

    // The best, then the likeliest slips in its header and height: rows from
    // where the bytes change (where that was overruled), all the rows the
    // input holds, rows from the first place the layout allows, rows that
    // end with the input; then the other layouts.
    int kept = 0;
    auto keep = [&](const geometry &g) {
        if (kept == maxcandidates || g.height < 2)
            return;
        for (int i = 0; i < kept; i++)
            if (samegeometry(candidates[i], g))
                return;
        candidates[kept++] = g;
    };
    const geometry &best = hypotheses[0].g;
    keep(best);
    long long period = best.interleave == INTERPIXEL ? best.stride : best.stride / 3;
    int slipconfidence = std::max(1, (100 - best.confidence) / 3);
    if (hypotheses[0].changeheader <= INT_MAX)
        keep(withheader(best, hypotheses[0].changeheader, sampled.size, slipconfidence));
    keep(withheader(best, best.headerskip, sampled.size, slipconfidence));
    keep(withheader(best, best.headerskip % period, sampled.size, slipconfidence));
    if (!sampled.streamcut)
        keep(withheader(best, sampled.size % best.stride, sampled.size, slipconfidence));
    for (int i = 1; i < count; i++)
        keep(hypotheses[i].g);
    return kept;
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
        static_cast<float *>(pm_allocrow(phases, sizeof(float))),
        static_cast<long long *>(pm_allocrow(2 * phases + 1, sizeof(long long))),
        static_cast<long long *>(pm_allocrow(phases, sizeof(long long))),
        static_cast<double *>(pm_allocrow(static_cast<int>(edgesearch + 3 * laststride + 2), sizeof(double))),
        static_cast<unsigned *>(pm_allocrow(3 * phases, sizeof(unsigned))),
    };
    int count = searchgeometries(sampled, laststride, random, work, candidates);
    std::free(work.runs);
    std::free(work.profile);
    std::free(work.down);
    std::free(work.across);
    std::free(work.scratch);
    std::free(work.zero);
    std::free(work.prefix);
    std::free(work.runstarts);
    std::free(work.sums);
    std::free(work.tally);
    return count;
}
