// The stride search. An image row looks much like the row below it, so the
// bytes one row stride apart differ less than bytes at any nearby distance.
// A quick profile of every lag finds the dips; each is measured again over
// many more bytes, and where a picture repeats itself (bars, bands,
// checkerboards, cellular patterns) every multiple of the stride dips as
// deeply as the stride, so the smallest lag that explains a dip is taken,
// as pitch detection takes the fundamental and not a harmonic.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "search.h"

namespace {

constexpr int neighbourhood = 6;     // a row stride beats every lag this close
constexpr long long aside = 2;       // how far the quick profile may misplace a dip
constexpr long long pixelaside = 3;  // or a pixel's bytes, on slanting edges
constexpr int divisorruns = 128;     // runs that a divisor of a stride is measured on

// Lags added up in one call of the lag-difference path.
constexpr long long lagblock = 256;

// Hands store each lag from first to last with the summed difference of
// the runs' bytes that far apart, a block of lags at a time.
template <class storer>
void eachlagtotal(const unsigned char *const *runs, int count, long long first, long long last, storer store)
{
    const auto lagdifferences = lagdifferencepaths().back().lagdifferences;
    unsigned long long totals[lagblock];
    for (long long from = first; from <= last; from += lagblock) {
        long long to = std::min(from + lagblock - 1, last);
        lagdifferences(runs, count, from, to, totals);
        for (long long lag = from; lag <= to; lag++)
            store(lag, totals[lag - from]);
    }
}

// Mean difference of the bytes lag apart, for every lag from firstlag to
// lastlag.
void lagprofile(const unsigned char *const *runs, int runcount, long long firstlag, long long lastlag, float *profile)
{
    eachlagtotal(runs, runcount, firstlag, lastlag, [&](long long lag, unsigned long long total) {
        profile[lag] = static_cast<float>(static_cast<unsigned>(total)) / static_cast<float>(runcount * runbytes);
    });
}

// The profile measured again from lag first to last, over many runs.
void measureagain(const unsigned char *const *runs, int count, long long first, long long last, float *profile)
{
    eachlagtotal(runs, count, first, last, [&](long long lag, unsigned long long total) {
        profile[lag] = static_cast<float>(static_cast<double>(total) / (count * runbytes));
    });
}

// The profile about lag, neighbourhood either side, measured again over up
// to wanted runs (in work.lagdifference); how many runs it took, 0 where
// the sample holds none with room for the lag, the profile then untouched.
int profileabout(const probesample &sampled, long long lag, int wanted, workspace &work)
{
    const int count = pickruns(sampled, lag + neighbourhood, wanted, work.runs.data());
    if (count > 0)
        measureagain(work.runs.data(), count, lag - neighbourhood, lag + neighbourhood, work.lagdifference.data());
    return count;
}

// The lowest of the lags around lag, not lag itself.
float around(const float *profile, long long lag)
{
    float best = profile[lag + 1];
    for (long long d = 1; d <= neighbourhood; d++)
        best = std::min({best, profile[lag - d], profile[lag + d]});
    return best;
}

// How far a lag's difference falls below the best of its neighbours, as a
// share of that; 0 when it does not.
double dipdepth(const float *profile, long long lag)
{
    float best = around(profile, lag);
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
    if (here > tuning.samecolourslack * samecolour || farther <= 0 || here >= farther)
        return 0;
    return (farther - here) / farther;
}

// The dip of lag as measured again: below the lags around it, or at least
// below those of other colours.
double finedepth(const float *profile, long long lag)
{
    return std::max(dipdepth(profile, lag), roughdipdepth(profile, lag) / 4);
}

// Whether the lags of lag's colour bend at lag, and there alone, in bytes
// of three colours: a smooth picture (a gradient) is nearly as alike a
// pixel aside as a row below, so lag hardly dips, but a row below and a
// pixel aside compares a pixel of each row with one at the other end of
// the row above, and the lags of the same colour rise more steeply on one
// side of lag than on the other. The bytes of other colours, a byte or two
// aside, are far less alike than those of the same colour a pixel aside,
// as they are not in a grey picture of one byte a pixel, whose lags bend
// where its gradient runs along them.
bool kinked(const float *profile, long long lag)
{
    auto bend = [&](long long at) {
        const double mean = (profile[at - pixelaside] + profile[at + pixelaside]) / 2.0;
        return mean > 0 ? (mean - profile[at]) / mean : 0.0;
    };
    const float samecolour = std::max(profile[lag - pixelaside], profile[lag + pixelaside]);
    for (long long d : {1, 2})
        if (std::min(profile[lag - d], profile[lag + d]) < tuning.othercolours * samecolour)
            return false;
    if (profile[lag] > std::min(profile[lag - pixelaside], profile[lag + pixelaside]))
        return false;
    const double here = bend(lag);
    return here >= tuning.minbend && std::abs(bend(lag - pixelaside)) <= tuning.bendalone * here &&
           std::abs(bend(lag + pixelaside)) <= tuning.bendalone * here;
}

// The smallest divisor of stride (or of a lag beside it, where the picture
// repeats so exactly that the valley is flat) whose bytes are as alike as
// the stride's and that dips at all; the stride when none is. How deep the
// divisor dips is not held against the stride's depth: the lags around a
// stride many rows long are those rows down and a pixel or two aside, far
// less alike in any picture than a pixel aside one row down, so a picture
// that repeats every few rows (a carpet of squares) dips deeper at the
// repeat than at the row that explains it.
long long fundamental(const probesample &sampled, long long stride, workspace &work)
{
    float *profile = work.lagdifference.data();
    const float here = profile[stride];
    const float level = around(profile, stride);
    long long smallest = stride;
    for (long long beside = stride - aside; beside <= stride + aside; beside++) {
        for (long long parts = std::min(beside / tuning.minfundamental, tuning.maxharmonic); parts >= 2; parts--) {
            if (beside % parts != 0)
                continue;
            long long lag = beside / parts;
            if (lag >= smallest || lag < tuning.minfundamental)
                continue;
            if (profileabout(sampled, lag, divisorruns, work) == 0)
                continue;
            bool alike = profile[lag] <= here + tuning.fundamentalslack * (level - here);
            if (alike && finedepth(profile, lag) >= tuning.mindepth) {
                smallest = lag;
                break;
            }
        }
    }
    return smallest;
}

// A dip of the quick profile measured again, over up to fineruns runs
// (only the busiest of them where busyonly); only its neighbourhood of the
// profile is measured. In a valley of lags the quick profile may have put
// the bottom a lag or two aside: the lowest of those is taken. On the
// busiest runs of a drawing of flat cells, whose edges slant, it may have
// put it a pixel aside: where the lag found does not dip, the lower of
// those a pixel aside is asked. Depth 0 where none dips.
dip remeasured(const probesample &sampled, long long lag, long long laststride, bool busyonly, workspace &work)
{
    const unsigned char **runs = work.runs.data();
    float *profile = work.lagdifference.data();
    int count = pickruns(sampled, lag + pixelaside + neighbourhood, fineruns, runs);
    if (busyonly)
        count = busiestruns(count, runs);
    if (count == 0 || lag + pixelaside > laststride)
        return {lag, 0};
    measureagain(runs, count, std::max(minstride, lag - pixelaside) - neighbourhood, lag + pixelaside + neighbourhood,
                 profile);
    long long lowest = lag;
    for (long long at = std::max(minstride, lag - aside); at <= lag + aside; at++)
        if (profile[at] < profile[lowest])
            lowest = at;
    double depth = finedepth(profile, lowest);
    const long long bottom = lowest;
    if (depth < tuning.mindepth) {
        lowest = lag - pixelaside >= minstride && profile[lag - pixelaside] < profile[lag + pixelaside] ? lag - pixelaside
                                                                                                       : lag + pixelaside;
        depth = finedepth(profile, lowest);
    }
    // Where neither dips, a smooth picture's lags may still bend at the
    // bottom: the least depth that counts.
    if (depth < tuning.mindepth && kinked(profile, bottom))
        return {bottom, tuning.mindepth};
    // A smooth picture's diagonal can tie with the row below even over
    // many bytes; such a lag stays in, ranked lower, for the layouts to
    // settle.
    return {lowest, depth < tuning.mindepth ? 0 : depth};
}

// How far lag falls below the lags two pixels away, where it comes near
// those a pixel or less aside (as roughdipdepth, but lags of other
// colours may tie with it): the bottom of a valley a pixel wide, which a
// picture of slanting black and white edges makes as alike a pixel aside.
double valleydepth(const float *profile, long long lag)
{
    const float here = profile[lag];
    for (long long d = 1; d <= pixelaside; d++)
        if (here > tuning.samecolourslack * std::min(profile[lag - d], profile[lag + d]))
            return 0;
    const float farther = std::min(profile[lag - 2 * pixelaside], profile[lag + 2 * pixelaside]);
    return farther > 0 && here < farther ? (farther - here) / farther : 0;
}

// The largest whole divisor of stride that dips and whose bytes are
// nearly as alike as the stride's (or more), measured against what random
// bytes differ by; 0 where none is. here: the stride's difference.
long long alikedivisor(const probesample &sampled, long long stride, double here, double random, workspace &work)
{
    float *profile = work.lagdifference.data();
    for (long long parts = 2; parts <= std::min(stride / tuning.minfundamental, tuning.maxharmonic); parts++) {
        if (stride % parts != 0)
            continue;
        const long long lag = stride / parts;
        if (profileabout(sampled, lag, divisorruns, work) == 0)
            continue;
        if (profile[lag] <= here + tuning.selfsimilarslack * (random - here) &&
            std::max(finedepth(profile, lag), valleydepth(profile, lag) / 4) >= tuning.mindepth)
            return lag;
    }
    return 0;
}

// A self-similar picture's row, and the lag it was reached from before
// the last divisor more alike than the lag it divides (the stride where
// there was none).
struct selfsimilar {
    long long root;
    long long beforealiker;
};

// The divisors of a self-similar picture's deepest stride are followed
// down while they dip and are nearly as alike. Each halving or third of
// the stride is mostly less alike again, but not always: a triangle 344
// pixels wide is more alike 8 rows down than 16, and one row down than 4,
// and the descent goes on through such a divisor to the row. A divisor
// more alike than the lag it divides may instead be a repeat across the
// row (a triangle's cells side by side, a checkerboard's squares), which
// the bytes cannot tell from the width: the lag it divides, reached before
// the last such step, is kept too for the scoring to weigh.
selfsimilar selfsimilarroot(const probesample &sampled, long long stride, double random, workspace &work)
{
    selfsimilar found = {stride, stride};
    double here = work.lagdifference[static_cast<std::size_t>(stride)];
    for (long long lag = alikedivisor(sampled, found.root, here, random, work); lag > 0;
         lag = alikedivisor(sampled, found.root, here, random, work)) {
        const double alike = work.lagdifference[static_cast<std::size_t>(lag)];
        if (alike < here)
            found.beforealiker = found.root;
        found.root = lag;
        here = alike;
    }
    return found;
}

// The lag a self-similar picture's stride comes down to by halvings (or
// thirds) that each dip: a triangle's rows 2^k apart are alike at every k
// (a carpet's 3^k), though each halving is less alike than the lag it
// halves, and the row of a triangle whose rows differ much a row down is
// further above the deepest stride than the divisors nearly as alike
// reach. A half that does not dip, or is nearly as unlike as random
// bytes (random: what they differ by), ends the descent.
long long halvingroot(const probesample &sampled, long long stride, double random, workspace &work)
{
    const float *profile = work.lagdifference.data();
    const double alike = profile[stride] + tuning.halvingslack * (random - profile[stride]);
    long long root = stride;
    for (bool deeper = true; deeper;) {
        deeper = false;
        for (long long parts : {2, 3}) {
            const long long lag = root / parts;
            if (root % parts != 0 || lag < tuning.minfundamental ||
                profileabout(sampled, lag, divisorruns, work) == 0)
                continue;
            if (profile[lag] <= alike &&
                std::max(finedepth(profile, lag), valleydepth(profile, lag) / 4) >= tuning.mindepth) {
                root = lag;
                deeper = true;
                break;
            }
        }
    }
    return root;
}

// findstrides, with the quick profile of lags up to nearlags (none where 0)
// taken on runs from all the sample but its last nearlags bytes, and each
// dip measured again on the busiest runs alone where busyonly, the runs
// that change as much as noise kept where keepnoisy.
int stridesprofiled(const probesample &sampled, long long laststride, double random, long long nearlags, bool busyonly,
                    bool keepnoisy, workspace &work, dip *strides)
{
    const unsigned char **runs = work.runs.data();
    float *profile = work.lagdifference.data();
    int runcount = 0;
    if (nearlags >= minstride) {
        runcount = busiestruns(pickruns(sampled, nearlags + neighbourhood, 8 * coarseruns, runs), runs, keepnoisy);
        if (runcount == 0)
            return 0;
        lagprofile(runs, runcount, 1, nearlags + neighbourhood, profile);
    }
    const long long firstfar = nearlags >= minstride ? nearlags + neighbourhood + 1 : 1;
    runcount = busiestruns(pickruns(sampled, laststride + neighbourhood, 8 * coarseruns, runs), runs, keepnoisy);
    if (runcount == 0)
        return 0;
    lagprofile(runs, runcount, firstfar, laststride + neighbourhood, profile);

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
        dip *shallowest =
            std::min_element(dips, dips + maxdips, [](const dip &a, const dip &b) { return a.depth < b.depth; });
        if (depth > shallowest->depth)
            *shallowest = {lag, depth};
    }

