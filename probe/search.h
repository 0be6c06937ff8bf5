// The stages of the geometry search and what they hand one another:
// sampling (sampling.cpp), the cheap refusals of text and of pixels of
// another size (pixelsize.cpp), the stride search (stridesearch.cpp), the
// layouts laid over each stride (layoutfit.cpp), and the scoring of whole
// geometries against how raw files are really made (scoring.cpp,
// calibration.cpp). geometrysearch.cpp ties them together.
#ifndef SEARCH_H
#define SEARCH_H

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <vector>

#include "orvane.h"
#include "probe.h"
#include "tuning.h"

// The probe's storage: standard containers that take their memory from the
// library, whose failure ends the run with a message that says the probe
// ran out of memory searching, as the product runs without exceptions.
template <class T>
struct probeallocator {
    using value_type = T;
    probeallocator() = default;
    template <class U>
    constexpr probeallocator(const probeallocator<U> &) noexcept {}
    T *allocate(std::size_t count)
    {
        std::size_t size = count <= static_cast<std::size_t>(-1) / sizeof(T) ? count * sizeof(T) : static_cast<std::size_t>(-1);
        return static_cast<T *>(pm_allocbytes(size, "searching for the image geometry"));
    }
    void deallocate(T *memory, std::size_t) noexcept { std::free(memory); }
    template <class U>
    bool operator==(const probeallocator<U> &) const noexcept { return true; }
};

template <class T>
using probevector = std::vector<T, probeallocator<T>>;

// The search's workspace: probe storage whose elements start as the memory
// holds them, not zeroed. Each stage writes what it reads there, and
// zeroing the megabytes that the longest strides need would cost a search
// of short ones more than its work; memory never written is never touched.
template <class T>
struct unzeroedallocator : probeallocator<T> {
    unzeroedallocator() = default;
    template <class U>
    constexpr unzeroedallocator(const unzeroedallocator<U> &) noexcept {}
    template <class U>
    void construct(U *at) noexcept
    {
        ::new (static_cast<void *>(at)) U;
    }
};

template <class T>
using workvector = std::vector<T, unzeroedallocator<T>>;

// ---- Sampling -------------------------------------------------------------

inline constexpr int runbytes = 64;        // bytes compared in one go
inline constexpr long long minstride = 8;
inline constexpr long long maxstride = 1 << 17;
inline constexpr int coarseruns = 64;      // runs of the quick lag profile
inline constexpr int fineruns = 1024;      // runs that each candidate stride is measured on again

// The window that holds the bytes from first up to end, or null.
const probewindow *windowholding(const probesample &sampled, long long first, long long end);

// A byte of plain text: printable ASCII, a tab or a line end.
inline bool isplaintext(unsigned char byte)
{
    return (byte >= 32 && byte < 127) || byte == '\n' || byte == '\r' || byte == '\t';
}

// The sample less the text that the input starts with, where it starts
// with a long text label: the strides are looked for in the bytes after it,
// and its first window starts where the label ends.
probesample pastleadingtext(const probesample &sampled);

// The sample from start on, where start lies in its first window with
// bytes enough after it; the sample itself where not.
probesample startingat(const probesample &sampled, long long start);

// Where the lines of text that the input starts with end (after the last
// line feed before its first byte that is not text), where there are two
// lines at least; 0 where there are not.
long long textlinesend(const probesample &sampled);

// The byte at offset, which a window must hold.
unsigned char byteat(const probesample &sampled, long long offset);

// The summed difference of runbytes bytes at a and at b. Inline, as the
// lag profiles spend most of the probe's time here, and the compiler adds
// many bytes at once.
inline unsigned sumofdifferences(const unsigned char *a, const unsigned char *b)
{
    unsigned total = 0;
    for (int k = 0; k < runbytes; k++)
        total += static_cast<unsigned>(std::abs(a[k] - b[k]));
    return total;
}

// One way of adding up, for every lag from first to last, sumofdifferences
// of each of count runs and the bytes lag on from it, into totals[lag -
// first]: the portable code, or vector code.
struct lagdifferencepath {
    const char *name;
    void (*lagdifferences)(const unsigned char *const *runs, int count, long long first, long long last,
                           unsigned long long *totals);
};

