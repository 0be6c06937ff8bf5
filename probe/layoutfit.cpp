// Laying one layout over the bytes: where the padding of each period lies,
// where the first row starts and where the last ends. Each layout gives
// the reading its bytes favour and the exact fit; the scoring weighs them
// against how raw files are made.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "search.h"

namespace {

// A writer that aligns its rows to a page (4096 bytes, the widest alignment
// the scoring knows) pads a row by up to 4095 bytes.
constexpr long long maxpadding = 4095;
constexpr long long maxpaddingruns = 32;  // runs of padding-like phases that may start the padding
constexpr int minwidth = 2;
constexpr long long edgesearch = 1 << 16;     // bytes searched for the end of a header, or of the last row
constexpr long long profilebudget = 1 << 18;  // bytes read per layout
constexpr int maxprofilerows = 256;

float median(float *values, long long count)
{
    std::nth_element(values, values + count / 2, values + count);
    return values[count / 2];
}

// One row of the period's bytes added to the tallies of its phases: how
// much each differs from the byte a row below and from its left neighbour,
// whether it is zero as is the byte below, or the same as it, and whether
// it is the same as the byte just before it. Each tally is a loop of its
// own, which the compiler does many bytes at once; in one loop the five
// could as well be one another's bytes.
void tallyrow(const unsigned char *row, long long period, long long below, long long left, std::uint16_t *belows,
              std::uint16_t *lefts, std::uint16_t *zeros, std::uint16_t *sames, std::uint16_t *flats)
{
    for (long long k = 0; k < period; k++)
        belows[k] = static_cast<std::uint16_t>(belows[k] + std::abs(row[k] - row[k + below]));
    for (long long k = 0; k < period; k++)
        lefts[k] = static_cast<std::uint16_t>(lefts[k] + std::abs(row[k] - row[k - left]));
    for (long long k = 0; k < period; k++)
        zeros[k] = static_cast<std::uint16_t>(zeros[k] + ((row[k] | row[k + below]) == 0 ? 1 : 0));
    for (long long k = 0; k < period; k++)
        sames[k] = static_cast<std::uint16_t>(sames[k] + (row[k] == row[k + below] ? 1 : 0));
    for (long long k = 0; k < period; k++)
        flats[k] = static_cast<std::uint16_t>(flats[k] + (row[k] == row[k - 1] ? 1 : 0));
}

// What each byte position of the period looks like over many rows (from
// offset from on): how much it differs from the byte a row below and from
// its left neighbour of the same colour, and in what share of rows it is
// zero, or the same value, as the byte below.
bool profilephases(const probesample &sampled, const layout &l, workspace &work, long long from, phaseprofile &p)
{
    const long long period = l.period, below = l.stride(), left = l.across();
    long long wanted = std::clamp(profilebudget / period, 8LL, static_cast<long long>(maxprofilerows));
    long long usable = 0;
    for (int w = 0; w < sampled.count; w++)
        usable += std::max(0LL, sampled.windows[w].length - left - period - below);
    if (usable <= 0)
        return false;
    // Rows start at phase 0 of the period, so that byte k of a row is phase k.
    long long step = std::max(1LL, usable / wanted / period) * period;

    // Rows of header or trailing bytes would blur the profile: a row whose
    // mean difference to the row below is far above the others' is left out.
    long long starts[maxprofilerows];
    float means[maxprofilerows];
    int count = 0;
    for (int w = 0; w < sampled.count && count < maxprofilerows; w++) {
        const probewindow &window = sampled.windows[w];
        long long first = std::max(left, from - window.offset);
        first += (period - (window.offset + first) % period) % period;
        for (long long at = first; at + period + below <= window.length && count < maxprofilerows; at += step) {
            const unsigned char *row = window.bytes + at;
            // At most 255 a byte over no more than maxstride bytes: 32 bits
            // hold it, and the compiler adds 32-bit sums of bytes many at once.
            unsigned total = 0;
            for (long long k = 0; k < period; k++)
                total += static_cast<unsigned>(std::abs(row[k] - row[k + below]));
            starts[count] = window.offset + at;
            means[count++] = static_cast<float>(static_cast<double>(total) / static_cast<double>(period));
        }
    }
    if (count == 0)
        return false;
    float sorted[maxprofilerows];
    std::copy(means, means + count, sorted);
    float limit = tuning.outlierrow * median(sorted, count) + 8;

    const std::size_t size = static_cast<std::size_t>(period);
    // Whole numbers of sixteen bits while adding up, which the compiler can
    // do many at once: a tally adds at most 255 a row.
    static_assert(maxprofilerows * 255 <= UINT16_MAX, "a phase's tally fits in sixteen bits");
    std::uint16_t *belows = work.tally.data(), *lefts = belows + size, *zeros = lefts + size, *sames = zeros + size,
                  *flats = sames + size;
    std::fill(belows, belows + 5 * size, std::uint16_t{0});
    p.rows = 0;
    for (int r = 0; r < count; r++) {
        if (means[r] > limit)
            continue;
        const probewindow *window = windowholding(sampled, starts[r] - left, starts[r] + period + below);
        tallyrow(window->bytes + (starts[r] - window->offset), period, below, left, belows, lefts, zeros, sames, flats);
        p.rows++;
    }
    float rows = static_cast<float>(p.rows);
    for (std::size_t k = 0; k < size; k++) {
        work.belowdifference[k] = static_cast<float>(belows[k]) / rows;
        work.leftdifference[k] = static_cast<float>(lefts[k]) / rows;
        work.zeroshare[k] = static_cast<float>(zeros[k]) / rows;
        work.constantshare[k] = static_cast<float>(sames[k]) / rows;
        work.flatshare[k] = static_cast<float>(flats[k]) / rows;
    }
    p.below = work.belowdifference.data();
    p.left = work.leftdifference.data();
    p.zero = work.zeroshare.data();
    p.constant = work.constantshare.data();
    p.flat = work.flatshare.data();
    std::copy(p.below, p.below + size, work.scratch.begin());
    p.typicalbelow = median(work.scratch.data(), period);
    std::copy(p.constant, p.constant + size, work.scratch.begin());
    p.typicalconstant = median(work.scratch.data(), period);
    return true;
}

// A phase looks like padding of a kind when it is so in nearly every row.
// Noise is bytes that follow nothing above them the way picture bytes do,
// and seldom equal the byte below: a column of text on a plain ground
// differs from row to row as much, but only in the rows its letters cross.
bool lookslikepadding(const phaseprofile &p, long long phase, paddingkind kind)
{
    float nearlyall = std::min(tuning.nearlyall, 1 - 1.5f / static_cast<float>(p.rows));
    switch (kind) {
    case NOISYPADDING: {
        // In a drawing most bytes are the same as the byte below, and noise
        // stands out by that however far a busy drawing's edges lift its
        // typical difference.
        const float typical = p.typicalconstant >= tuning.flatsame ? 0.0f : tuning.noisypadding * p.typicalbelow;
        return p.below[phase] > std::max(typical, tuning.noisefloor) && p.constant[phase] < tuning.noisysame &&
               p.left[phase] >= tuning.noisyleft * p.below[phase];
    }
    case ZEROPADDING:
        return p.rows >= 4 && p.zero[phase] >= nearlyall;
    case CONSTANTPADDING:
        return p.rows >= 4 && p.constant[phase] >= nearlyall;
    case NOPADDING:
    case COPIEDPADDING:
        break;
    }
    return false;
}

// Where padding of one kind lies: the stretch of the period, at most
// maxpadding long and leaving whole samples, that holds the most padding
// bytes for its length, against picture bytes taken for padding. Some such
// stretch starts where a run of padding bytes does; only runs of at least
// shortest bytes count. Returns how many bytes more it explains than it
// mistakes (0: no padding), its length and its end.
long long findpadding(const phaseprofile &p, const layout &l, workspace &work, paddingkind kind, long long shortest,
                      long long &length, long long &end)
{
    const long long period = l.period;
    long long *prefix = work.prefix.data();  // prefix[k]: padding bytes among phases 0 to k - 1, twice round
    long long runcount = 0;
    prefix[0] = 0;
    bool before = lookslikepadding(p, period - 1, kind);
    for (long long k = 0; k < 2 * period; k++) {
        // The second time round, each phase is what the first found.
        bool padding = k < period ? lookslikepadding(p, k, kind) : prefix[k - period + 1] != prefix[k - period];
        prefix[k + 1] = prefix[k] + (padding ? 1 : 0);
        if (k < period && padding && !before)
            work.runstarts[static_cast<std::size_t>(runcount++)] = k;
        before = padding;
    }
    // Only the longest runs can start the best stretch, unless the period
    // is riddled with short ones: a bound on the work either way.
    auto runlength = [&](long long start) {
        long long run = 0;
        while (run < period && lookslikepadding(p, (start + run) % period, kind))
            run++;
        return run;
    };
    if (runcount > maxpaddingruns) {
        std::partial_sort(work.runstarts.begin(), work.runstarts.begin() + static_cast<std::ptrdiff_t>(maxpaddingruns),
                          work.runstarts.begin() + static_cast<std::ptrdiff_t>(runcount),
                          [&](long long a, long long b) { return runlength(a) > runlength(b); });
        runcount = maxpaddingruns;
    }
    long long best = 0;
    length = 0;
    end = 0;
    long long lastpad = std::min(maxpadding, period - minwidth * l.unit());
    for (long long pad = std::max(1LL, shortest); pad <= lastpad; pad++) {
        if ((period - pad) % l.unit() != 0)
            continue;
        for (long long r = 0; r < runcount; r++) {
            long long first = work.runstarts[static_cast<std::size_t>(r)];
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
// the rest of the period is padding.
struct rowplan {
    long long start = 0;
    long long pixelbytes = 0;
    paddingkind padding = NOPADDING;
    bool startknown = false;  // the start is where the padding ends or the picture's left edge seems to be
    bool edgeclear = false;   // the picture's left edge stands out in every row, where no padding is
};

// Noisy padding is taken first, as a picture seldom looks like it; then
// zeros; then a constant of any other value (0xff, as erased flash leaves
// it), where whole pixels need some padding or where constant is asked for:
// a flat edge of a picture (a white margin, the last colour bar) is as
// constant as padding, so that reading is weighed against the others.
// Returns false when the period holds no whole sample.
bool planrow(const phaseprofile &p, const layout &l, workspace &work, bool constant, rowplan &plan)
{
    const long long period = l.period, unit = l.unit();
    long long pad = 0, end = 0;
    plan.padding = NOPADDING;
    for (paddingkind kind : {NOISYPADDING, ZEROPADDING, CONSTANTPADDING}) {
        if (constant != (kind == CONSTANTPADDING) && !(kind == CONSTANTPADDING && period % unit != 0))
            continue;
        long long shortest = kind == CONSTANTPADDING ? std::max(1LL, period % unit) : 1;
        if (findpadding(p, l, work, kind, shortest, pad, end) > 0) {
            plan.padding = kind;
            break;
        }
    }
    if (plan.padding == NOPADDING && period % unit != 0)
        return false;
    plan.pixelbytes = period - pad;
    plan.startknown = plan.padding != NOPADDING;
    if (plan.startknown) {
        plan.start = end;
        return true;
    }

    // No padding: a row starts where the left neighbour of its first sample
    // is the last of the row above, which differs more than neighbours do.
    float strongest = -1;
    long long strongestat = 0;
    for (long long k = 0; k < period; k++) {
        float seam = 0;
        for (long long u = 0, at = k; u < unit; u++, at = at + 1 == period ? 0 : at + 1)
            seam += p.left[at];
        work.scratch[static_cast<std::size_t>(k)] = seam;
        if (seam > strongest) {
            strongest = seam;
            strongestat = k;
        }
    }
    float typical = median(work.scratch.data(), period);
    plan.start = strongestat;
    plan.startknown = strongest > tuning.leftedge * typical + 1;
    // An edge shows clearly where it is far above the typical seam, and
    // the bytes on both sides of it change from row to row, as a picture's
    // last and first columns do: a line drawn down a flat drawing, or a
    // black border beside a photograph, keeps a side the same all the way
    // down.
    const long long before = (strongestat + period - 1) % period;
    plan.edgeclear = strongest > tuning.clearleftedge * typical + 1 && p.constant[strongestat] < tuning.edgesides &&
                     p.constant[before] < tuning.edgesides;
    return true;
}

// How unlike the byte at row is to the byte a row away (shift: down or
// up), its difference counted up to cap, less what picture bytes differ
// by. A byte of fill a row away from fill counts nothing: a header of
// zeros, or fill of 0xff after the last row, longer than a row is as like
// itself a row on as a picture is, and must not pass for one; and a
// header's last zeros over a black pixel's (the last of colour bars,
// whose blue ends in two zeros) are as like as a picture's, and placed
// the header's end short of its zeros. Counted so whatever lies beside
// them, not only among fill, three tuning files more came out right,
// none fewer.
float unlikeness(const unsigned char *row, long long shift, int fill, float threshold, float cap)
{
    if (row[0] == fill && row[shift] == fill)
        return 0;
    return std::min(static_cast<float>(std::abs(row[0] - row[shift])), cap) - threshold;
}

// sums[k]: the unlikeness of the bytes from first up to first + k - 1 of
// the window, padding left out. Every byte needs its neighbours and the byte
// shift away inside the window.
void sumunlikeness(const probewindow &window, long long first, long long end, long long shift, int fill,
                   const layout &l, const rowplan &plan, float threshold, float cap, double *sums)
{
    long long phase = ((window.offset + first - plan.start) % l.period + l.period) % l.period;
    sums[0] = 0;
    for (long long at = first; at < end; at++) {
        double unlike = phase < plan.pixelbytes ? unlikeness(window.bytes + at, shift, fill, threshold, cap) : 0;
        sums[at - first + 1] = sums[at - first] + unlike;
        phase = phase + 1 == l.period ? 0 : phase + 1;
    }
}

struct changefound {
    long long header;
    double score;
};

// The start of the first row is where bytes begin to look like the row
// below them: of the offsets first, first + step and so on, the one with
// the most unlike bytes before it, less the like ones.
changefound changepoint(const double *sums, long long count, long long first, long long step)
{
    changefound best = {first, first == 0 ? 0.0 : -1e300};
    for (long long at = first; at <= count; at += step)
        if (sums[at] > best.score)
            best = {at, sums[at]};
    return best;
}

// Where the change lands at the end of a run of zeros (a header of zeros,
// or of fields that ends in zeros), the zeros after it that lie over zeros
// a row below say nothing (unlikeness): the header takes them in, to where
// the bytes say something again.
long long pastzeros(const probewindow &first, const double *sums, long long header, long long end)
{
    if (first.offset != 0 || header <= 0 || header >= first.length)
        return header;
    long long run = 0;
    while (run < header && first.bytes[header - 1 - run] == 0)
        run++;
    if (run < std::min(header, tuning.zeroheaderbytes))
        return header;
    while (header < end && first.bytes[header] == 0 && sums[header + 1] == sums[header])
        header++;
    return header;
}

// Where the change lands within a name the header ends with (a run of
// letters and the zero byte that ends it, as a window or program name is
// stored), the header takes in the rest of the name and its zero: a
// picture does not start within a word, and letters are as like the
// picture's bytes a row below as picture bytes are, which leaves the
// change short of the name's end.
long long pastname(const probewindow &first, long long header, long long end)
{
    if (first.offset != 0 || header <= 0 || header >= first.length)
        return header;
    auto letter = [&](long long at) { return std::isalpha(first.bytes[at]) != 0; };
    long long start = header;
    while (start > 0 && letter(start - 1))
        start--;
    long long stop = header;
    while (stop < end && letter(stop))
        stop++;
    if (stop - start < tuning.namefieldletters || stop >= end || first.bytes[stop] != 0 || start == header)
        return header;
    return stop + 1;
}

// Whether a change lies past a row or more of zeros that the input starts
// with (after any label): a header of fields is followed by zeros, not the
// other way round, so the zeros are a header of zeros or the picture's
// black top, and the change past them lies in the picture (a console's
// first line of text, whose top is as unlike the row below as a header).
// Such a change counts as none: the header is placed where the left edge
// or the input's end puts rows, or none; the reading at the change stays
// among the slips, without the prior of a measured change, and the zeros
// are for the readings that take them for a header (zeroheader) and the
// priors.
bool changepastzeros(const probewindow &first, long long label, long long stride, const changefound &change)
{
    if (first.offset != 0 || change.score <= 0)
        return false;
    long long zeros = 0;
    while (label + zeros < first.length && label + zeros < change.header && first.bytes[label + zeros] == 0)
        zeros++;
    return zeros >= stride && change.header > label + zeros;
}

// The header. Padding fixes where rows start; without it, where the left
// edge of the picture seems to be, or where rows would start if they ran to
// the end of the input, places it exactly, unless that falls far from where
// the bytes change from unlike to like the row below.
long long findheader(const probesample &sampled, const layout &l, const rowplan &plan, const phaseprofile &p,
                     workspace &work, long long label, layoutfit &fit)
{
    const probewindow &first = sampled.windows[0];
    const long long stride = l.stride();
    const long long room = static_cast<long long>(work.sums.size()) - 2;
    long long end = std::min({first.length - stride - 1, label + edgesearch + stride, room});
    fit.changepoint = plan.padding != NOPADDING ? firstfrom(label, plan.start % l.period, l.period) : label;
    fit.changescore = 0;
    fit.changeoverruled = false;  // a profile made again past a long header asks anew
    if (end < 1 || end <= label)
        return fit.changepoint;
    double *sums = work.sums.data();
    float threshold = 2 * p.typicalbelow + 8;
    // Every byte counts from byte 0: the measure asks only the byte a row
    // below, so a header of a byte or two is as plain as a longer one.
    sumunlikeness(first, 0, end, stride, 0, l, plan, threshold, tuning.headercap, sums);
    if (plan.padding != NOPADDING) {
        // Only headers that leave two rows or more: one that leaves fewer
        // reads nothing, and the last row of a small flat drawing, unlike
        // the zeros after it, can make the clearest change of all.
        const long long firstrow = firstfrom(label, plan.start % l.period, l.period);
        changefound placed = changepoint(sums, std::min(end, sampled.size - 2 * stride), firstrow, l.period);
        fit.changepoint = placed.header;
        fit.changescore = placed.score;
        if (changepastzeros(first, label, stride, placed)) {
            placed = {firstrow, 0};
            fit.changescore = 0;
        }
        return placed.header;
    }
    changefound anywhere = changepoint(sums, end, label, 1);
    anywhere.header = pastname(first, pastzeros(first, sums, anywhere.header, end), end);
    fit.changepoint = anywhere.header;
    fit.changescore = anywhere.score;
    if (changepastzeros(first, label, stride, anywhere)) {
        anywhere = {label, 0};
        fit.changescore = 0;
    }
    changefound best = {anywhere.header, -1e300};
    double allowance = tuning.headerallowance * static_cast<double>(l.period) * threshold;
    auto consider = [&](long long phase, long long period) {
        changefound placed = changepoint(sums, end, firstfrom(label, phase, period), period);
        if (anywhere.score - placed.score <= allowance && placed.score > best.score)
            best = placed;
    };
    if (plan.startknown)
        consider(plan.start % l.period, l.period);
    if (!sampled.streamcut)
        consider(sampled.size % stride, stride);
    // A clear left edge outweighs a change that is hardly clearer than none.
    fit.changeoverruled = plan.edgeclear && anywhere.score <= allowance && anywhere.header % l.period != plan.start % l.period;
    return best.header;
}

// The height: as many whole rows as the input holds, less those at its end
// that look nothing like the rows above them. The bytes after the last
// whole row count alike for every height, so they set the mark to beat.
long long findheight(const probesample &sampled, const layout &l, const rowplan &plan, const phaseprofile &p,
                     workspace &work, long long header)
{
    const long long stride = l.stride();
    long long most = (sampled.size - header) / stride;
    const probewindow &last = sampled.windows[sampled.count - 1];
    long long first = std::max(stride + 1, last.length - 1 - edgesearch);
    long long end = last.length - 1;
    if (first >= end)
        return most;
    float threshold = std::max(2 * p.typicalbelow + 8, tuning.trailingmark);
    double *sums = work.sums.data();
    // The fill is the value that the input ends with minfill times over
    // (zeros, or 0xff as erased flash leaves it); zeros where it ends
    // otherwise, or where the sample stops short of its end.
    const unsigned char *tail = last.bytes + last.length - minfill;
    const bool filled = std::all_of(tail, tail + minfill, [&](unsigned char b) { return b == tail[0]; });
    const int fill = !sampled.streamcut && filled ? tail[0] : 0;
    sumunlikeness(last, first, end, -stride, fill, l, plan, threshold, tuning.trailingcap, sums);
    long long height = most;
    double best = 0;
    for (long long rows = most; rows >= 2; rows--) {
        long long rowend = header + rows * stride - last.offset;  // in the window
        if (rowend < first)
            break;
        double after = sums[end - first] - sums[std::min(rowend, end) - first];
        if (rows == most || after > best) {
            best = after;
            height = rows;
        }
    }
    return height;
}

// Sets g's numbers, or returns false when they are no picture ppmwrap can
// take: too narrow, too few rows, beyond an int.
bool setgeometry(const probesample &sampled, const layout &l, long long pixelbytes, long long header,
                 long long height, geometry &g)
{
    long long width = pixelbytes / l.unit();
    if (height < 2 || width < minwidth || width > INT_MAX || height > INT_MAX || header > INT_MAX || header < 0)
        return false;
    g.interleave = l.interleave;
    g.width = static_cast<int>(width);
    g.height = static_cast<int>(height);
    g.headerskip = static_cast<int>(header);
    g.rowskip = static_cast<int>(l.period - pixelbytes);
    g.trailing = sampled.size - header - height * l.stride();
    return g.trailing >= 0;
}

constexpr int maxsplits = 2;
constexpr int maxstandardsizes = 64;  // more than the table of standard sizes holds
// Seams looked at within a stretch of constant bytes: the padding's two
// may lie past seams of the picture's edge that some rows show.
constexpr int maxseams = 64;

// Whether the sample's rows pass a test at a phase of the period, in at
// least share of them, or in all but one: each row whose window holds
// before bytes ahead of the phase and after bytes from it, up to
// maxprofilerows. The rows run over the header too, which a short input's
// sample holds a good share of, unless header says where it ends: rows
// that start before it are not looked at. The test sees the bytes from the
// phase on, and how many of them its window holds.
template <class rowtest>
bool rowsshow(const probesample &sampled, const layout &l, long long phase, long long before, long long after,
              float share, rowtest test, long long header = 0)
{
    long long rows = 0, passed = 0;
    for (int w = 0; w < sampled.count && rows < maxprofilerows; w++) {
        const probewindow &window = sampled.windows[w];
        long long at = ((phase - window.offset) % l.period + l.period) % l.period;
        if (at < before)
            at += l.period;
        if (window.offset + at < header)
            at += (header - window.offset - at + l.period - 1) / l.period * l.period;
        for (; at + after <= window.length && rows < maxprofilerows; at += l.period) {
            rows++;
            if (test(window.bytes + at, window.length - at))
                passed++;
        }
    }
    const float counted = static_cast<float>(rows);
    return rows >= 4 && static_cast<float>(passed) >= std::min(share * counted, counted - 1.5f);
}

}  // namespace

// In component rows one value is the same value in the next component
// row, where a flat edge of a colour other than grey differs from one to
// the next.
bool onevalue(const probesample &sampled, const layout &l, long long from, long long length, long long header)
{
    return rowsshow(
        sampled, l, from, 0, length, tuning.nearlyall,
        [&](const unsigned char *bytes, long long room) {
            return std::all_of(bytes, bytes + length, [&](unsigned char b) { return b == bytes[0]; }) &&
                   (l.interleave != INTERROW || room <= l.period || bytes[l.period] == bytes[0]);
        },
        header);
}

namespace {

// Whether the byte at a phase of the period differs from its left
// neighbour of the same colour in enough rows of the sample: where padding
// meets a flat edge of another value, the picture's rows all show it, as
// against where a drawing has an edge in a few rows (a title bar's).
bool seamshows(const probesample &sampled, const layout &l, long long phase)
{
    return rowsshow(sampled, l, phase, l.across(), 1, tuning.seamrows,
                    [&](const unsigned char *bytes, long long) { return bytes[0] != bytes[-l.across()]; });
}

// Whether padding of one value at the phases from start, length long,
// stands apart from the picture on both sides: the picture's last pixel
// before it and first pixel after it hold another value in at least share
// of the rows, as a photograph's edges do. A flat edge of the padding's own
// value runs into it in most rows instead: paper's white margins lie on
// both sides of a drawing, a frame goes round a picture, and a console's
// black ground lies beyond its lines of text. In component rows a pixel's
// colours lie a component row apart, so each component row is judged with
// the two after it: a red edge before padding of zeros is zeros in its
// green and blue rows, and stands apart all the same.
bool standsapart(const probesample &sampled, const layout &l, long long start, long long length, float share,
                 long long header = 0)
{
    const long long unit = l.unit();
    const int components = l.interleave == INTERROW ? 3 : 1;
    const long long reach = (components - 1) * l.period + length + unit;
    return rowsshow(sampled, l, start, unit, reach, share, [&](const unsigned char *bytes, long long) {
        const auto other = [&](unsigned char b) { return b != bytes[0]; };
        const auto apart = [&](const unsigned char *at) {
            return std::any_of(at - unit, at, other) && std::any_of(at + length, at + length + unit, other);
        };
        for (int c = 0; c < components; c++)
            if (apart(bytes + c * l.period))
                return true;
        return false;
    }, header);
}

// Whether every byte of the stretch from phase first, length long, looks
// like padding of kind in nearly every row.
bool allpadding(const phaseprofile &p, const layout &l, long long first, long long length, paddingkind kind)
{
    for (long long k = 0; k < length; k++)
        if (!lookslikepadding(p, (first + k) % l.period, kind))
            return false;
    return true;
}

// Whether every byte of the period is the same a row below, as in a
// picture of bars alone: there any bar stands out from the others as
// padding would.
bool allconstant(const phaseprofile &p, const layout &l)
{
    return allpadding(p, l, 0, l.period, CONSTANTPADDING);
}

// Constant padding next to flat edges of the picture (its right edge, and
// the left edge of the row after) reads as one stretch; where an edge holds
// another value than the padding, the bytes change from one to the other
// at the same place in every row. The plans whose padding lies between two
// such seams, or a seam and an end of the stretch, and holds one value, the
// last ones first; returns how many. A seam counts where some rows show an
// edge, so that the padding's own are found past them; it bounds padding
// only where it shows in many rows. Padding of zeros splits the same way:
// black bands at both sides of a picture, the padding between them, read
// as one stretch of mostly zeros, and the padding within it is one value,
// whatever its value. Where the picture's last pixel ends in bytes of the
// padding's value (magenta before 0xff), its seam shows a byte or two into
// the padding, which starts that much before it: unless reachback is
// false, padding is taken to reach back so far where it then leaves whole
// pixels.
int splitatseams(const probesample &sampled, const phaseprofile &p, const layout &l, const rowplan &plan,
                 bool reachback, rowplan splits[maxsplits])
{
    const long long period = l.period, pad = period - plan.pixelbytes;
    if ((plan.padding != CONSTANTPADDING && plan.padding != ZEROPADDING) || pad < 2)
        return 0;
    // Offsets within the stretch, 0 to pad: where it starts, where each run
    // of seam bytes starts, where it ends. The stretch starts at phase first.
    const long long first = (plan.start - pad + period) % period;
    auto seam = [&](long long at) { return p.left[(first + at) % period] >= tuning.paddingseam; };
    auto bound = [&](long long at) { return at == 0 || at == pad || seamshows(sampled, l, first + at); };
    auto startbound = [&](long long at) {
        for (long long d = 0; d < l.unit() && at + d < pad; d++)
            if (bound(at + d))
                return true;
        return false;
    };
    long long bounds[maxseams + 2];
    int count = 0;
    bounds[count++] = pad;
    long long at = pad - 1;
    for (; at > 0 && count < maxseams + 1; at--)
        if (seam(at) && !seam(at - 1))
            bounds[count++] = at;
    if (at == 0)
        bounds[count++] = 0;
    int made = 0;
    for (int b = 0; b + 1 < count && made < maxsplits; b++) {
        const long long into = reachback ? (period - (bounds[b] - bounds[b + 1])) % l.unit() : 0;
        const long long start = into <= bounds[b + 1] ? bounds[b + 1] - into : bounds[b + 1];
        const long long length = bounds[b] - start;
        if (length == pad || (period - length) % l.unit() != 0 || !onevalue(sampled, l, first + start, length) ||
            !startbound(start) || !bound(bounds[b]))
            continue;
        rowplan &split = splits[made++];
        split = plan;
        split.padding = plan.padding == ZEROPADDING ? ZEROPADDING : CONSTANTPADDING;
        split.pixelbytes = period - length;
        split.start = (first + bounds[b]) % period;
    }
    return made;
}

// Stretches of constant bytes looked at for padding of one value, the
// longest first.
constexpr int maxstretches = 6;

// Constant padding is found as the longest stretch of bytes that are the
// same a row below; a drawing's flat panels are as constant, and can make
// a longer stretch than the padding. The other stretches of such bytes
// that hold one value in each row, as a writer pads (a panel has a colour
// of three), or that part of them between seams, are offered as padding
// too, the longest first; returns how many.
int onevaluestretches(const probesample &sampled, const phaseprofile &p, const layout &l, const rowplan &plan,
                      rowplan stretches[maxsplits])
{
    const long long period = l.period, pad = period - plan.pixelbytes;
    const long long planfirst = (plan.start - pad + period) % period;
    auto constant = [&](long long k) { return lookslikepadding(p, k % period, CONSTANTPADDING); };
    // A stretch goes on while each byte is the same as the one before it
    // as well as a row below: where a flat panel of one colour meets the
    // padding, the padding starts a stretch of its own, or starts within
    // the panel's last pixel where that ends in the padding's value.
    const float nearlyall = std::min(tuning.nearlyall, 1 - 1.5f / static_cast<float>(p.rows));
    auto joins = [&](long long k) {
        return constant(k) && constant(k + period - 1) && p.flat[k % period] >= nearlyall;
    };
    long long from = 0;
    while (from < period && joins(from))
        from++;
    if (from == period)
        return 0;
    struct stretch {
        long long first, length;
    };
    stretch longest[maxstretches] = {};
    for (long long k = from; k < from + period; k++) {
        if (!constant(k) || joins(k))
            continue;
        long long length = 1;
        while (length < period && joins(k + length))
            length++;
        const stretch found{k % period, length};
        // The plan's own padding, whole, is read already.
        const bool planned = plan.padding != NOPADDING && found.first == planfirst && length == pad;
        if (length < 2 || length > maxpadding || planned)
            continue;
        for (int s = 0; s < maxstretches; s++)
            if (found.length > longest[s].length) {
                std::copy_backward(longest + s, longest + maxstretches - 1, longest + maxstretches);
                longest[s] = found;
                break;
            }
    }
    int made = 0;
    for (int s = 0; s < maxstretches && longest[s].length > 0 && made < maxsplits; s++) {
        rowplan whole = plan;
        whole.padding = CONSTANTPADDING;
        whole.pixelbytes = period - longest[s].length;
        whole.start = (longest[s].first + longest[s].length) % period;
        whole.startknown = true;
        if (whole.pixelbytes % l.unit() == 0 && onevalue(sampled, l, longest[s].first, longest[s].length)) {
            stretches[made++] = whole;
            continue;
        }
        rowplan splits[maxsplits];
        const int splitcount = splitatseams(sampled, p, l, whole, true, splits);
        for (int k = 0; k < splitcount && made < maxsplits; k++)
            stretches[made++] = splits[k];
    }
    return made;
}

// Bytes of rows compared for the phases the same in every row: a few
// hundred rows of the longest strides, every row of most pictures.
constexpr long long steadybudget = 1 << 20;

// Which phases of the period are the same a row below in every row that
// changes somewhere (from offset from on): a writer pads each row with the
// same bytes, where a console's black ground or a drawing's panel is
// crossed by a line somewhere. The input's first and last rows are left
// out, as a header or trailing bytes shorter than a row reach into them.
// The profile leaves out rows far unlike the row below, as such bytes
// are, which in a checkerboard or a picture of bars are the only rows that
// change: there every phase looks as constant as padding. Returns how many
// rows change; steady holds period flags.
long long steadyphases(const probesample &sampled, const layout &l, long long from, probevector<unsigned char> &steady)
{
    const long long period = l.period, below = l.stride();
    steady.assign(static_cast<std::size_t>(period), 1);
    long long changing = 0;
    const long long share = steadybudget / std::max(1, sampled.count);
    from = std::max(from, period);
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        const long long length = std::min(window.length, sampled.size - period - window.offset);
        long long at = std::max(0LL, from - window.offset);
        at += (period - (window.offset + at) % period) % period;
        for (long long used = 0; at + period + below <= length && used < share; at += period, used += period) {
            const unsigned char *row = window.bytes + at;
            if (std::equal(row, row + period, row + below))
                continue;
            changing++;
            for (long long k = 0; k < period; k++)
                steady[static_cast<std::size_t>(k)] &= row[k] == row[k + below] ? 1 : 0;
        }
    }
    return changing;
}

// The plans whose padding is exactly phases steady in every row that
// changes: the longest run of them, and where that run takes in the phase
// rows start at behind no header but the label (a console's black left
// margin, as steady as the padding before it), its part before that phase.
// Only where the run holds one value in nearly every row, as a writer
// pads; the priors weigh these against the readings the profile favours.
// Returns how many.
int steadyplans(const probesample &sampled, const layout &l, long long label, rowplan plans[maxsplits])
{
    const long long period = l.period;
    probevector<unsigned char> steady;
    if (steadyphases(sampled, l, label, steady) < tuning.steadyrows)
        return 0;
    auto at = [&](long long k) { return steady[static_cast<std::size_t>(k % period)] != 0; };
    long long from = 0;
    while (from < period && at(from))
        from++;
    if (from == period)
        return 0;
    long long first = 0, longest = 0;
    for (long long k = from + 1; k < from + period; k++) {
        if (!at(k) || at(k - 1))
            continue;
        long long length = 1;
        while (at(k + length))
            length++;
        if (length > longest) {
            first = k % period;
            longest = length;
        }
    }
    const long long rowstart = label % period;
    const long long intostart = (rowstart - first + period) % period;
    int made = 0;
    for (const long long length : {longest, intostart > 0 && intostart < longest ? intostart : 0LL}) {
        if (length < 1 || length > maxpadding || period - length < minwidth * l.unit() ||
            (period - length) % l.unit() != 0 || !onevalue(sampled, l, first, length))
            continue;
        const probewindow &top = sampled.windows[0];
        const long long byte = firstfrom(std::max(label, top.offset), first, period) - top.offset;
        rowplan &steadyplan = plans[made++];
        steadyplan = {};
        steadyplan.padding = byte < top.length && top.bytes[byte] == 0 ? ZEROPADDING : CONSTANTPADDING;
        steadyplan.pixelbytes = period - length;
        steadyplan.start = (first + length) % period;
        steadyplan.startknown = true;
    }
    return made;
}

// The header after which rows of l exactly fill the input: what its size
// leaves, and at least as long as a text label. The label ends with its
// last line end, which the bytes say: a picture whose first byte is a line
// end (a dark pixel's 10 or 13) after the label's own gives the label that
// byte, and the rows that fill the input from it on start there, not a row
// later.
long long exactheader(const probesample &sampled, const layout &l, long long label)
{
    const long long header = firstfrom(label, sampled.size % l.stride(), l.stride());
    const probewindow &first = sampled.windows[0];
    auto lineend = [&](long long at) { return first.bytes[at] == '\n' || first.bytes[at] == '\r'; };
    if (header - label == l.stride() - 1 && first.offset == 0 && label >= 2 && label <= first.length &&
        lineend(label - 1) && lineend(label - 2))
        return label - 1;
    return header;
}

// How many zeros the input holds from label on, up to as far as a
// header's end is searched for.
long long zerosfrom(const probesample &sampled, long long label)
{
    const probewindow &first = sampled.windows[0];
    const long long end = std::min(first.length, label + edgesearch);
    long long zeros = 0;
    while (first.offset == 0 && label + zeros < end && first.bytes[label + zeros] == 0)
        zeros++;
    return zeros;
}

// The header behind which rows of stride bytes, a standard size with
// width, end the input, where it is zeros from label on (zeros says how
// many): a block of zeros that a black top runs on from, which leaves a
// row or more over the header the input's size leaves; -1 where there is
// none.
long long standardbehindzeros(const probesample &sampled, long long label, long long zeros, long long stride, int width)
{
    for (int s = 0; s < standardsizecount; s++)
        for (const int height : {standardsizes[s].height, standardsizes[s].width}) {
            const long long header = sampled.size - height * stride;
            if (isstandardsize(width, height) && header >= label + stride && header <= label + zeros)
                return header;
        }
    return -1;
}

// A flat right edge of a picture (white paper, a black bar) is as constant
// as padding; where a standard width ends within it, and the bytes from
// there to the row's start hold one value, the plan that takes them for
// padding is offered too (where its rows make a standard size), those
// nearest the plan's own padding first; returns how many. So is it where
// constant padding or zeros were found, longer or shorter than the
// standard width leaves: a flat panel of another value before the padding
// reads as part of it, and a black ground runs into zeros. The rows start
// where they would exactly fill the input: a line drawn down a drawing can
// show as clearly as a left edge, and on paper none shows.
int standardwidthsplits(const probesample &sampled, const layout &l, long long label, const rowplan &plan,
                        rowplan splits[maxsplits])
{
    if (plan.padding != NOPADDING && plan.padding != CONSTANTPADDING && plan.padding != ZEROPADDING)
        return 0;
    const long long header = exactheader(sampled, l, label);
    const long long start = sampled.streamcut ? plan.start : header % l.period;
    const long long own = l.period - plan.pixelbytes;
    // Only the widths that make a standard size with the rows that fill
    // the input (any, of a stream), or with those behind the zeros it
    // starts with, those whose padding comes nearest the plan's own first,
    // the wider of two as near: a flat edge beside the padding makes it
    // longer than it is, and a black ground runs into zeros far past it.
    const long long rows = (sampled.size - header) / l.stride();
    const long long zeros = zerosfrom(sampled, label);
    int widths[maxstandardsizes];
    int count = 0;
    // A standard size's height is a width too, where zeros were found: a
    // screen turned on its side (a phone's, a monitor's on its stand) is a
    // frame buffer padded with zeros, which its black ground runs into; a
    // flat edge of another value at such a width is more often the
    // picture's own margin (a page's) than padding. So, two tuning files
    // more came out right (a console 1080 x 1920, a carpet 120 x 160),
    // none fewer; for every kind of padding, a calendar 640 x 800 with a
    // white margin was read 600 wide.
    for (int s = 0; s < standardsizecount && count < maxstandardsizes; s++)
        for (const int width : {standardsizes[s].width, plan.padding == ZEROPADDING ? standardsizes[s].height : 0}) {
            const long long pad = l.period - l.imagebytes(width);
            if (width > 0 && count < maxstandardsizes && pad > 0 && pad <= maxpadding && pad != own &&
                std::find(widths, widths + count, width) == widths + count &&
                (sampled.streamcut || (rows <= INT_MAX && isstandardsize(width, static_cast<int>(rows))) ||
                 standardbehindzeros(sampled, label, zeros, l.stride(), width) >= 0))
                widths[count++] = width;
        }
    std::sort(widths, widths + count, [&](int a, int b) {
        const long long neara = std::abs(l.period - l.imagebytes(a) - own), nearb = std::abs(l.period - l.imagebytes(b) - own);
        return neara != nearb ? neara < nearb : a > b;
    });
    int made = 0;
    for (int taken = 0; taken < count && made < maxsplits; taken++) {
        const int width = widths[taken];
        const long long pad = l.period - l.imagebytes(width);
        // Where the input ends with bytes after the rows, the exact header
        // puts them off by as many: their padding is where the plan's rows
        // put it.
        auto padsfrom = [&](long long rowstart) { return onevalue(sampled, l, (rowstart - pad + l.period) % l.period, pad); };
        long long from = start;
        if (!padsfrom(from)) {
            if (plan.start == start || !padsfrom(plan.start))
                continue;
            from = plan.start;
        }
        rowplan &split = splits[made++];
        split = plan;
        split.padding = plan.padding == ZEROPADDING ? ZEROPADDING : CONSTANTPADDING;
        split.pixelbytes = l.imagebytes(width);
        split.start = from;
    }
    return made;
}

// Whether g's rows make a standard size, as found or as many as the input
// holds after its header.
bool standardsizefits(const probesample &sampled, const geometry &g)
{
    const long long allrows = (sampled.size - g.headerskip) / rowstride(g);
    return isstandardsize(g.width, g.height) || (allrows <= INT_MAX && isstandardsize(g.width, static_cast<int>(allrows)));
}

// The exact fit pads each row by what whole pixels leave over, which makes
// whatever width the stride gives; a writer that aligns its rows pads a
// picture of a round width by more. Where the row ends in bytes of one
// value (a white margin, a window's frame, or the padding alone) that take
// in such padding, the reading with the widest picture a multiple of
// tuning.roundpixels and its padding aligned is offered too: a flat edge
// and padding of its value tell no seam between them, and the priors
// weigh the two. Returns false where there is no such reading.
bool roundwidthsplit(const probesample &sampled, const layout &l, const layoutfit &exact, layoutfit &fit)
{
    const long long period = l.period;
    if (l.interleave != INTERPIXEL || period % l.unit() == 0)
        return false;
    const long long width = period / l.unit() / tuning.roundpixels * tuning.roundpixels;
    const long long pad = period - l.imagebytes(width);
    if (width < minwidth || pad > maxpadding || !alignedpadding(period, pad))
        return false;
    const long long first = ((exact.g.headerskip - pad) % period + period) % period;
    const probewindow &top = sampled.windows[0];
    const long long at = firstfrom(std::max<long long>(exact.g.headerskip, top.offset), first, period) - top.offset;
    if (at >= top.length)
        return false;
    const unsigned char value = top.bytes[at];
    const bool flat = rowsshow(sampled, l, first, 0, pad, tuning.nearlyall, [&](const unsigned char *bytes, long long) {
        return std::all_of(bytes, bytes + pad, [&](unsigned char b) { return b == value; });
    });
    if (!flat)
        return false;
    fit = exact;
    fit.exact = false;
    fit.g.width = static_cast<int>(width);
    fit.g.rowskip = static_cast<int>(pad);
    fit.padding = value == 0 ? ZEROPADDING : CONSTANTPADDING;
    fit.paddingonevalue = value != 0;
    fit.paddingvalue = value;
    fit.paddingzeros = value == 0;
    fit.paddingapart = standsapart(sampled, l, first, pad, value == 0 ? tuning.zeroapartrows : tuning.apartrows);
    return true;
}

// The header and height of a plan: a reading of the layout.
bool readplan(const probesample &sampled, const layout &l, workspace &work, phaseprofile &p, rowplan &plan,
              bool replan, long long label, layoutfit &fit)
{
    long long header = findheader(sampled, l, plan, p, work, label, fit);
    // Rows of a header that looks much like itself a row on (text, say)
    // blur the profile; once the header is known, it is made again without
    // them.
    if (replan && header >= l.period) {
        phaseprofile again;
        rowplan replanned;
        if (profilephases(sampled, l, work, header, again) && planrow(again, l, work, false, replanned)) {
            p = again;
            plan = replanned;
            header = findheader(sampled, l, plan, p, work, label, fit);
        }
    }
    if (sampled.size - header < 2 * l.stride())
        return false;
    long long height = findheight(sampled, l, plan, p, work, header);
    fit.padding = plan.padding;
    const long long pad = l.period - plan.pixelbytes;
    const long long first = (plan.start - pad + l.period) % l.period;
    // Judged on the rows below the header: a long header's bytes at the
    // padding's place are none of it, and its rows would outnumber the
    // picture's in a short input.
    fit.paddingonevalue = plan.padding == CONSTANTPADDING && onevalue(sampled, l, first, pad, header);
    // The value, from the first row's padding where the sample holds it.
    const probewindow &top = sampled.windows[0];
    const long long at = firstfrom(std::max(header, top.offset), first, l.period) - top.offset;
    fit.paddingvalue = fit.paddingonevalue && at < top.length ? top.bytes[at] : -1;
    // Zero padding stands apart only where all of it is zeros in nearly
    // every row: the stretch that explains the most zeros (findpadding) can
    // take in bytes of the picture that are zeros in most rows only (a test
    // pattern's dark left edge) or in none (the colour bars beside a black
    // one). Seen only where all of it is, a test pattern more came out right
    // on the tuning files, none fewer.
    fit.paddingzeros = plan.padding == ZEROPADDING && allpadding(p, l, first, pad, ZEROPADDING);
    fit.paddingapart = (fit.paddingonevalue && standsapart(sampled, l, first, pad, tuning.apartrows, header)) ||
                       (fit.paddingzeros && standsapart(sampled, l, first, pad, tuning.zeroapartrows, header));
    return setgeometry(sampled, l, plan.pixelbytes, header, height, fit.g);
}

}  // namespace

int fitlayout(const probesample &sampled, const layout &l, long long label, workspace &work, layoutfit fits[maxfits])
{
    const long long stride = l.stride();
    if (sampled.size < 2 * stride)
        return 0;
    int count = 0;

    phaseprofile p = {};
    rowplan plan;
    const bool profiled = profilephases(sampled, l, work, label, p);
    // findheader and findheight read only the profile's typical
    // difference, which this copy keeps where the first reading profiles
    // the rows again past a long header.
    phaseprofile first = p;
    // Where every phase is as constant as padding, no plan of the profile
    // places any, and the steady phases are the padding's.
    rowplan steady[maxsplits];
    const int steadycount = profiled ? steadyplans(sampled, l, label, steady) : 0;
    if (profiled && planrow(p, l, work, false, plan)) {
        // The same bytes read with constant padding, where the reading the
        // bytes favour took a constant edge for picture.
        rowplan constant;
        bool constantseen = plan.padding == NOPADDING && planrow(p, l, work, true, constant) &&
                            constant.padding == CONSTANTPADDING;
        rowplan splits[maxsplits];
        // In a picture of bars alone, every bar is as constant as padding
        // and ends where the next begins: padding found between seams there
        // does not reach back into a bar, and no other stretch is offered.
        const bool bars = allconstant(p, l);
        const int splitcount = splitatseams(sampled, p, l, constantseen ? constant : plan, !bars, splits);
        rowplan standard[maxsplits];
        const int standardcount = standardwidthsplits(sampled, l, label, plan, standard);
        rowplan others[maxsplits];
        const int othercount = bars ? 0 : onevaluestretches(sampled, p, l, constantseen ? constant : plan, others);
        if (readplan(sampled, l, work, p, plan, true, label, fits[count]))
            count++;
        if (constantseen && readplan(sampled, l, work, first, constant, false, label, fits[count]))
            count++;
        for (int s = 0; s < splitcount; s++)
            if (readplan(sampled, l, work, first, splits[s], false, label, fits[count]))
                count++;
        // Only where they stand apart from the picture on both sides: the
        // flat cells of a pattern (a carpet's, a triangle's) hold one value
        // too where their colour is grey, and run into the like cells
        // beside them.
        for (int s = 0; s < othercount; s++)
            if (readplan(sampled, l, work, first, others[s], false, label, fits[count]) && fits[count].paddingapart)
                count++;
        // Their rows start where they fill the input, where the header the
        // bytes change at leaves no standard size (on a console's black
        // ground they change at no clear row), or else behind the zeros the
        // input starts with, where those rows make one.
        const long long header = exactheader(sampled, l, label);
        const long long zeros = standardcount > 0 ? zerosfrom(sampled, label) : 0;
        for (int s = 0; s < standardcount; s++) {
            if (!readplan(sampled, l, work, first, standard[s], false, label, fits[count]))
                continue;
            geometry &g = fits[count].g;
            if (!standardsizefits(sampled, g) && !sampled.streamcut)
                setgeometry(sampled, l, standard[s].pixelbytes, header, (sampled.size - header) / stride, g);
            if (!standardsizefits(sampled, g) && !sampled.streamcut) {
                const long long zeroed = standardbehindzeros(sampled, label, zeros, stride, g.width);
                if (zeroed >= 0)
                    setgeometry(sampled, l, standard[s].pixelbytes, zeroed, (sampled.size - zeroed) / stride, g);
            }
            if (standardsizefits(sampled, g))
                count++;
        }
    }

    // Padding of a value other than zero only where it stands apart from
    // the picture on both sides: a frame of one colour round a picture is
    // as steady, its sides meeting where one row ends and the next starts.
    // A console's black ground runs into zeros however they pad it.
    for (int s = 0; s < steadycount; s++)
        if (readplan(sampled, l, work, first, steady[s], false, label, fits[count]) &&
            (fits[count].padding == ZEROPADDING || fits[count].paddingapart))
            count++;

    // The exact fit: rows of whole pixels and no more padding than they
    // need, as many as the input holds after the header that its size
    // leaves (and any text label).
    if (!sampled.streamcut) {
        layoutfit &exact = fits[count];
        exact = {};
        long long pad = l.period % l.unit();
        const long long header = exactheader(sampled, l, label);
        exact.exact = true;
        exact.changepoint = count > 0 ? fits[0].changepoint : header;
        exact.changescore = count > 0 ? fits[0].changescore : 0;
        if (setgeometry(sampled, l, l.period - pad, header, (sampled.size - header) / stride, exact.g)) {
            count++;
            if (roundwidthsplit(sampled, l, exact, fits[count]))
                count++;
        }
    }
    return count;
}

namespace {

// Noise is told from a picture by how its bytes differ from those up to
// this many before them: a picture repeats some colour within two pixels.
constexpr long long noiselags = 6;
// The fields before a header's zeros take at most this many bytes, and
// the zeros after them at least tuning.fieldzeros.
constexpr long long fieldbytes = 64;

// Whether the noiseblock bytes at block differ from each of the bytes one to
// noiselags before them (those of the block, from its seventh byte, when it
// starts the input) by more than a picture's do.
bool noiseblockat(const unsigned char *block, long long offset)
{
    // Random bytes take nearly as many values as there are of them, where
    // a pattern of black and white pixels, as unlike at every lag, takes two.
    bool seen[256] = {};
    int values = 0;
    for (long long i = 0; i < noiseblock; i++)
        if (!seen[block[i]]) {
            seen[block[i]] = true;
            values++;
        }
    if (values < noiseblock / 2)
        return false;
    for (long long lag = 1; lag <= noiselags; lag++) {
        long long sum = 0, counted = 0;
        for (long long i = offset >= lag ? 0 : lag; i < noiseblock; i++, counted++)
            sum += std::abs(block[i] - block[i - lag]);
        if (static_cast<double>(sum) < tuning.noisedifference * static_cast<double>(counted))
            return false;
    }
    return true;
}

// How many bytes of noise run on, a noiseblock at a time, where noiseat(n)
// says whether the block n bytes on is noise. Random bytes now and then
// make a block that differs less, by chance: the noise ends where two
// blocks in a row are no noise.
template <typename blocktest>
long long noiserun(blocktest noiseat)
{
    long long run = 0;
    while (noiseat(run) || (run > 0 && noiseat(run + noiseblock)))
        run += noiseblock;
    return run;
}

// How many bytes of value run on from bytes[at], up to bytes[end - 1].
long long runfrom(const unsigned char *bytes, long long at, long long end, unsigned char value)
{
    long long run = 0;
    while (at + run < end && bytes[at + run] == value)
        run++;
    return run;
}

// How many bytes of value run back from bytes[end - 1], down to bytes[0].
long long runbefore(const unsigned char *bytes, long long end, unsigned char value)
{
    long long run = 0;
    while (run < end && bytes[end - 1 - run] == value)
        run++;
    return run;
}

// How far byte at lies from what the bytes a pixel, a row, and a pixel
// and a row toward direction (-1 before it, 1 after it) predict of it (the
// nearer of the two beside it, or their sum less the corner's where the
// corner lies between them): a picture's bytes lie a few from it, random
// bytes anywhere. -1 where the sample does not hold them, -2 where they
// and the byte are all zeros, which say nothing.
int predictionerror(const probesample &sampled, long long at, const layout &l, long long direction)
{
    const long long across = direction * l.unit(), down = direction * l.stride();
    const long long far = at + across + down;
    const probewindow *window = windowholding(sampled, std::min(at, far), std::max(at, far) + 1);
    if (window == nullptr || far < 0)
        return -1;
    const unsigned char *here = window->bytes + (at - window->offset);
    const int a = here[across], b = here[down], c = here[across + down];
    if (here[0] == 0 && a == 0 && b == 0 && c == 0)
        return -2;
    const int predicted = c >= std::max(a, b) ? std::min(a, b) : c <= std::min(a, b) ? std::max(a, b) : a + b - c;
    return std::abs(here[0] - predicted);
}

// How much likelier byte at is random than the picture's, in log odds:
// the picture's errors of prediction fall off from 0 by spread on
// average, with a few outliers; random bytes' lie anywhere in 0 to 255.
double randomodds(const probesample &sampled, long long at, const layout &l, long long direction, double spread,
                  bool &held)
{
    const int error = predictionerror(sampled, at, l, direction);
    if (error == -2)
        return 0;
    if (error < 0) {
        held = false;
        return 0;
    }
    const double picture = (1 - tuning.edgeoutliers) * std::exp(-error / spread) / (2 * spread) + tuning.edgeoutliers / 256;
    return std::log((1.0 / 256) / picture);
}

// How far the picture's bytes from first to end lie from their
// prediction, on average: the spread of randomodds. 0 where they take
// fewer than tuning.edgevalues values: a drawing's or a pattern's few
// colours meet at edges that no neighbour predicts, and its bytes are
// either as predicted or anywhere, as random bytes are.
double predictionspread(const probesample &sampled, const layout &l, long long first, long long end, long long direction)
{
    double total = 0;
    long long counted = 0;
    bool seen[256] = {};
    int values = 0;
    for (long long at = std::max(0LL, first); at < end; at++) {
        const int error = predictionerror(sampled, at, l, direction);
        if (error >= 0) {
            total += std::min(error, 64);
            counted++;
            const unsigned char value = byteat(sampled, at);
            values += !seen[value];
            seen[value] = true;
        }
    }
    if (values < tuning.edgevalues)
        return 0;
    return std::max(2.0, total / static_cast<double>(counted));
}

// The edge between random bytes and picture within first to end (those
// before it random where noisefirst, else those after it), and how much
// less well it fits at asked. Each byte counts by the log odds that it is
// random (randomodds), for the side of the edge it falls on.
noiseedge edgewithin(const probesample &sampled, const layout &l, long long first, long long end, bool noisefirst,
                     long long asked)
{
    noiseedge edge;
    if (first >= end)
        return edge;
    const long long direction = noisefirst ? 1 : -1;
    const long long span = 8 * noiseblock;
    const double spread = noisefirst ? predictionspread(sampled, l, end, end + span, direction)
                                     : predictionspread(sampled, l, first - span, first, direction);
    if (spread == 0)
        return edge;
    // fit[k]: the bytes' fit to an edge at first + k, up to a constant.
    double fit[4 * noiseblock + 1];
    const long long count = end - first;
    double total = 0;
    for (long long at = first; at < end; at++) {
        bool held = true;
        total += randomodds(sampled, at, l, direction, spread, held);
        if (!held)
            return edge;
    }
    // With the edge at first every byte is on the side after it.
    double before = 0;
    fit[0] = noisefirst ? -total : total;
    for (long long k = 0; k < count; k++) {
        bool held = true;
        before += randomodds(sampled, first + k, l, direction, spread, held);
        const double after = total - before;
        fit[k + 1] = noisefirst ? before - after : after - before;
    }
    long long best = 0;
    for (long long k = 1; k <= count; k++)
        if (fit[k] > fit[best])
            best = k;
    edge.at = first + best;
    if (asked >= first && asked <= end)
        edge.miss = (fit[best] - fit[asked - first]) / 2;
    return edge;
}

}  // namespace

noiseedge headedge(const probesample &sampled, const layout &l, const zeroends &ends, long long header)
{
    if (ends.noise >= noiseblock || ends.tailnoise >= sampled.size)
        return {};
    return edgewithin(sampled, l, 0, noiseblock, true, header);
}

noiseedge tailnoiseedge(const probesample &sampled, const layout &l, const zeroends &ends, long long end)
{
    if (ends.tailnoise >= sampled.size)
        return {};
    return edgewithin(sampled, l, std::max(0LL, ends.tailnoise - 2 * noiseblock),
                      std::min(sampled.size, ends.tailnoise + noiseblock), false, end);
}

zeroends findzeroends(const probesample &sampled)
{
    zeroends ends;
    if (sampled.count == 0)
        return ends;
    const probewindow &first = sampled.windows[0];
    if (first.offset == 0)
        ends.top = runfrom(first.bytes, 0, first.length, 0);
    // A device's header is often a magic word and a few fields, then zeros
    // to the end of a block: its zeros are a header of zeros as well, where
    // they run on long after the fields.
    if (first.offset == 0 && ends.top == 0 && first.length > fieldbytes) {
        const long long zeros = fieldbytes - runbefore(first.bytes, fieldbytes, 0);
        const long long end = fieldbytes + runfrom(first.bytes, fieldbytes, first.length, 0);
        if (zeros < fieldbytes && end - zeros >= tuning.fieldzeros)
            ends.top = end;
    }
    if (first.offset == 0)
        ends.noise = noiserun([&](long long at) {
            return at + noiseblock <= first.length && noiseblockat(first.bytes + at, at);
        });
    const probewindow &last = sampled.windows[sampled.count - 1];
    if (sampled.streamcut || last.length == 0 || last.offset + last.length != sampled.size)
        return ends;
    // The random bytes the input ends with, counted back from its end;
    // where they fill the last window, the picture may be noise itself, and
    // they say nothing.
    const long long tail = noiserun([&](long long before) {
        const long long at = last.length - before - noiseblock;
        return at >= noiselags && noiseblockat(last.bytes + at, last.offset + at);
    });
    if (tail > 0 && last.length - tail - 2 * noiseblock >= noiselags)
        ends.tailnoise = sampled.size - tail;
    // The run of the input's last byte, where it is zeros or 0xff.
    const unsigned char value = last.bytes[last.length - 1];
    if (value == 0 || value == 0xff)
        ends.fill = runbefore(last.bytes, last.length, value);
    ends.bottom = value == 0 ? ends.fill : 0;
    // A black band at the picture's bottom before fill of 0xff ends the
    // input in zeros as well, once the fill is taken for trailing bytes:
    // the band's zeros count with the fill, as those past the picture's
    // rows are counted off.
    if (value == 0xff) {
        const long long zeros = runbefore(last.bytes, last.length - ends.fill, 0);
        if (zeros >= minfill)
            ends.bottom = ends.fill + zeros;
    }
    return ends;
}

namespace {

// How many pixels (samples, in component rows) of a row are of value in
// all three bytes from its start, stepping by step pixels, up to most.
long long bandrun(const unsigned char *first, const layout &l, long long step, long long most, unsigned char value)
{
    const long long across = l.across(), component = l.componentstep();
    long long run = 0;
    for (const unsigned char *at = first; run < most; run++, at += step * across)
        if (at[0] != value || at[component] != value || at[2 * component] != value)
            break;
    return run;
}

// The value most of count values share, and how many share it.
long long commonest(long long *values, int count, int &shared)
{
    std::sort(values, values + count);
    long long best = -1;
    shared = 0;
    for (int k = 0, run = 1; k < count; k++, run++)
        if (k + 1 == count || values[k + 1] != values[k]) {
            if (run > shared) {
                shared = run;
                best = values[k];
            }
            run = 0;
        }
    return best;
}

}  // namespace

sidebands findsidebands(const probesample &sampled, const geometry &g, unsigned char value)
{
    sidebands bands;
    const layout l = layoutof(g);
    const long long stride = l.stride(), width = g.width;
    const long long most = width / 3;  // wider black runs are dark rows, not bands
    const long long last = (width - 1) * l.across();
    long long left[maxbandrows], right[maxbandrows];
    int rows = 0;
    const int perwindow = (maxbandrows + sampled.count - 1) / std::max(1, sampled.count);
    for (int w = 0; w < sampled.count && rows < maxbandrows; w++) {
        const probewindow &window = sampled.windows[w];
        // The picture's rows that lie whole in the window, every so many.
        const long long begin = std::max(window.offset, static_cast<long long>(g.headerskip));
        long long row = (begin - g.headerskip + stride - 1) / stride;
        const long long end = std::min(window.offset + window.length, g.headerskip + g.height * stride);
        const long long inwindow = (end - g.headerskip) / stride - row;
        if (inwindow <= 0)
            continue;
        const long long step = std::max(1LL, inwindow / perwindow);
        for (int taken = 0; taken < perwindow && row * stride + g.headerskip + stride <= end && rows < maxbandrows;
             taken++, row += step) {
            const unsigned char *first = window.bytes + (g.headerskip + row * stride - window.offset);
            const long long l0 = bandrun(first, l, 1, most, value), r0 = bandrun(first + last, l, -1, most, value);
            if (l0 < most && r0 < most) {
                left[rows] = l0;
                right[rows] = r0;
                rows++;
            }
        }
    }
    if (rows < tuning.bandrows)
        return bands;
    int leftshared = 0, rightshared = 0;
    const long long l1 = commonest(left, rows, leftshared), r1 = commonest(right, rows, rightshared);
    const float needed = tuning.bandshare * static_cast<float>(rows);
    if (static_cast<float>(leftshared) >= needed)
        bands.left = l1;
    if (static_cast<float>(rightshared) >= needed)
        bands.right = r1;
    return bands;
}

namespace {

bool isband(long long run, long long width)
{
    return run >= std::max(tuning.sidebandwidth, width / tuning.sidebandparts);
}

}  // namespace

bool balancedsides(const probesample &sampled, const geometry &g)
{
    for (const unsigned char value : {static_cast<unsigned char>(0), static_cast<unsigned char>(0xff)}) {
        const sidebands bands = findsidebands(sampled, g, value);
        if (isband(bands.left, g.width) && bands.left == bands.right)
            return true;
    }
    return false;
}

layoutfit withsidesbalanced(const probesample &sampled, const layoutfit &fit)
{
    if (fit.padding == CONSTANTPADDING || fit.padding == NOISYPADDING)
        return fit;
    const sidebands bands = findsidebands(sampled, fit.g, 0);
    const long long extra = bands.right - bands.left;
    layoutfit balanced = fit;
    geometry &g = balanced.g;
    const layout l = layoutof(g);
    const long long rowskip = g.rowskip + extra * l.unit();
    if (extra <= 0 || !isband(bands.left, g.width - extra))
        return fit;
    // Padding that no alignment explains is believed only beside bands as
    // wide as a pillarbox's: narrow black edges of unlike widths are as
    // often a pattern's own.
    if (!alignedpadding(l.period, rowskip) && bands.left * tuning.pillarboxparts < g.width - extra)
        return fit;
    g.width -= static_cast<int>(extra);
    g.rowskip = static_cast<int>(rowskip);
    balanced.padding = ZEROPADDING;
    balanced.exact = false;
    return balanced;
}

namespace {

constexpr long long maxcopiedrows = 64;  // rows looked at in a window

}  // namespace

long long copiedpadding(const probesample &sampled, const geometry &g)
{
    if (g.interleave != INTERPIXEL || g.height < 2)
        return 0;
    // A copy of k bytes is compared with the k bytes before it, all in
    // the row: a row shorter than twice the longest copy has no room.
    const long long stride = rowstride(g);
    if (stride < 2 * maxcopied)
        return 0;
    // Of the sampled rows with the next row's start in the same window: how
    // many end in a copy of it, for each length, and how many of those
    // copies differ from the bytes before them (a flat row, or a flat edge,
    // ends in bytes like the next row's start whatever they are) and from
    // the copy in the row sampled before (a frame of one colour at both
    // sides ends each row in its next row's start).
    long long rows = 0, copies[maxcopied + 1] = {}, unlike[maxcopied + 1] = {}, changed[maxcopied + 1] = {};
    const unsigned char *previous = nullptr;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        const long long begin = std::max(window.offset, static_cast<long long>(g.headerskip));
        const long long first = (begin - g.headerskip + stride - 1) / stride;
        const long long inwindow = (window.offset + window.length - g.headerskip) / stride - first;
        const long long step = std::max(1LL, inwindow / maxcopiedrows);
        for (long long row = first; row < g.height - 1; row += step) {
            const long long nextstart = g.headerskip + (row + 1) * stride;
            if (nextstart + maxcopied > window.offset + window.length)
                break;
            const unsigned char *next = window.bytes + (nextstart - window.offset);
            rows++;
            for (long long k = 1; k <= maxcopied; k++)
                if (std::equal(next - k, next, next)) {
                    copies[k]++;
                    unlike[k] += std::equal(next - 2 * k, next - k, next) ? 0 : 1;
                    changed[k] += previous != nullptr && !std::equal(previous, previous + k, next) ? 1 : 0;
                }
            previous = next;
        }
    }
    if (rows < tuning.copiedrows)
        return 0;
    for (long long k = maxcopied; k >= 1; k--)
        if (static_cast<double>(copies[k]) >= tuning.nearlyall * static_cast<double>(rows) &&
            static_cast<double>(std::min(unlike[k], changed[k])) >= tuning.copiedunlike * static_cast<double>(rows))
            return k;
    return 0;
}

layoutfit withcopiedpadding(const probesample &sampled, const layoutfit &fit)
{
    const long long copied = copiedpadding(sampled, fit.g);
    if (copied == 0 || copied < fit.g.rowskip)
        return fit;
    layoutfit padded = fit;
    if (copied == fit.g.rowskip) {
        if (fit.padding != NOISYPADDING)
            padded.padding = COPIEDPADDING;
        return padded;
    }
    geometry &g = padded.g;
    const long long stride = rowstride(g);
    g.width = static_cast<int>((stride - copied) / 3);
    g.rowskip = static_cast<int>(stride - 3LL * g.width);
    padded.padding = COPIEDPADDING;
    padded.exact = false;
    return padded;
}

bool balancedbands(const geometry &g, const zeroends &ends)
{
    const long long stride = rowstride(g);
    const long long top = ends.top - g.headerskip;
    const long long bottom = ends.bottom - g.trailing;
    return top >= stride && bottom >= stride && std::abs(top - bottom) <= stride / 4;
}

namespace {

// The bytes of g's row (its stride's worth), where the sample holds them
// in one window; nullptr where it does not.
const unsigned char *rowbytes(const probesample &sampled, const geometry &g, long long row)
{
    const long long stride = rowstride(g);
    const long long start = g.headerskip + row * stride;
    const probewindow *window = windowholding(sampled, start, start + stride);
    return window == nullptr ? nullptr : window->bytes + (start - window->offset);
}

// How many of g's rows, from the top or from the bottom, hold value (zeros
// or 0xff) in all their picture's bytes, as far as the sample holds them,
// up to most; padding is not looked at.
long long flatrows(const probesample &sampled, const geometry &g, bool fromtop, unsigned char value, long long most)
{
    const layout l = layoutof(g);
    const long long stride = l.stride(), imagebytes = l.imagebytes(g.width);
    long long rows = 0;
    for (; rows < most; rows++) {
        const unsigned char *bytes = rowbytes(sampled, g, fromtop ? rows : g.height - 1 - rows);
        if (bytes == nullptr)
            break;
        bool flat = true;
        for (long long at = 0; at < stride && flat; at += l.period)
            flat = std::all_of(bytes + at, bytes + at + imagebytes, [&](unsigned char b) { return b == value; });
        if (!flat)
            break;
    }
    return rows;
}

// Whether the row of g at row holds value in under bandneighbour of its
// picture's bytes, as a photograph's row does and a console's line of text
// on its black ground does not; false where the sample does not hold it.
bool mostlyother(const probesample &sampled, const geometry &g, long long row, unsigned char value)
{
    const layout l = layoutof(g);
    const long long stride = l.stride(), imagebytes = l.imagebytes(g.width);
    const unsigned char *bytes = rowbytes(sampled, g, row);
    if (bytes == nullptr)
        return false;
    long long same = 0;
    for (long long at = 0; at < stride; at += l.period)
        same += std::count(bytes + at, bytes + at + imagebytes, value);
    return static_cast<double>(same) < tuning.bandneighbour * static_cast<double>(stride / l.period * imagebytes);
}

}  // namespace

bool bandsinpicture(const probesample &sampled, const geometry &g)
{
    const long long most = g.height / tuning.bandparts;
    for (const unsigned char value : {static_cast<unsigned char>(0), static_cast<unsigned char>(0xff)}) {
        const long long top = flatrows(sampled, g, true, value, most);
        if (top > 0 && top < most && flatrows(sampled, g, false, value, most) == top &&
            mostlyother(sampled, g, top, value) && mostlyother(sampled, g, g.height - 1 - top, value))
            return true;
    }
    return false;
}

bool bandsmeetpicture(const probesample &sampled, const geometry &g, const zeroends &ends)
{
    const long long stride = rowstride(g);
    // The first and last rows that are not all zeros; a row the sample
    // does not hold says nothing against the bands.
    auto meets = [&](long long row) {
        return row >= 0 && row < g.height && (rowbytes(sampled, g, row) == nullptr || mostlyother(sampled, g, row, 0));
    };
    return meets((ends.top - g.headerskip) / stride) && meets(g.height - 1 - (ends.bottom - g.trailing) / stride);
}

bool zerorowsontop(const geometry &g, const zeroends &ends)
{
    return ends.top - g.headerskip >= rowstride(g) && !balancedbands(g, ends);
}

long long zeroheader(const zeroends &ends, long long stride, long long size)
{
    if (stride <= 0 || ends.top < tuning.zeroheaderbytes)
        return -1;
    // Under a row, no row start in step with the size lies in them, and
    // the rows from the start of the random bytes or fill after the
    // picture took the header's zeros for black at the picture's top.
    if (ends.top < stride)
        return ends.top;
    const long long r = size % stride;
    return ends.top < r ? -1 : r + (ends.top - r) / stride * stride;
}

long long blockheader(const zeroends &ends, long long stride, long long size)
{
    long long best = -1;
    for (long long block = 16; block < ends.top && stride > 0; block *= 2)
        if ((size - block) % stride == 0)
            best = block;
    return best;
}

long long balancedheader(const zeroends &ends, long long stride, long long size)
{
    if (ends.top < stride || ends.bottom < stride || stride <= 0)
        return -1;
    // A header of r - t + k x stride leaves t trailing bytes (t below a
    // stride, r what the size leaves over whole rows), and the bands differ
    // by top - bottom - r + 2t - k x stride: t is half of what evens that
    // out, for the k or two that let t be under a stride.
    const long long r = size % stride;
    const long long spread = ends.top - ends.bottom - r;
    const long long lowest = spread >= 0 ? spread / stride : -((-spread + stride - 1) / stride);
    long long best = -1;
    long long bestgap = stride;
    for (long long k = lowest - 1; k <= lowest + 2; k++) {
        const long long twice = k * stride - spread;
        if (twice < 0 || twice / 2 >= stride)
            continue;
        const long long trailing = twice / 2;
        const long long header = r - trailing + k * stride;
        const long long gap = std::abs(spread + 2 * trailing - k * stride);
        if (header >= 0 && header <= ends.top - stride && trailing <= ends.bottom - stride && gap < bestgap) {
            best = header;
            bestgap = gap;
        }
    }
    return best;
}