    // Each dip again, over many more bytes.
    dip found[maxdips];
    int foundcount = 0;
    for (int i = 0; i < dipcount; i++) {
        const dip again = remeasured(sampled, dips[i].lag, laststride, busyonly, work);
        if (again.depth > 0 && !holdsstride(found, foundcount, again.lag))
            found[foundcount++] = again;
    }
    std::sort(found, found + foundcount, [](const dip &a, const dip &b) { return a.depth > b.depth; });

    // Two rows down, three rows down and so on dip too, less deeply; they
    // would only be tried to lose. The deepest are taken back to the lag
    // that explains them, which may be one of those still to come. Where
    // that is a divisor, the lag itself is kept too, after it: a picture
    // that repeats across a row as well (a checkerboard) makes a divisor
    // as alike as the row, and the scoring tells them apart.
    int kept = 0;
    bool roots[maxstrides] = {};  // kept as the lag that explains a stride
    for (int i = 0; i < foundcount && kept < maxstrides; i++) {
        measureagain(runs, pickruns(sampled, found[i].lag + neighbourhood, fineruns, runs),
                     found[i].lag - neighbourhood, found[i].lag + neighbourhood, profile);
        long long lag = found[i].lag;
        long long root = fundamental(sampled, lag, work);
        for (long long candidate : {root, lag}) {
            bool multiple = false;
            for (int k = 0; k < kept; k++)
                multiple = multiple || candidate % strides[k].lag == 0;
            if ((!multiple || (candidate == lag && root != lag)) && kept < maxstrides) {
                roots[kept] = candidate == root;
                strides[kept++] = {candidate, found[i].depth};
            }
        }
    }
    // After them, in maxselfsimilar places more, the self-similar root of
    // each lag that explains a stride: that lag is many rows of a
    // self-similar picture where its rows are alike a multiple of its
    // repeat down (a triangle 58 pixels wide dipped deepest at 928 pixels,
    // explained by 464), and the lag the descent reached before its last
    // divisor more alike than the lag it divides. The scoring weighs them
    // against the strides.
    const int explained = kept;
    for (int k = 0; k < explained && kept < maxstrides + maxselfsimilar; k++) {
        if (!roots[k])
            continue;
        const long long lag = strides[k].lag;
        measureagain(runs, pickruns(sampled, lag + neighbourhood, fineruns, runs), lag - neighbourhood,
                     lag + neighbourhood, profile);
        const selfsimilar descent = selfsimilarroot(sampled, lag, random, work);
        const long long halved = halvingroot(sampled, lag, random, work);
        for (long long root : {descent.root, descent.beforealiker, halved})
            if (!holdsstride(strides, kept, root) && kept < maxstrides + maxselfsimilar)
                strides[kept++] = {root, strides[k].depth};
    }
    return kept;
}

}  // namespace