// Every path that this build can run on this processor, the portable one
// first. The lag profiles take the last, so tests can try each.
std::span<const lagdifferencepath> lagdifferencepaths();

// Up to wanted runs of runbytes spread evenly over the sample, each with
// room for reach bytes after it; returns how many.
int pickruns(const probesample &sampled, long long reach, int wanted, const unsigned char **runs);

// Keeps, of count runs, those that show detail (at most coarseruns), the
// noisy ones too where keepnoisy, and returns how many.
int busiestruns(int count, const unsigned char **runs, bool keepnoisy = false);

// Whether each of count runs (one at least) changes as much as noise from
// a byte or a pixel to the next (as busiestruns judges it).
bool allnoisy(int count, const unsigned char *const *runs);

// The mean difference of count runs' bytes from those a byte or a pixel
// on, the least of them for each run.
double meanchange(int count, const unsigned char *const *runs);

// The mean difference of two bytes drawn at random from the sample: what
// neighbours differ by where there is no picture.
double randomdifference(const probesample &sampled);

// ---- Refusals ---------------------------------------------------------------

// Text of any common encoding: ASCII, UTF-8, UTF-16, Latin-1 letters, with
// byte-order marks and terminal escape codes.
bool istext(const probesample &sampled);

// What the bytes say of their pixels, given the row stride they repeat at
// and what two random bytes of them differ by:
// three-byte pixels in rows, component rows in threes, no telling, or
// pixels of another size (then other says which).
// Where they show component rows, componentrow (if given) is how long one
// is: the stride, or a third of it. Where they show pixels in rows by how
// columns fall into classes alone, not by bytes three apart being the most
// alike, byclasses (if given) says so.
enum pixelverdict { UNSURE, PIXELROWS, COMPONENTROWS, OTHERSIZE };
pixelverdict classifypixels(const probesample &sampled, long long stride, double random, otherpixels &other,
                            long long *componentrow = nullptr, bool *byclasses = nullptr);

// Whether the bytes are grey in three-byte pixels at the given stride:
// every step between flat runs of bytes stands in one class of column
// modulo 3, where a pixel starts, and the bytes change in two classes of
// column modulo 6, as pixels of three bytes start at even and odd columns
// by turns (pixels of six bytes that change whole change in one).
bool greyinthreebytepixels(const probesample &sampled, long long stride);
bool greyrowsinthrees(const probesample &sampled, const geometry &g);
// What pixels of bytesperpixel bytes (1, 2, 4 or 6) usually are, as the
// refusal names them.
const char *pixelsizewhat(int bytesperpixel);

// What the bytes said of their pixels, for the scoring: the verdict, and
// the length of a component row where they showed (0 elsewhere).
struct pixelsseen {
    pixelverdict verdict = UNSURE;
    long long componentrow = 0;
};

// ---- Stride search -------------------------------------------------------

struct dip {
    long long lag;
    double depth;  // how far below the lags around it, as a share of theirs
};

inline constexpr int maxdips = 48;
inline constexpr int maxstrides = 4;
// Self-similar roots offered beyond them (stridesearch.cpp): the root and
// the lag its descent reached before its last divisor more alike than the
// lag it divides. At 1, with that lag left out, a triangle whose cells
// repeat half a row aside lost its row to those cells. The third place is
// for the lag its halvings that dip come down to (halvingroot).
inline constexpr int maxselfsimilar = 3;

// Whether lag is among the first count strides.
inline bool holdsstride(const dip *strides, int count, long long lag)
{
    for (int k = 0; k < count; k++)
        if (strides[k].lag == lag)
            return true;
    return false;
}

struct workspace {
    workvector<const unsigned char *> runs;
    workvector<float> lagdifference;  // one per lag
    workvector<float> belowdifference;  // per phase: how unlike the byte a row below
    workvector<float> leftdifference;   // per phase: how unlike the left neighbour of the same colour
    workvector<float> zeroshare;        // per phase: share of rows where it is zero, as is the byte below
    workvector<float> constantshare;    // per phase: share of rows where it equals the byte below
    workvector<float> flatshare;        // per phase: share of rows where it equals the byte before it
    workvector<float> scratch;
    workvector<long long> prefix;       // padding bytes before each phase
    workvector<long long> runstarts;    // phases where a run of padding starts
    workvector<double> sums;            // unlikeness summed over the start or end of the input
    workvector<std::uint16_t> tally;    // five per phase, while the phase profile is added up
};