namespace {

// The share of up to fineruns runs whose bytes lag on are the same bytes
// again, every one.
double exactrepeats(const probesample &sampled, long long lag, workspace &work)
{
    const unsigned char **runs = work.runs.data();
    const int count = pickruns(sampled, lag, fineruns, runs);
    int same = 0;
    for (int r = 0; r < count; r++)
        same += sumofdifferences(runs[r], runs[r] + lag) == 0 ? 1 : 0;
    return count == 0 ? 0 : static_cast<double>(same) / count;
}

// Whether all the sample's runs change as much as noise, and on the whole
// nearly as much as bytes of the sample drawn at random differ (random):
// a picture of flat rows of pixels of 2 bytes changes from a byte to the
// next by more than noisyrun, but far less than its bytes at random.
bool noiselike(const probesample &sampled, long long laststride, double random, workspace &work)
{
    const unsigned char **runs = work.runs.data();
    const int count = pickruns(sampled, laststride + neighbourhood, 8 * coarseruns, runs);
    return allnoisy(count, runs) && meanchange(count, runs) >= tuning.noiselikechange * random;
}

}  // namespace

int findstrides(const probesample &sampled, long long laststride, double random, workspace &work, dip *strides)
{
    // Bytes that change as much as noise from one to the next and are
    // alike only some way on are a picture that repeats exactly there: the
    // three colours of a grey row in component rows, a checkerboard of
    // small squares. Cells of one byte each that a rule turns over from a
    // row to the next change as much, and their rows are alike in part,
    // never the same bytes again over whole runs; they are no picture of
    // three-byte pixels, and no stride is taken from them.
    if (noiselike(sampled, laststride, random, work)) {
        const int kept = stridesprofiled(sampled, laststride, random, 0, false, true, work, strides);
        return kept > 0 && exactrepeats(sampled, strides[0].lag, work) >= tuning.noisyrepeats ? kept : 0;
    }
    int kept = stridesprofiled(sampled, laststride, random, 0, false, false, work, strides);
    // The longest strides need runs with two rows of room after them. In a
    // short sample, whose longest stride is half of it, only its first
    // half has that room, and the first half of a small picture can be
    // flat ground (an icon's, a gradient's, its detail below). Where no
    // stride showed there, the shorter lags are profiled again on runs
    // from all the sample but the last of them. A longer sample leaves the
    // longest stride room enough.
    const long long nearlags = laststride / tuning.nearlagparts;
    if (kept == 0 && laststride < maxstride && nearlags >= minstride)
        kept = stridesprofiled(sampled, laststride, random, nearlags, false, false, work, strides);
    // Where no stride showed on all the runs, the dips are asked again on
    // the busiest runs alone: a strip of a diagram whose lines slant gently
    // across a pale ground is as unlike itself a row below as a pixel aside
    // over most of its bytes, which bury the dip its strokes running
    // straight down make. Only then: a picture whose stride shows on all
    // its bytes is judged on all of them.
    if (kept == 0)
        kept = stridesprofiled(sampled, laststride, random, 0, true, false, work, strides);
    return kept;
}

dip faintroot(const probesample &sampled, const dip &stride, workspace &work)
{
    const float *profile = work.lagdifference.data();
    if (profileabout(sampled, stride.lag, fineruns, work) == 0)
        return {0, 0};
    const float here = profile[stride.lag];
    for (long long parts = std::min(stride.lag / tuning.minfundamental, tuning.maxharmonic); parts >= 2; parts--) {
        if (stride.lag % parts != 0)
            continue;
        const long long lag = stride.lag / parts;
        if (profileabout(sampled, lag, divisorruns, work) == 0)
            continue;
        if (profile[lag] <= here && finedepth(profile, lag) > 0)
            return {lag, stride.depth};
    }
    return {0, 0};
}

// A picture of flat rows (a gradient from top to bottom, horizontal bands)
// is alike at every lag of whole pixels, so no lag dips; but its bytes
// change from the pixel before only where a row starts, and those changes
// stand a stride apart (give or take the two bytes of a pixel, as one
// colour or another changes first). The stride is the mean gap between the
// starts of changes, counted in rows; where nearly every gap is a whole
// number of such rows, the picture is one of flat rows.
dip flatrowstride(const probesample &sampled, long long laststride)
{
    constexpr long long slack = 2;  // bytes a row's first change may fall after its start
    const probewindow &window = sampled.windows[0];
    const long long end = std::min(window.length, tuning.flatrowbytes);
    const double limit = tuning.flatrowchanges * static_cast<double>(end);
    // Where runs of changes start (a change more than a pixel after the
    // last), and the shortest quiet stretch before one: a first guess at
    // the stride, a run of changes short of it.
    probevector<long long> starts;
    long long changes = 0, last = -1, smallest = LLONG_MAX;
    for (long long at = 3; at < end; at++) {
        if (window.bytes[at] == window.bytes[at - 3])
            continue;
        if (static_cast<double>(++changes) > limit)
            return {0, 0};
        if (last < 0 || at - last > 3) {
            if (last >= 0)
                smallest = std::min(smallest, at - last);
            starts.push_back(at);
        }
        last = at;
    }
    const std::size_t gaps = starts.empty() ? 0 : starts.size() - 1;
    if (gaps < static_cast<std::size_t>(tuning.flatrowgaps) || smallest <= 2 * slack)
        return {0, 0};
    // The rows between the first start and the last, counted in the first
    // guess, and the stride they make; then how many gaps are whole rows
    // of it.
    auto wholerows = [](long long gap, double stride) { return std::llround(static_cast<double>(gap) / stride); };
    long long rows = 0, regular = 0;
    for (std::size_t k = 1; k <= gaps; k++)
        rows += wholerows(starts[k] - starts[k - 1], static_cast<double>(smallest));
    if (rows == 0)
        return {0, 0};
    const double mean = static_cast<double>(starts[gaps] - starts[0]) / static_cast<double>(rows);
    for (std::size_t k = 1; k <= gaps; k++) {
        long long gap = starts[k] - starts[k - 1], whole = wholerows(gap, mean);
        regular += whole > 0 && std::llabs(gap - std::llround(static_cast<double>(whole) * mean)) <= slack ? 1 : 0;
    }
    long long stride = std::llround(mean);
    if (stride < minstride || stride > laststride || static_cast<double>(regular) < tuning.flatrowregular * static_cast<double>(gaps))
        return {0, 0};
    return {stride, tuning.mindepth};
}