// Lags are profiled up to this far beyond the longest stride tried.
inline constexpr long long lagmargin = 8;

// The longest stride the sample has room for: two rows of it.
long long laststrideof(const probesample &sampled);

// Storage for a search of strides up to laststride.
workspace makeworkspace(long long laststride);

// The likeliest row strides, deepest first: lags at which bytes are alike,
// each the smallest lag that explains its multiples. random: what two
// random bytes of the sample differ by (randomdifference). Returns how
// many.
int findstrides(const probesample &sampled, long long laststride, double random, workspace &work, dip *strides);

// The smallest divisor of stride (the deepest found) whose bytes are as
// alike as the stride's or more and that dips at all, however faintly,
// with the stride's depth; lag 0 where none is. A picture of fine grain on
// smooth ground (a wallpaper) is all but as alike a pixel aside as a row
// below, so its own row dips less than a stride must (a fiftieth), and a
// multiple of it, measured on other bytes, can come out deeper, while it
// is as alike as the row at best; so is one whose padding is random bytes
// a third of the row long, which hide the picture's dip. The divisor is a
// row to read, not a repeat found: flat ground alike a few pixels aside
// makes one too.
dip faintroot(const probesample &sampled, const dip &stride, workspace &work);

// A picture whose rows repeat a cell across them (a calendar's week of
// days, tiles side by side) is most alike a cell on, and the stride found
// can be the cell: read so, each row of the picture is laid out as some
// rows of one cell each, and where the cells of a row meet, the last cell
// of one row is compared with the first of the next, much less alike. The
// bytes a cell apart then differ in one stretch of a cell's length every
// row, and little elsewhere; rows of pictures of their own width show no
// such stretch. The row of cells (a multiple of cell up to
// tuning.maxcellsinrow) where they do, the fewest cells first; 0 where
// none, where the cell read as rows is wider than tall, or where its rows
// repeat themselves along them (a checkerboard's squares).
long long rowofcells(const probesample &sampled, long long cell);

// The two values that nearly all of the sample's bytes take (a picture of
// black and white cells), the lower first; false where no two values take
// tuning.twovaluedshare of them.
bool twovalues(const probesample &sampled, int &low, int &high);

// The two values of a picture of cells (twovalues), or of one behind a
// header or with its rows padded: where the bytes of other values stand
// together, away from the cells, so that tuning.twovaluedruns of the
// sample's runs hold the two values alone.
bool cellvalues(const probesample &sampled, int &low, int &high);

// Whether the sample's bytes take two values (twovalues) and fall in
// threes of one value at one place modulo 3 far more than at the others:
// grey pixels, each three bytes of one value, their edges where cells
// meet splitting threes at the other two. Component rows of grey hold each
// value once a component, and their threes look alike wherever they start.
bool greypixels(const probesample &sampled);

// A picture of black and white cells whose every row follows from the row
// above by a rule of the three cells over each (a one-dimensional cellular
// pattern, grown a row at a time) can repeat exactly two or three rows
// down, so that the stride found is that many rows. Its own row is then
// the shortest part of the stride (a third, a half) at which the three
// bytes a row up tell nearly every byte. Cells that slant can repeat a
// pixel beside their row instead (or beside some rows): there the row is
// the stride (or the part) a pixel either side where those bytes tell more
// than at it. 0 where the bytes take more than two values or show no such
// row.
long long rulerowstride(const probesample &sampled, long long stride);

// A rule of the three cells over each moves a cell at most a pixel aside a
// row, so cells that repeat some rows down (up to tuning.driftrows) repeat
// at most that many pixels aside: each stride found is then that many rows
// and at most as many pixels. Of the rows so read off the strides, the one
// at which the three bytes a row up tell the most (at least ruletold, and
// leaving untold clearly less than the stride it came from does), or 0.
long long driftedrulerow(const probesample &sampled, const dip *strides, int count);

// The stride of a picture of flat rows, whose bytes change only where rows
// start; lag 0 when the bytes show none.
dip flatrowstride(const probesample &sampled, long long laststride);