namespace {

// The two values the sample's bytes take most often, the lower first, and
// the share of all its bytes they take; false where fewer than two values
// occur.
bool toptwovalues(const probesample &sampled, int &low, int &high, double &share)
{
    long long counts[256] = {};
    long long total = 0;
    for (int w = 0; w < sampled.count; w++)
        for (long long at = 0; at < sampled.windows[w].length; at++)
            counts[sampled.windows[w].bytes[at]]++;
    for (long long c : counts)
        total += c;
    int first = 0, second = -1;
    for (int v = 1; v < 256; v++)
        if (counts[v] > counts[first]) {
            second = first;
            first = v;
        } else if (second < 0 || counts[v] > counts[second])
            second = v;
    if (total == 0 || second < 0 || counts[second] == 0)
        return false;
    low = std::min(first, second);
    high = std::max(first, second);
    share = static_cast<double>(counts[first] + counts[second]) / static_cast<double>(total);
    return true;
}

// The share of the sample's runs of runbytes (end to end) that hold the
// values low and high alone.
double twovaluedruns(const probesample &sampled, int low, int high)
{
    long long pure = 0, runs = 0;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        for (long long at = 0; at + runbytes <= window.length; at += runbytes) {
            const unsigned char *run = window.bytes + at;
            pure += std::all_of(run, run + runbytes, [&](unsigned char b) { return b == low || b == high; }) ? 1 : 0;
            runs++;
        }
    }
    return runs == 0 ? 0 : static_cast<double>(pure) / static_cast<double>(runs);
}

}  // namespace

bool twovalues(const probesample &sampled, int &low, int &high)
{
    double share = 0;
    return toptwovalues(sampled, low, high, share) && share >= tuning.twovaluedshare;
}

bool cellvalues(const probesample &sampled, int &low, int &high)
{
    double share = 0;
    if (!toptwovalues(sampled, low, high, share))
        return false;
    return share >= tuning.twovaluedshare || twovaluedruns(sampled, low, high) >= tuning.twovaluedruns;
}

bool greypixels(const probesample &sampled)
{
    int low = 0, high = 0;
    if (!twovalues(sampled, low, high))
        return false;
    // Three bytes that are not all one value, by where in the input they
    // start, modulo 3.
    long long unlike[3] = {}, asked[3] = {};
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        for (long long at = 0; at + 2 < window.length; at++) {
            const unsigned char *b = window.bytes + at;
            const int phase = static_cast<int>((window.offset + at) % 3);
            unlike[phase] += b[0] != b[1] || b[1] != b[2] ? 1 : 0;
            asked[phase]++;
        }
    }
    double share[3];
    for (int p = 0; p < 3; p++)
        share[p] = asked[p] == 0 ? 0 : static_cast<double>(unlike[p]) / static_cast<double>(asked[p]);
    std::sort(share, share + 3);
    return share[1] > 0 && share[0] <= tuning.greyphase * share[1];
}

namespace {

// How much of what the likelier value leaves untold the three bytes lag
// back (a pixel either side and straight above) tell of a two-valued
// sample's bytes (past the first lag + 3 of each window, every step-th):
// each of the eight patterns they make taken to give the value it most
// often does, the bytes so told beyond those the likelier value alone
// would, as a share of the bytes it would not. 1 where the bytes above
// tell every byte, 0 where they tell nothing: a picture of sparse white
// cells on black is told for the most part by black alone.
double sharetold(const probesample &sampled, long long lag, int high, long long step)
{
    long long counts[8][2] = {};
    for (int w = 0; w < sampled.count; w++) {
        const unsigned char *bytes = sampled.windows[w].bytes;
        for (long long at = lag + 3; at + 3 < sampled.windows[w].length; at += step) {
            const unsigned char *above = bytes + at - lag;
            const int pattern = (above[-3] == high) * 4 + (above[0] == high) * 2 + (above[3] == high);
            counts[pattern][bytes[at] == high]++;
        }
    }
    long long told = 0, total = 0, highs = 0;
    for (const auto &c : counts) {
        told += std::max(c[0], c[1]);
        total += c[0] + c[1];
        highs += c[1];
    }
    const long long likelier = std::max(highs, total - highs);
    return total == likelier ? 0 : static_cast<double>(told - likelier) / static_cast<double>(total - likelier);
}

// Cells a rule moves a cell aside every row (a slant) repeat a pixel
// beside their row, where a row down and a pixel across are alike, and
// that lag can be the stride found. The rule tells a cell from the three
// over it at the row only: a pixel off, one of the cells it reads is not
// among them. So a pixel either side of the stride, the lag the bytes
// above tell the most of, at least ruletold and leaving untold clearly
// less than the stride does (slantuntold), is the row; 0 where neither is.
long long slantedrulerow(const probesample &sampled, long long stride, int high, long long step)
{
    long long row = 0;
    double untold = tuning.slantuntold * (1 - sharetold(sampled, stride, high, step));
    for (long long lag : {stride - 3, stride + 3}) {
        if (lag < minstride)
            continue;
        const double told = sharetold(sampled, lag, high, step);
        if (told >= tuning.ruletold && 1 - told < untold) {
            untold = 1 - told;
            row = lag;
        }
    }
    return row;
}

// The step at which the bytes are asked for about tuning.rulesamples of
// them: not of whole pixels, so that every colour is asked.
long long rulestep(const probesample &sampled)
{
    long long bytes = 0;
    for (int w = 0; w < sampled.count; w++)
        bytes += sampled.windows[w].length;
    long long step = std::max(1LL, bytes / tuning.rulesamples);
    if (step % 3 == 0)
        step++;
    return step;
}

}  // namespace

long long rulerowstride(const probesample &sampled, long long stride)
{
    int low = 0, high = 0;
    if (!cellvalues(sampled, low, high))
        return 0;
    const long long step = rulestep(sampled);
    for (long long parts = tuning.ruleparts; parts >= 2; parts--) {
        const long long lag = stride / parts;
        if (stride % parts != 0 || lag < minstride)
            continue;
        const double told = sharetold(sampled, lag, high, step);
        if (told >= tuning.ruletold)
            return lag;
        // Slanting cells that repeat some rows down repeat that many
        // pixels aside, and the part is then a pixel off their row.
        const long long slanted = slantedrulerow(sampled, lag, high, step);
        if (slanted > 0)
            return slanted;
    }
    return slantedrulerow(sampled, stride, high, step);
}

long long driftedrulerow(const probesample &sampled, const dip *strides, int count)
{
    int low = 0, high = 0;
    if (!cellvalues(sampled, low, high))
        return 0;
    const long long step = rulestep(sampled);
    long long row = 0;
    double best = tuning.ruletold;
    for (int s = 0; s < count; s++) {
        const double untold = tuning.slantuntold * (1 - sharetold(sampled, strides[s].lag, high, step));
        for (long long rows = 1; rows <= tuning.driftrows; rows++)
            for (long long drift = -rows; drift <= rows; drift++) {
                const long long shifted = strides[s].lag - 3 * drift;
                if ((rows == 1 && drift == 0) || shifted % rows != 0 || shifted / rows < minstride)
                    continue;
                const double told = sharetold(sampled, shifted / rows, high, step);
                if (told >= best && 1 - told < untold) {
                    best = told;
                    row = shifted / rows;
                }
            }
    }
    return row;
}