// ---- Layout fit ----------------------------------------------------------

// One layout laid over the bytes, with its own arithmetic. The period is
// the distance at which the pattern of samples and padding repeats: the
// image row of pixel-interleaved data, a component row of row-interleaved
// data.
struct layout {
    interleaving interleave;
    long long period;

    long long stride() const { return interleave == INTERPIXEL ? period : 3 * period; }
    // From a sample to the same colour of the pixel to its left.
    long long across() const { return interleave == INTERPIXEL ? 3 : 1; }
    // Bytes of one pixel in a period: three, or one sample.
    long long unit() const { return across(); }
    // From one colour of a pixel to the next.
    long long componentstep() const { return interleave == INTERPIXEL ? 1 : period; }
    // Picture bytes in a period of a picture this wide.
    long long imagebytes(long long width) const { return interleave == INTERPIXEL ? 3 * width : width; }
};

inline layout layoutof(const geometry &g)
{
    return {g.interleave, g.interleave == INTERPIXEL ? rowstride(g) : rowstride(g) / 3};
}

// How the bytes of a layout's period look over many rows.
struct phaseprofile {
    const float *below;
    const float *left;
    const float *zero;
    const float *constant;
    const float *flat;
    int rows = 0;
    float typicalbelow = 0;  // the median of below
    float typicalconstant = 0;  // the median of constant
};

// What a padding's bytes are.
enum paddingkind { NOPADDING, ZEROPADDING, CONSTANTPADDING, NOISYPADDING, COPIEDPADDING };

// One reading of a layout: where its samples lie, and the evidence.
struct layoutfit {
    geometry g;
    paddingkind padding = NOPADDING;
    long long changepoint = 0;    // where the bytes change from unlike to like the row below
    double changescore = 0;       // how clearly they do
    bool exact = false;           // the exact fit, not the reading the bytes favour
    bool paddingonevalue = false; // constant padding of one value, not a colour of three
    int paddingvalue = -1;        // that value, where the sample shows it
    bool paddingapart = false;    // constant padding or zeros unlike the picture's bytes on both sides
    bool paddingzeros = false;    // padding all zeros in nearly every row
    bool changeoverruled = false; // the picture's clear left edge outweighs where the bytes change
};

// Fits the layout to the bytes: the reading the bytes themselves favour;
// where that reading took a constant edge for picture, the reading with it
// as padding; that padding cut where a flat edge of another value meets
// it; padding of one value that stands apart from the picture elsewhere in
// the row; the padding after a standard width within a flat right edge;
// padding exactly where the bytes are the same a row below in every row
// that changes, and that cut where rows start behind no header;
// the exact fit (no padding but what whole pixels need, the header that
// the input's size leaves), and beside it the round width its padding
// may leave. Returns how many readings.
inline constexpr int maxfits = 12;
int fitlayout(const probesample &sampled, const layout &l, long long label, workspace &work, layoutfit fits[maxfits]);

// The first offset from label on that stands at phase of period: a header
// is at least as long as a text label.
inline long long firstfrom(long long label, long long phase, long long period)
{
    return phase + (std::max(0LL, label - phase) + period - 1) / period * period;
}

// The runs of zeros at the input's start (after a device header's few
// fields, where they run on long) and at its end: a header or
// trailing bytes of zeros, black bands across the picture's top or
// bottom, or both. Bytes alone do not tell where one ends and the other
// begins. Beside them, where the lines of text it starts with end
// (textlinesend), which a header of text does with them; the run of fill
// it ends with; and where the random bytes it starts with end, and those
// it ends with start.
struct zeroends {
    long long top = 0;
    long long bottom = 0;  // zeros the input ends with (with any 0xff fill after them); 0 for a stream the probe did not read to its end
    long long textlines = 0;
    long long fill = 0;  // the run of zeros or 0xff the input ends with, read as bottom is
    long long noise = 0;  // where the random bytes the input starts with end, to within a noiseblock
    long long tailnoise = LLONG_MAX;  // where the random bytes the input ends with start, to within a noiseblock
};
// Random bytes stand out from a picture's in blocks of this many: each
// differs from the bytes up to six before it by about a third of 256, where
// a picture's repeat some colour within a pixel or two.
inline constexpr long long noiseblock = 32;
// A shorter run at the input's end is no more fill than a picture's bytes
// are: four equal bytes, as findheight takes them.
inline constexpr long long minfill = 4;
zeroends findzeroends(const probesample &sampled);