namespace {

// The difference of each byte of the sample from the byte lag on, where
// the window holds both, in stretches that start at offset in the input:
// each window whole where they come to tuning.cellseambytes at most, else
// that many in tuning.cellseamstretches stretches spread evenly over them,
// as each row of cells tried is a pass over them all.
struct lagdiffs {
    long long offset;
    probevector<unsigned char> diff;
};

lagdiffs differencesfrom(const probewindow &window, long long from, long long length, long long lag)
{
    lagdiffs d = {window.offset + from, probevector<unsigned char>(static_cast<std::size_t>(length))};
    for (long long at = 0; at < length; at++)
        d.diff[static_cast<std::size_t>(at)] =
            static_cast<unsigned char>(std::abs(window.bytes[from + at] - window.bytes[from + at + lag]));
    return d;
}

probevector<lagdiffs> differencesat(const probesample &sampled, long long lag)
{
    long long usable = 0;
    for (int w = 0; w < sampled.count; w++)
        usable += std::max(0LL, sampled.windows[w].length - lag);
    const long long budget = tuning.cellseambytes, stretches = tuning.cellseamstretches;
    probevector<lagdiffs> all;
    long long first = 0;  // the usable bytes of the windows before this one
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        const long long length = window.length - lag;
        if (length <= 0)
            continue;
        if (usable <= budget)
            all.push_back(differencesfrom(window, 0, length, lag));
        // Else the stretches that start in this window, at even steps
        // over all the usable bytes, each cut at the window's end.
        for (long long k = 0; usable > budget && k < stretches; k++) {
            const long long at = usable / stretches * k;
            if (at >= first && at < first + length)
                all.push_back(differencesfrom(window, at - first, std::min(budget / stretches, first + length - at), lag));
        }
        first += length;
    }
    return all;
}

// Whether the bytes repeat along a row of cell bytes (a checkerboard's
// squares): some lag of whole pixels, from two pixels to half the row
// (up to tuning.alongrowlags bytes), at which nearly every byte
// (tuning.alongrowalike) is the one that far on, and more of them than a
// pixel on. Asked of the first window's first tuning.alongrowbytes.
bool repeatsalongrow(const probesample &sampled, long long cell)
{
    const probewindow &window = sampled.windows[0];
    const long long end = std::min(window.length, tuning.alongrowbytes);
    auto alike = [&](long long lag) {
        long long same = 0;
        for (long long at = 0; at + lag < end; at++)
            same += window.bytes[at] == window.bytes[at + lag] ? 1 : 0;
        return end > lag ? static_cast<double>(same) / static_cast<double>(end - lag) : 0.0;
    };
    const double pixelon = alike(3);
    for (long long lag = 6; lag <= std::min(cell / 2, tuning.alongrowlags); lag += 3) {
        const double share = alike(lag);
        if (share >= tuning.alongrowalike && share > pixelon)
            return true;
    }
    return false;
}

// Whether the differences a cell apart, laid in rows of stride bytes (by
// where they stand in the input), stand out in one stretch of a cell's
// length: clearly more than elsewhere in the row (tuning.cellseam), than
// in the cells either side of it (tuning.cellseamalone), and so in most
// of the rows one by one (tuning.cellseamrows), not in a few rows that
// change (bands of bars).
bool cellseam(const probevector<lagdiffs> &diffs, long long cell, long long stride)
{
    const std::size_t width = static_cast<std::size_t>(stride);
    probevector<unsigned long long> sums(width, 0);
    probevector<long long> counts(width, 0);
    for (const lagdiffs &d : diffs) {
        long long at = d.offset % stride;
        for (unsigned char v : d.diff) {
            sums[static_cast<std::size_t>(at)] += v;
            counts[static_cast<std::size_t>(at)]++;
            at = at + 1 == stride ? 0 : at + 1;
        }
    }
    probevector<double> mean(width + static_cast<std::size_t>(cell), 0.0);
    double total = 0;
    for (std::size_t r = 0; r < width; r++) {
        mean[r] = counts[r] > 0 ? static_cast<double>(sums[r]) / static_cast<double>(counts[r]) : 0;
        total += mean[r];
    }
    for (std::size_t r = 0; r < static_cast<std::size_t>(cell); r++)
        mean[width + r] = mean[r];
    // The mean over the cell's length starting at each place in the row.
    probevector<double> stretch(width, 0.0);
    double running = 0;
    for (std::size_t r = 0; r < static_cast<std::size_t>(cell); r++)
        running += mean[r];
    for (std::size_t r = 0; r < width; r++) {
        stretch[r] = running / static_cast<double>(cell);
        running += mean[r + static_cast<std::size_t>(cell)] - mean[r];
    }
    const std::size_t seam = static_cast<std::size_t>(std::max_element(stretch.begin(), stretch.end()) - stretch.begin());
    const double high = stretch[seam];
    const double rest = (total - high * static_cast<double>(cell)) / static_cast<double>(stride - cell);
    const double beside = std::max(stretch[(seam + width - static_cast<std::size_t>(cell)) % width],
                                   stretch[(seam + static_cast<std::size_t>(cell)) % width]);
    if (high <= 0 || high < tuning.cellseam * rest || high < tuning.cellseamalone * beside)
        return false;
    // Row by row: the whole rows each window holds.
    probevector<unsigned char> inseamat(width, 0);
    for (long long r = 0; r < cell; r++)
        inseamat[(seam + static_cast<std::size_t>(r)) % width] = 1;
    long long rows = 0, seamed = 0;
    for (const lagdiffs &d : diffs) {
        const long long length = static_cast<long long>(d.diff.size());
        for (long long start = (stride - d.offset % stride) % stride; start + stride <= length; start += stride) {
            double inseam = 0, elsewhere = 0;
            std::size_t place = static_cast<std::size_t>((d.offset + start) % stride);
            for (long long k = 0; k < stride; k++) {
                (inseamat[place] ? inseam : elsewhere) += d.diff[static_cast<std::size_t>(start + k)];
                place = place + 1 == width ? 0 : place + 1;
            }
            rows++;
            seamed += inseam / static_cast<double>(cell) > tuning.cellseamrow * elsewhere / static_cast<double>(stride - cell)
                          ? 1
                          : 0;
        }
    }
    return rows > 0 && static_cast<double>(seamed) >= tuning.cellseamrows * static_cast<double>(rows);
}