// Where, to the byte, the random bytes an input ends with meet a picture
// of layout l (tailnoiseedge), within the blocks around where they were
// found to start (ends.tailnoise): random bytes lie anywhere from what the
// bytes a pixel and a row before them predict, a picture's bytes a few
// from it. And, before such random bytes, where the picture starts within
// the input's first block (headedge): a header of a byte or two, text or
// fields, lies as far from what the picture's first bytes after it
// predict, and random bytes after the picture say where its rows end to
// the byte, so that the two ends tell such a header from none. at is that
// byte (-1 where there are no such random bytes, the sample does not hold
// the bytes around them, or the picture's bytes there are of a few values
// only), and miss how much less well the bytes fit the edge at the byte
// asked about than at it, in log odds: 0 there or where the byte asked
// about lies outside those blocks.
struct noiseedge {
    long long at = -1;
    double miss = 0;
};
noiseedge headedge(const probesample &sampled, const layout &l, const zeroends &ends, long long header);
noiseedge tailnoiseedge(const probesample &sampled, const layout &l, const zeroends &ends, long long end);

// Whether g leaves black bands of about one height at the picture's top
// and bottom, each at least a row: letterboxed video and framed pictures
// have them, where the bytes alone cannot tell a band from a header or
// trailing bytes of zeros.
bool balancedbands(const geometry &g, const zeroends &ends);

// Whether g's picture starts and ends with as many rows of one value,
// zeros or 0xff, at least one and under a quarter of its rows: a
// letterbox's or a frame's bands, found in the picture wherever it starts
// (behind a header, say), which a reading that takes one band for header
// or trailing bytes leaves unpaired.
bool bandsinpicture(const probesample &sampled, const geometry &g);

// Whether the rows next to the black bands that the zeros starting and
// ending the input leave in g's picture (those of balancedbands) hold zeros
// in under tuning.bandneighbour of their picture's bytes, as a letterbox's
// picture does and a console's lines of text on its black ground do not.
bool bandsmeetpicture(const probesample &sampled, const geometry &g, const zeroends &ends);

// The bands of value (0 for black, 0xff for white) at the left and right
// of g's picture, in pixels (samples, in component rows): as many pixels
// of value at each end of its rows as most of them are, where most rows
// that are not largely of value agree exactly; -1 where they do not.
// Pillarboxed video and framed pictures have two as wide, the same in
// every row.
struct sidebands {
    long long left = -1;
    long long right = -1;
};
inline constexpr int maxbandrows = 48;
sidebands findsidebands(const probesample &sampled, const geometry &g, unsigned char value);

// Whether g leaves black bands, or white ones, as wide as each other at
// its picture's sides, each wide enough to be one (tuning.h says how
// wide).
bool balancedsides(const probesample &sampled, const geometry &g);

// fit with as much of its right black band taken for padding of zeros as
// leaves the bands balanced, where that pads the rows as a writer aligns
// them, or the bands are as wide as a pillarbox's (tuning.h); fit itself
// where neither holds.
layoutfit withsidesbalanced(const probesample &sampled, const layoutfit &fit);

// How many bytes at the end of each of g's rows (pixels in rows, at most
// maxcopied) repeat the first bytes of the row after it, in nearly every
// row and not the same bytes in all: padding that a writer filled from
// the next row of its buffer. 0 where none do.
inline constexpr long long maxcopied = 8;
long long copiedpadding(const probesample &sampled, const geometry &g);

// fit with the bytes that copiedpadding finds taken for padding, where it
// took them for picture, or marked as copied, where it took them for
// padding already; fit itself where they are not found.
layoutfit withcopiedpadding(const probesample &sampled, const layoutfit &fit);

// The header that leaves the bands of balancedbands, with as many rows as
// the input holds after it, for rows of stride bytes; -1 where there is
// none.
long long balancedheader(const zeroends &ends, long long stride, long long size);

// Whether g's picture starts with a whole row of zeros that run on from
// the input's start, with no band of one height at its bottom to pair it.
bool zerorowsontop(const geometry &g, const zeroends &ends);

// The header of zeros that takes in all the zeros at the input's start
// but part of a row, with as many rows as the input holds after it; all of
// them where they are shorter than a row but zeroheaderbytes or more (a
// header of zeros ends where they do); -1 where they are fewer.
long long zeroheader(const zeroends &ends, long long stride, long long size);

// The longest header of a block's size (a power of two, 16 bytes or more)
// that ends within the zeros at the input's start, short of their end,
// with whole rows of stride filling the input after it: a device's header
// is zeros to the end of a block, and a black top runs on from them; -1
// where there is none. Offered so, a console of the tuning files came out
// right behind its 4096 bytes, none fewer.
long long blockheader(const zeroends &ends, long long stride, long long size);

// Whether the bytes at phases from up to from + length of the period hold
// one value in each row, in nearly every row of the sample: a writer pads
// with one value, where a flat panel of a drawing has a colour of three.
bool onevalue(const probesample &sampled, const layout &l, long long from, long long length, long long header = 0);

// ---- Scoring ---------------------------------------------------------------

// Whether lag is a whole multiple of the stride found first (strides[0])
// that dips clearly less deep than it, or than a longer multiple of it
// that lag does not divide, among the count strides found.
bool shallowmultiple(const dip *strides, int count, long long lag);
// Whether the picture g reads repeats at a stride found: as alike
// (multipleshallower) a few rows down as a row down, or a part of a row
// on; there any multiple of the repeat reads it as well, and only the
// priors tell which width it has.
bool repeatingpicture(const dip *strides, int count, const geometry &g);
// Whether g's rows are a multiple of one of the count strides found and
// its header or trailing bytes whole rows of that stride.
bool leavesrowsofadivisor(const dip *strides, int count, const geometry &g);
// Whether g's pixels differ most where its rows meet, from the last pixel
// of the row above, and far less beside each other within the rows.
bool rowseamshows(const probesample &sampled, const geometry &g);

// How unlike their neighbours right and below the samples of g are, on
// average, judged at offsets with room for reach bytes after them, given
// what the bytes said of their pixels and the stride at which they repeat
// most (firstlag); -1 when nothing could be judged.
double roughness(const probesample &sampled, const geometry &g, long long reach, const pixelsseen &pixels, long long firstlag);

// Whether a writer pads a row of stride bytes (or samples) by padding to
// align it: by less than the alignment.
bool alignedpadding(long long stride, long long padding);

// Whether a header is of a size that formats write.
bool formatheadersize(long long header);

// Whether a header is one a writer puts before rows that fill the input
// exactly: none, the text label, the lines of text the input starts with
// (a PPM's or PAM's header) or a size formats write.
bool writersheader(long long header, long long label, const zeroends &ends);

// Whether the input starts with one line of text header bytes long.
bool textlineheader(const probesample &sampled, long long header);

// Where a checkerboard's squares come out square: its row's stride, the
// squares' side, whether its rows are of pixels or of components and
// whether they fill the input exactly after a writer's header.
struct checkerboard {
    long long stride = 0, side = 0;
    interleaving interleave = INTERPIXEL;
    bool fills = true;
};

// The checkerboard the input holds, stride 0 where none (checkerboard.cpp).
checkerboard findboard(const probesample &whole, const probesample &sampled, long long label, const zeroends &ends,
                       const dip *strides, int found, long long laststride, double random, workspace &work);

// A reading scored by the priors of how raw files are made, by what the
// bytes said of their pixels, and by how its header and trailing bytes
// differ from its picture, whose bytes differ by roughness. Higher is likelier; in log odds.
double priorscore(const probesample &sampled, const layoutfit &fit, const pixelsseen &pixels, const zeroends &ends,
                  double roughness);

// The standard video and display sizes, either way up, which raw frames
// often have.
struct standardsize {
    int width;
    int height;
};
extern const standardsize standardsizes[];
extern const int standardsizecount;
bool isstandardsize(int width, int height);

// The percentage that the calibration table gives for a raw score.
int calibratedconfidence(double score);

#endif