// The differences summed over each cell's length of the input from its
// start (the cell-th bytes at index offset / cell), and how many there
// were: a row of some cells is asked of these first, as a pass over every
// difference for each number of cells took a second on a 6 MB frame.
struct cellsums {
    probevector<unsigned long long> sum;
    probevector<long long> count;
};

cellsums sumsbycell(const probevector<lagdiffs> &diffs, long long cell)
{
    long long cellcount = 0;
    for (const lagdiffs &d : diffs)
        cellcount = std::max(cellcount, (d.offset + static_cast<long long>(d.diff.size()) + cell - 1) / cell);
    cellsums sums = {probevector<unsigned long long>(static_cast<std::size_t>(cellcount), 0),
                     probevector<long long>(static_cast<std::size_t>(cellcount), 0)};
    for (const lagdiffs &d : diffs) {
        long long index = d.offset / cell, left = cell - d.offset % cell;
        for (unsigned char v : d.diff) {
            sums.sum[static_cast<std::size_t>(index)] += v;
            sums.count[static_cast<std::size_t>(index)]++;
            if (--left == 0) {
                index++;
                left = cell;
            }
        }
    }
    return sums;
}

// Whether a row of cells cells may show its seam (cellseam): the stretch a
// cell long where it does lies in two of the row's cells, whose means
// bound it from above, and a bound short of tuning.cellseam (less a share
// for the edges of windows, where the columns' counts differ) rules the
// row out without a pass over the differences.
bool mayseam(const cellsums &sums, long long cell, long long cells)
{
    probevector<unsigned long long> total(static_cast<std::size_t>(cells), 0);
    probevector<long long> count(static_cast<std::size_t>(cells), 0);
    for (std::size_t i = 0, k = 0; i < sums.sum.size(); i++) {
        total[k] += sums.sum[i];
        count[k] += sums.count[i];
        k = k + 1 == total.size() ? 0 : k + 1;
    }
    probevector<double> mean(static_cast<std::size_t>(cells), 0.0);  // over a cell's length
    double all = 0;
    for (std::size_t k = 0; k < mean.size(); k++) {
        mean[k] = count[k] > 0 ? static_cast<double>(total[k]) / static_cast<double>(count[k]) * static_cast<double>(cell) : 0;
        all += mean[k];
    }
    double pair = 0;
    for (std::size_t k = 0; k < mean.size(); k++)
        pair = std::max(pair, mean[k] + mean[(k + 1) % mean.size()]);
    const double high = pair / static_cast<double>(cell);
    const double rest = std::max(0.0, all - pair) / static_cast<double>((cells - 1) * cell);
    return high > 0 && high >= tuning.cellseambound * tuning.cellseam * rest;
}

}  // namespace

long long rowofcells(const probesample &sampled, long long cell)
{
    if (cell < minstride || sampled.size / cell < cell / 3 || repeatsalongrow(sampled, cell))
        return 0;
    const probevector<lagdiffs> diffs = differencesat(sampled, cell);
    const cellsums sums = sumsbycell(diffs, cell);
    long long bytes = 0;
    for (const lagdiffs &d : diffs)
        bytes += static_cast<long long>(d.diff.size());
    for (long long cells = 2; cells <= tuning.maxcellsinrow; cells++) {
        const long long stride = cells * cell;
        if (stride > maxstride || stride * tuning.cellseamfewestrows > bytes)
            break;
        if (mayseam(sums, cell, cells) && cellseam(diffs, cell, stride))
            return stride;
    }
    return 0;
}
