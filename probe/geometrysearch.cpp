// Finding the geometry: the cheap refusals first (no bytes, text, noise,
// pixels of another size), then the strides at which the bytes repeat,
// each laid over the bytes in every layout that could give it, and every
// reading scored. The best come first.
#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

#include "search.h"

namespace {

// Room for every reading of every stride: the list takes them in the
// order the strides come, and a standard size's or the flat rows' stride,
// which come last, went unread where the others had filled it. At 64, the
// readings of 137 of the 5600 tuning files ran past it, and seven test
// patterns more came out right at 128 or 256, none fewer; the most any of
// them gave was 123, and this leaves twice that room.
constexpr int maxreadings = 256;

struct reading {
    layoutfit fit;
    double roughness = 0;
    double score = 0;
};

bool samegeometry(const geometry &a, const geometry &b)
{
    return a.interleave == b.interleave && a.width == b.width && a.height == b.height &&
           a.headerskip == b.headerskip && a.rowskip == b.rowskip;
}

// Whether rows that start shift bytes on move their padding within the
// period by tuning.paddingmoved of it or more, onto bytes that the fit did
// not find to be padding.
bool movespadding(const geometry &g, long long shift)
{
    const long long period = layoutof(g).period;
    const long long moved = (shift % period + period) % period;
    return static_cast<double>(std::min(moved, period - moved)) >= tuning.paddingmoved * static_cast<double>(g.rowskip);
}

// fit with its rows from header on, as many as the input holds. Where
// that moves the padding onto other bytes (movespadding), they say
// nothing of its kind.
layoutfit withheader(const layoutfit &fit, long long header, long long size)
{
    layoutfit slipped = fit;
    geometry &g = slipped.g;
    if (g.rowskip > 0 && movespadding(g, header - g.headerskip)) {
        slipped.padding = NOPADDING;
        slipped.paddingonevalue = false;
        slipped.paddingapart = false;
        slipped.paddingvalue = -1;
    }
    long long height = (size - header) / rowstride(g);
    g.headerskip = static_cast<int>(header);
    g.height = static_cast<int>(std::min<long long>(height, INT_MAX));
    g.trailing = size - header - height * rowstride(g);
    return slipped;
}

// fit with as many rows as reach the fill the input ends with, where that
// is longer than a row: the last row may end in bytes of the fill's value
// (a white ground before fill of 0xff, padding of zeros before zeros),
// which run on into the fill, while rows of the fill alone are none of the
// picture's. fit itself where the fill is shorter than a row or takes in
// the whole picture.
layoutfit uptofill(const layoutfit &fit, long long fill, long long size)
{
    layoutfit cut = fit;
    geometry &g = cut.g;
    const long long stride = rowstride(g);
    const long long before = size - fill - g.headerskip;
    if (fill < stride || before <= 0)
        return fit;
    const long long rows = (before + stride - 1) / stride;
    g.height = static_cast<int>(std::min<long long>(rows, INT_MAX));
    g.trailing = size - g.headerskip - rows * stride;
    return cut;
}

// fit with as many rows as end before the random bytes the input ends with
// (found to within a block), where its last rows reach a block or more into
// them: the rows that fill the input from its start reach a row into random
// bytes longer than a row, and the header that leaves rows ending before
// them is bytes of the picture. fit itself where no row reaches into them.
layoutfit uptonoise(const layoutfit &fit, long long tailnoise)
{
    layoutfit cut = fit;
    geometry &g = cut.g;
    const long long stride = rowstride(g);
    const long long end = g.headerskip + g.height * stride;
    const long long rows = (tailnoise + noiseblock - 1 - g.headerskip) / stride;
    if (end - tailnoise < noiseblock || rows < 1)
        return fit;
    g.trailing += (g.height - rows) * stride;
    g.height = static_cast<int>(rows);
    return cut;
}

// fit with as many rows as end where the random bytes the input ends
// with start, to the byte (tailnoiseedge), the header before them what
// those rows leave after label: a header of a byte or two before random
// bytes leaves no bytes after whole rows to show it, and the rows read
// from the input's start end a byte or two short of the random bytes.
// fit itself where the edge is not found or no row ends before it.
layoutfit beforenoiseedge(const probesample &sampled, const layoutfit &fit, const zeroends &ends, long long label)
{
    const long long edge = tailnoiseedge(sampled, layoutof(fit.g), ends, -1).at;
    const long long stride = rowstride(fit.g);
    const long long rows = (edge - label) / stride;
    if (edge < label || rows < 1 || edge - rows * stride - label >= noiseblock || rows > INT_MAX)
        return fit;
    layoutfit cut = fit;
    geometry &g = cut.g;
    g.headerskip = static_cast<int>(edge - rows * stride);
    g.height = static_cast<int>(rows);
    g.trailing = sampled.size - edge;
    return cut;
}

// The first row start at or after label: where rows of no padding start
// from the input's start, and where padded rows start a whole number of
// rows before g's header.
long long fromstart(const geometry &g, long long label, long long stride)
{
    return g.rowskip == 0 ? label : firstfrom(label, g.headerskip % stride, stride);
}

class readinglist {
public:
    void add(const layoutfit &fit)
    {
        if (count == maxreadings || fit.g.height < 2 || fit.g.headerskip < 0 || fit.g.trailing < 0 || holds(fit.g))
            return;
        readings[count++].fit = fit;
    }
    bool holds(const geometry &g) const
    {
        for (int i = 0; i < count; i++)
            if (samegeometry(readings[i].fit.g, g))
                return true;
        return false;
    }
    reading readings[maxreadings];
    int count = 0;
};

// Whether the fill an input ends with (of value fill) is unlike fit's
// padding: the last row's padding of zeros or 0xff ends the input in a run
// of its value, which is no fill after the rows but their own.
bool fillunlikepadding(const layoutfit &fit, int fill)
{
    switch (fit.padding) {
    case NOISYPADDING:
    case COPIEDPADDING:
        return true;
    case ZEROPADDING:
        return fill != 0;
    case CONSTANTPADDING:
        return fit.paddingvalue >= 0 && fit.paddingvalue != fill;
    case NOPADDING:
        break;
    }
    return fit.g.rowskip == 0;
}

// Every layout of each stride: the stride as the image row of
// pixel-interleaved data, and as one or three component rows of
// row-interleaved data. Besides each reading, its slips: rows from where the
// bytes change; all the rows the input holds, and as many as reach fill
// longer than a row that the input ends with; for padded rows in step with
// the input's size but for a row or more taken as header (in component rows,
// or for a component row or two: where the bytes do not say where the header
// ends, the rows are read from the first component row that starts after any
// label), all the rows after the header its size leaves; the header that
// leaves black bands of one height at the top and bottom; the header that
// whole rows and the fill the input ends with (zeros or 0xff, less than a
// row of it) leave, where any padding is unlike the fill; for rows of no
// padding, the rows from the input's start (or its text label) that end
// before the random bytes it ends with (uptonoise), and those that end
// where they start to the byte, behind the header they leave
// (beforenoiseedge); for rows of no padding, no header (or just the text label) where what whole rows leave
// after it is all fill: the run of zeros takes in the picture's own black
// last pixels, and the header it leaves falls short of a row by them (and
// those rows as many as reach the fill, where it is longer than a row: the
// run takes in a black right edge, and a row of fill is none of the
// picture's); for
// rows whose header the bytes put a row or more in, where the input ends in
// fill or random bytes, the rows from the input's start, or for padded rows
// from the first row start the padding leaves (a console's or an editor's
// lines of text are each as unlike the row below as a header, and the fill
// runs on into a black bottom, or the random bytes are found to within a
// block, so neither says where the last row ends); the header of zeros that
// takes in the zeros the input starts with, and the header of a block's
// size that ends within them (blockheader); the header that takes in the
// random bytes it starts with, to the row start after the block where they
// end; and the padding that leaves black bands of one width at the sides,
// behind each of those headers.
void readstrides(const probesample &sampled, long long label, const dip *strides, int stridecount,
                 long long laststride, const zeroends &ends, workspace &work, readinglist &list)
{
    const bool endsinfillornoise = !sampled.streamcut && (ends.fill >= minfill || ends.tailnoise < sampled.size);
    for (int s = 0; s < stridecount; s++) {
        long long lag = strides[s].lag;
        layout layouts[3] = {{INTERPIXEL, lag}, {INTERROW, lag}, {INTERROW, lag / 3}};
        int layoutcount = lag % 3 == 0 ? 3 : 2;
        for (int k = 0; k < layoutcount; k++) {
            if (layouts[k].period > laststride || layouts[k].period < 1)
                continue;
            layoutfit fits[maxfits];
            int fitcount = fitlayout(sampled, layouts[k], label, work, fits);
            const long long stride = layouts[k].stride();
            const long long exactheader = sampled.size % stride;
            const long long balanced = balancedheader(ends, stride, sampled.size);
            const int firstread = list.count;
            const long long zeros = zeroheader(ends, stride, sampled.size);
            const long long block = blockheader(ends, stride, sampled.size);
            const int fillvalue = ends.fill > 0 ? byteat(sampled, sampled.size - 1) : -1;
            const long long beforefill = ends.fill >= minfill && ends.fill < stride
                                             ? firstfrom(label, (sampled.size - ends.fill) % stride, stride)
                                             : -1;
            for (int f = 0; f < fitcount; f++) {
                list.add(withcopiedpadding(sampled, fits[f]));
                list.add(fits[f]);
                list.add(withsidesbalanced(sampled, fits[f]));
                if (fits[f].changepoint <= INT_MAX)
                    list.add(withheader(fits[f], fits[f].changepoint, sampled.size));
                list.add(withheader(fits[f], fits[f].g.headerskip, sampled.size));
                if (!sampled.streamcut)
                    list.add(uptofill(withheader(fits[f], fits[f].g.headerskip, sampled.size), ends.fill, sampled.size));
                if (!sampled.streamcut && ends.tailnoise < sampled.size && fits[f].g.rowskip == 0 && label <= INT_MAX)
                    list.add(uptonoise(withheader(fits[f], label, sampled.size), ends.tailnoise));
                if (!sampled.streamcut && ends.tailnoise < sampled.size && fits[f].g.rowskip == 0 && label <= INT_MAX)
                    list.add(beforenoiseedge(sampled, fits[f], ends, label));
                if (!sampled.streamcut && fits[f].g.rowskip > 0 && exactheader >= label &&
                    exactheader % layouts[k].period == fits[f].g.headerskip % layouts[k].period)
                    list.add(withheader(fits[f], exactheader, sampled.size));
                if (balanced >= label && balanced <= INT_MAX)
                    list.add(withheader(fits[f], balanced, sampled.size));
                if (beforefill >= label && beforefill <= INT_MAX && fillunlikepadding(fits[f], fillvalue))
                    list.add(withheader(fits[f], beforefill, sampled.size));
                if (!sampled.streamcut && fits[f].g.rowskip == 0 && ends.fill >= minfill && ends.textlines == 0 &&
                    label <= INT_MAX && (sampled.size - label) % stride <= ends.fill) {
                    list.add(withheader(fits[f], label, sampled.size));
                    list.add(uptofill(withheader(fits[f], label, sampled.size), ends.fill, sampled.size));
                }
                if (endsinfillornoise && std::max<long long>(fits[f].g.headerskip, fits[f].changepoint) >= stride)
                    list.add(withheader(fits[f], fromstart(fits[f].g, label, stride), sampled.size));
                if (zeros >= label && zeros <= INT_MAX)
                    list.add(withheader(fits[f], zeros, sampled.size));
                if (block >= label && block <= INT_MAX)
                    list.add(withheader(fits[f], block, sampled.size));
                const long long afternoise =
                    ends.noise >= 4 * noiseblock
                        ? firstfrom(std::max(label, ends.noise - noiseblock), fits[f].g.headerskip % stride, stride)
                        : -1;
                if (afternoise >= label && afternoise <= INT_MAX)
                    list.add(withheader(fits[f], afternoise, sampled.size));
                if (ends.textlines >= label && ends.textlines > 0 && ends.textlines <= INT_MAX)
                    list.add(withheader(fits[f], ends.textlines, sampled.size));
            }
            // Every header a fit is read behind may leave bands of unlike
            // widths at its sides, which the padding evens out.
            for (int r = firstread, read = list.count; r < read; r++)
                list.add(withsidesbalanced(sampled, list.readings[r].fit));
        }
    }
}

// The exact fits of rows of stride bytes, pixels in rows or component
// rows, whose header wanted takes: the rows a writer lays from the input's
// start to its end; with padded, the fits with the padding the bytes show
// that fill the input as exactly, too.
template <class Wanted>
void readexactfits(const probesample &sampled, long long label, long long stride, Wanted wanted, workspace &work,
                   readinglist &list, bool padded = false)
{
    for (layout l : {layout{INTERPIXEL, stride}, layout{INTERROW, stride / 3}}) {
        if (l.interleave == INTERROW && stride % 3 != 0)
            continue;
        layoutfit fits[maxfits];
        const int fitcount = fitlayout(sampled, l, label, work, fits);
        for (int f = 0; f < fitcount; f++)
            if ((fits[f].exact || (padded && fits[f].g.rowskip > 0 && fits[f].g.trailing == 0)) &&
                wanted(fits[f].g.headerskip))
                list.add(fits[f]);
    }
}

// A picture whose rows run on a slant is more alike a pixel beside its
// stride than at it, and the stride found first can be a pixel off. The
// strides a pixel either side of it are offered too, but only as rows
// exactly filling the input after no header, a text label, the lines of
// text the input starts with (a PPM's or PAM's header) or a header of a
// size formats write: a header or trailing bytes of their own choosing
// would take the sheared top or bottom rows, unlike those a row away, for
// bytes that stand apart from the picture. Rows with the padding the bytes
// show there count as filling the input too: a grey photograph is alike a
// pixel past its stride as well, and its padding, read as the exact fit's
// few bytes, leaves the rest for a flat right edge.
void readbesidestrides(const probesample &sampled, long long label, const dip *strides, int stridecount,
                       long long laststride, const zeroends &ends, workspace &work, readinglist &list)
{
    if (sampled.streamcut)
        return;
    auto headerwanted = [&](long long header) { return writersheader(header, label, ends); };
    for (long long beside : {strides[0].lag - 3, strides[0].lag + 3})
        if (beside >= minstride && beside <= laststride && !holdsstride(strides, stridecount, beside))
            readexactfits(sampled, label, beside, headerwanted, work, list, true);
}

// How many cells of stride cell a row may hold, read with the header
// short of the cell: the cells of the input's rows and of the repeat
// down the picture (a multiple of the cell found as a stride), each a
// whole number of rows. 0 where there is no such repeat.
long long cellsinarow(long long rows, long long cell, const dip *strides, int found)
{
    long long cells = 0;
    for (int k = 0; k < found; k++)
        if (strides[k].lag > cell && strides[k].lag % cell == 0)
            cells = std::gcd(cells == 0 ? rows : cells, strides[k].lag / cell);
    return cells;
}

// Whether a standard size's rows fill the input but for a header shorter
// than a row: its stride is offered (addstandardstrides), and a picture
// of cells that fills it reads as well at a multiple of the cell as long
// as the row turned on its side.
bool fillsstandardsize(long long size)
{
    for (int s = 0; s < standardsizecount; s++) {
        const long long stride = 3LL * standardsizes[s].width;
        const long long image = stride * standardsizes[s].height;
        if (image <= size && size - image < stride)
            return true;
    }
    return false;
}

// A picture that repeats across its rows (a checkerboard's squares, a
// carpet's or a fractal's deepest triangles) is as alike a cell on as a
// row down, and its row, a whole number of cells, is dropped as a
// multiple of the cell; the repeat down it (some rows of squares, a
// triangle's height) stays, a longer stride that the cell divides. Read
// at the cell, such a picture fills the input as a strip many times
// taller than wide (tuning.wideratio), which few pictures are. For each
// found stride that does, the rows that hold a whole number of its
// cells, fill the input exactly with the header short of the cell and at
// least the label, and divide the repeat down the picture (cellsinarow)
// are offered, those that leave a picture no taller or wider than
// tuning.wideratio to one, the fewest cells first, up to
// tuning.exactmultiples in all: only as that exact fit, as a writer
// would have laid the rows, after every other reading, for the
// smoothness and the priors to weigh against the cell. Not where a
// standard size fills the input (fillsstandardsize).
void readexactmultiples(const probesample &sampled, long long label, const dip *strides, int found,
                        long long laststride, workspace &work, readinglist &list)
{
    if (sampled.streamcut || fillsstandardsize(sampled.size))
        return;
    int offered = 0;
    for (int s = 0; s < found; s++) {
        const long long cell = strides[s].lag;
        const long long header = firstfrom(label, sampled.size % cell, cell);
        const long long rows = (sampled.size - header) / cell;
        if (rows <= tuning.wideratio * (cell / 3))
            continue;
        const long long cells = cellsinarow(rows, cell, strides, found);
        for (long long parts = 2; parts <= cells && parts * cell <= laststride && offered < tuning.exactmultiples;
             parts++) {
            const long long stride = parts * cell, width = stride / 3, height = rows / parts;
            if (cells % parts != 0 || height > tuning.wideratio * width || holdsstride(strides, found, stride))
                continue;
            if (width > tuning.wideratio * height)
                break;
            offered++;
            readexactfits(sampled, label, stride, [header](long long at) { return at == header; }, work, list);
        }
    }
}

// The exact fills after header of the rows of a round size, no taller or
// wider than tuning.wideratio to one (readsmallfills).
void readsmallfillsafter(const probesample &sampled, long long label, long long header, const dip *strides, int count,
                         long long laststride, workspace &work, readinglist &list)
{
    const long long image = sampled.size - header;
    for (long long stride = 3; stride <= laststride && stride <= image; stride += 3) {
        const long long width = stride / 3, height = image / stride;
        const bool round = width % tuning.smallframeside == 0 || height % tuning.smallframeside == 0;
        if (image % stride != 0 || !round || height > tuning.wideratio * width || width > tuning.wideratio * height ||
            holdsstride(strides, count, stride))
            continue;
        readexactfits(sampled, label, stride, [header](long long at) { return at == header; }, work, list);
    }
}

// A small frame has few rows for the lag profile to show its stride
// by: a picture of 16 or 24 rows makes a shallow dip, or none, and the
// stride found is some other lag that fits a few rows. A writer lays
// the rows from the input's start to its end, so each width whose rows
// fill a small input exactly from its start (or after the label) is
// offered too, only as that exact fit, after every other reading, no
// taller or wider than tuning.wideratio to one, for the smoothness and
// the priors to weigh; and only a width or height of a round size
// (tuning.smallframeside), as a small frame's is, for a small input
// has many divisors that fill it by chance. Not where a stride found
// fills the input exactly from its start or the label: that stride's
// own exact fit is there already, and the divisors only crowd it.
void readsmallfills(const probesample &sampled, long long label, const dip *strides, int count, long long laststride,
                    workspace &work, readinglist &list)
{
    if (sampled.streamcut || sampled.size > tuning.smallframe)
        return;
    for (int s = 0; s < count; s++)
        if (sampled.size % strides[s].lag == 0 || (sampled.size - label) % strides[s].lag == 0)
            return;
    readsmallfillsafter(sampled, label, 0, strides, count, laststride, work, list);
    if (label > 0)
        readsmallfillsafter(sampled, label, label, strides, count, laststride, work, list);
}

// Whether g reads the board's rows in its layout, filling the input
// exactly where the board does, padded or not: a writer pads every row
// alike, so the squares come out square at the padded row as well, and
// whether the bytes past the picture are padding or more squares is the
// padding's own evidence to say (200 x 94 padded by 168 bytes of one
// value to 256 pixels was read as 256 x 94 with that band for picture).
bool atboard(const geometry &g, const checkerboard &board)
{
    return board.stride > 0 && g.interleave == board.interleave && (g.trailing == 0 || !board.fills) &&
           rowstride(g) == board.stride;
}

// The fits of the board's rows in its layout that fill the input exactly,
// padded or not; where the board does not fill it, the readings of its
// stride as any stride found is read, headers and the bytes after the
// rows told as they are there.
void readboard(const probesample &sampled, long long label, const checkerboard &board, const zeroends &ends,
               long long laststride, workspace &work, readinglist &list)
{
    if (!board.fills) {
        const dip stride = {board.stride, 0};
        readstrides(sampled, label, &stride, 1, laststride, ends, work, list);
        return;
    }
    const layout l = board.interleave == INTERPIXEL ? layout{INTERPIXEL, board.stride} : layout{INTERROW, board.stride / 3};
    layoutfit fits[maxfits];
    const int fitcount = fitlayout(sampled, l, label, work, fits);
    for (int f = 0; f < fitcount; f++)
        if (fits[f].exact)
            list.add(fits[f]);
        else
            list.add(withheader(fits[f], sampled.size % board.stride, sampled.size));
}

// A picture whose rows are flat (a gradient from top to bottom) is alike
// at every lag of whole pixels, and no stride stands out; a file that holds
// a standard size's rows, and little else, offers its stride all the same.
// They come last, with the depth of the shallowest dip.
int addstandardstrides(const probesample &sampled, long long laststride, dip *strides, int count)
{
    if (sampled.streamcut)
        return count;
    const double depth = count > 0 ? strides[count - 1].depth : 0;
    for (int s = 0; s < standardsizecount && count < maxdips; s++) {
        long long stride = 3LL * standardsizes[s].width;
        long long image = stride * standardsizes[s].height;
        if (stride > laststride || image > sampled.size || sampled.size - image > image / 8)
            continue;
        if (!holdsstride(strides, count, stride))
            strides[count++] = {stride, depth};
    }
    return count;
}

// A frame of a standard size stood on its side holds as many bytes as the
// size the usual way up, whose stride addstandardstrides offers; read at
// that, its columns run on from row to row. So where a standard size's
// rows fill the input exactly after no header or the label, its rows on
// their side are offered too: only as that exact fit, after every other
// reading, and only where the bytes showed a stride that does not repeat
// exactly (tuning.turnedexactrepeat). A picture of flat rows (a gradient)
// shows none and a picture of cells (a checkerboard) repeats along its
// rows: either is as smooth read either way up, and the width is the
// priors' to give. Whether the reading stands is the smoothness's to say
// (dropunclearturned).
void readturnedstandards(const probesample &sampled, long long label, const dip *strides, int count, int found,
                         long long laststride, workspace &work, readinglist &list)
{
    if (sampled.streamcut || found == 0 || strides[0].depth >= tuning.turnedexactrepeat)
        return;
    for (int s = 0; s < standardsizecount; s++) {
        const long long turned = 3LL * standardsizes[s].height;
        const long long header = sampled.size - turned * standardsizes[s].width;
        if (turned <= laststride && (header == 0 || header == label) && !holdsstride(strides, count, turned))
            readexactfits(sampled, label, turned, [header](long long at) { return at == header; }, work, list);
    }
}

// The count strides with lag put first, as deep as the first was: moved
// there where held, or taken in (over the last of a full list). found,
// how many of them the bytes showed, takes it in where it was not among
// those. Returns how many strides there are.
int putfirst(dip *strides, int count, int &found, long long lag)
{
    dip *held = std::find_if(strides, strides + count, [&](const dip &d) { return d.lag == lag; });
    if (held == strides + count) {
        count = std::min(count + 1, maxdips);
        held = strides + count - 1;
        *held = {lag, strides[0].depth};
    }
    if (held - strides >= found)
        found++;
    held->depth = std::max(held->depth, strides[0].depth);
    std::rotate(strides, held, held + 1);
    return count;
}

// Component rows whose picture runs on a slant are a shade more alike a
// byte beside the stride (a pixel aside, a row below) than straight below,
// and a stride of component rows a byte off looks like one-byte pixels. So
// where the stride first found looks like one-byte pixels, the multiple of
// 3 beside it is asked too; where it shows component rows, it is put first.
pixelsseen slantedcomponentrows(const probesample &sampled, double random, dip *strides, int &count)
{
    const long long lag = strides[0].lag;
    pixelsseen seen;
    seen.verdict = OTHERSIZE;
    if (lag % 3 == 0)
        return seen;
    const long long beside = lag % 3 == 1 ? lag - 1 : lag + 1;
    otherpixels unused;
    if (beside < minstride || classifypixels(sampled, beside, random, unused, &seen.componentrow) != COMPONENTROWS)
        return seen;
    // Held already, or taken in last (over the last of a full list), with
    // the depth of the dip beside it; then turned round to the front.
    dip *held = std::find_if(strides, strides + count, [&](const dip &d) { return d.lag == beside; });
    if (held == strides + count) {
        count = std::min(count + 1, maxdips);
        held = strides + count - 1;
        *held = {beside, strides[0].depth};
    }
    std::rotate(strides, held, held + 1);
    seen.verdict = COMPONENTROWS;
    return seen;
}

// A picture of flat colour whose rows are alike some rows down (a
// fractal's, a diagram's) can dip as deep at a multiple of its row, or at
// a stride that is none, as at its row, and its bytes can look like one
// byte a pixel at such a stride. So where the first stride looks like one
// byte a pixel, the other strides the bytes showed, half as deep at
// least, are asked too; the first at which they show grey in three-byte
// pixels is put first.
pixelsseen pixelsatotherstride(const probesample &sampled, double random, dip *strides, int count, int &found)
{
    pixelsseen seen;
    seen.verdict = OTHERSIZE;
    for (int s = 1; s < found; s++) {
        if (strides[s].depth < tuning.otherstridedepth * strides[0].depth)
            continue;
        otherpixels unused;
        if (classifypixels(sampled, strides[s].lag, random, unused) == PIXELROWS &&
            greyinthreebytepixels(sampled, strides[s].lag)) {
            putfirst(strides, count, found, strides[s].lag);
            seen.verdict = PIXELROWS;
            return seen;
        }
    }
    return seen;
}

// Judges each reading that wanted takes by the readings of the list that
// twin says are its twins, in the list's order: its roughness becomes what
// judge makes of its own and each twin's.
template <class Wanted, class Twin, class Judge>
void judgebytwins(readinglist &list, Wanted wanted, Twin twin, Judge judge)
{
    for (int i = 0; i < list.count; i++) {
        reading &judged = list.readings[i];
        if (!wanted(judged))
            continue;
        for (int j = 0; j < list.count; j++)
            if (twin(judged, list.readings[j].fit.g))
                judged.roughness = judge(judged.roughness, list.readings[j].roughness);
    }
}

double smoother(double a, double b) { return std::min(a, b); }
double rougher(double a, double b) { return std::max(a, b); }

// Padding that stands apart from the picture (layoutfit.cpp), or that is
// zeros in nearly every row, is judged no rougher than the reading of the
// same rows that takes it for picture: that reading counts the padding's
// flat bytes, which make it the smoother however the picture looks, and so
// says nothing against the padding (a photograph padded with zeros to a
// pitch of 1024 pixels, 700 of them picture, would read 1024 wide; a
// console or a pattern of cells on black, whose ground runs into the
// zeros, read to the whole buffer as a picture of the buffer's width).
// Whether the flat bytes are padding or the picture's own edge is then for
// the priors to say, which hold rows unpadded likelier. Padding of another
// value that does not stand apart (a flat white edge of a drawing runs
// into it) keeps its roughness.
void judgeflatpaddingasitstwin(readinglist &list)
{
    judgebytwins(
        list, [](const reading &padded) { return padded.fit.paddingapart || padded.fit.paddingzeros; },
        [](const reading &padded, const geometry &twin) {
            const geometry &g = padded.fit.g;
            return twin.interleave == g.interleave && rowstride(twin) == rowstride(g) &&
                   twin.headerskip == g.headerskip && twin.rowskip < g.rowskip;
        },
        smoother);
}

// Where the pixel sizes said pixel rows and the bytes fall in threes of
// grey (greypixels), a reading in component rows of the same rows behind
// the same header is judged no smoother than the reading of them as
// pixels: its neighbouring samples are then the three components of one
// pixel, the same three times over, so that it comes out smooth along its
// rows for no reason of its own (a cellular pattern's cells, alike down
// and sharp across, read so at a third of their roughness across). Where
// the bytes are not grey in threes, a picture in component rows whose
// columns happened to fall into classes keeps its own smoothness.
void judgecomponentrowsaspixeltwin(const probesample &sampled, readinglist &list, const pixelsseen &pixels)
{
    if (pixels.verdict != PIXELROWS || !greypixels(sampled))
        return;
    judgebytwins(
        list, [](const reading &rows) { return rows.fit.g.interleave == INTERROW; },
        [](const reading &rows, const geometry &twin) {
            const geometry &g = rows.fit.g;
            return twin.interleave == INTERPIXEL && rowstride(twin) == rowstride(g) && twin.headerskip == g.headerskip;
        },
        rougher);
}

// Rows of pixels that follow from the row above by a rule (rulerowstride)
// are most unlike the row above where the rule turns every cell over, and
// are judged no rougher than the reading of the same bytes two or three
// rows to a row, the rows of whose repeat are alike: the rule, not a
// likeness a row down, says where their rows are. The rule is one of a
// pixel's neighbours, so it says nothing of readings in component rows;
// and the twin must leave the same padding at its rows' end, or a reading
// that takes the picture's last pixels for padding would be judged as
// smooth as the whole rows. Cells that slant a pixel a row are as alike a
// pixel beside the row as a repeat's rows, and their row is judged no
// rougher than the reading a pixel wider or narrower, its header wherever
// that one found it; where that reading has no padding and the row either
// none or padding of one value that is neither cell's (a cell pattern's
// rows hold those two only), so that a slant that takes the last pixels of
// every row for padding gains nothing by it.
void judgerulerowsastwin(const probesample &sampled, readinglist &list, long long rule)
{
    int low = -1, high = -1;
    if (rule == 0 || !cellvalues(sampled, low, high))
        return;
    judgebytwins(
        list, [rule](const reading &ruled) { return ruled.fit.g.interleave == INTERPIXEL && rowstride(ruled.fit.g) == rule; },
        [rule, low, high](const reading &ruled, const geometry &twin) {
            const geometry &g = ruled.fit.g;
            const int value = ruled.fit.paddingvalue;
            const bool apart = ruled.fit.paddingapart && value >= 0 && value != low && value != high;
            const long long stride = rowstride(twin);
            const bool repeat = twin.headerskip == g.headerskip && stride > rule && stride % rule == 0;
            const bool slant = std::llabs(stride - rule) == 3;
            return twin.interleave == g.interleave &&
                   ((repeat && twin.rowskip == g.rowskip) || (slant && twin.rowskip == 0 && (g.rowskip == 0 || apart)));
        },
        smoother);
}

// Whether g is a standard size stood on its side (taller than wide, as
// readturnedstandards offers it), unpadded, at a stride the bytes did not
// show.
bool turnedstandard(const geometry &g, const dip *strides, int found)
{
    if (g.width >= g.height || g.rowskip != 0 || holdsstride(strides, found, rowstride(g)))
        return false;
    for (int s = 0; s < standardsizecount; s++)
        if (standardsizes[s].width == g.height && standardsizes[s].height == g.width)
            return true;
    return false;
}

// A standard size stood on its side is dropped where the same size the
// usual way up, in the same layout behind the same header, is read too
// and the turned reading is not clearly the smoother
// (tuning.turnedsmoother): both take the standard size's prior, and
// where the bytes do not settle it the frame is likelier the usual way
// up, as most are.
void dropunclearturned(readinglist &list, const dip *strides, int found)
{
    auto unclear = [&](const reading &turned) {
        const geometry &g = turned.fit.g;
        for (int j = 0; j < list.count; j++) {
            const geometry &twin = list.readings[j].fit.g;
            if (twin.interleave == g.interleave && twin.width == g.height && twin.height == g.width &&
                twin.headerskip == g.headerskip && twin.rowskip == 0 &&
                turned.roughness > tuning.turnedsmoother * list.readings[j].roughness)
                return true;
        }
        return false;
    };
    int kept = 0;
    for (int i = 0; i < list.count; i++)
        if (!turnedstandard(list.readings[i].fit.g, strides, found) || !unclear(list.readings[i]))
            list.readings[kept++] = list.readings[i];
    list.count = kept;
}

// Whether the last row of g takes in, a pixel or more but under a row of
// them, the first bytes of the fill the input ends with, where neither the
// bytes a row above them nor the rest of the last row holds the fill's
// value: the fill runs on from where the picture ends, and rows moved on
// into it take the picture's first bytes for header. A picture whose own
// last pixels are the fill's value (a black ground before zeros, cells of
// two values) has that value above them or beside them too; a byte or two
// of it is a pure colour's zero component. The header must be as long as
// the bytes taken, or no reading starts that much sooner.
bool fillinlastrow(const probesample &sampled, const geometry &g, const zeroends &ends)
{
    const long long stride = rowstride(g);
    const long long taken = ends.fill - g.trailing;
    const long long from = sampled.size - ends.fill;
    const long long end = sampled.size - g.trailing;
    if (sampled.streamcut || taken < layoutof(g).unit() * 3 || taken >= stride || taken > g.headerskip)
        return false;
    const probewindow *window = windowholding(sampled, from - stride, end);
    if (window == nullptr)
        return false;
    const unsigned char *bytes = window->bytes - window->offset;
    const unsigned char value = bytes[from];
    for (long long at = from; at < end; at++)
        if (bytes[at - stride] == value)
            return false;
    for (long long at = end - stride; at < from; at++)
        if (bytes[at] == value)
            return false;
    return true;
}

// Whether the list holds the reading of the same rows that starts taken
// bytes sooner (taken no more than g's header, as fillinlastrow asks) and
// so leaves the whole fill after them.
bool holdsearliertwin(const readinglist &list, const geometry &g, long long taken)
{
    geometry twin = g;
    twin.headerskip -= static_cast<int>(taken);
    return list.holds(twin);
}

// Scores every reading, best first; false when even the best is no picture.
// Smoothness is judged on the picture's part of the sample (past any text
// label), the priors on the whole input. The first found of the strides
// the bytes showed (the others are standard sizes and the flat rows') is
// the stride found first, whose depth says how clearly the bytes repeat at
// all.
bool rankreadings(const probesample &sampled, const probesample &picture, double random, const dip *strides, int found,
                  const pixelsseen &pixels, const zeroends &ends, long long rule, const checkerboard &board,
                  long long cells, readinglist &list)
{
    const dip &first = strides[0];
    long long reach = 0;
    for (int i = 0; i < list.count; i++)
        reach = std::max(reach, rowstride(list.readings[i].fit.g));
    int judged = 0;
    // Roughness is measured against the smoothest reading of enough rows
    // and columns to say anything: a reading two pixels wide, the rest of
    // each row taken for padding, can come out smoother than any picture.
    double smoothest = 1e300, measure = -1;
    for (int i = 0; i < list.count; i++) {
        reading &r = list.readings[i];
        r.roughness = roughness(picture, r.fit.g, reach, pixels, first.lag);
        if (r.roughness >= 0)
            list.readings[judged++] = r;
    }
    list.count = judged;
    dropunclearturned(list, strides, found);
    judgecomponentrowsaspixeltwin(picture, list, pixels);
    judged = list.count;
    for (int i = 0; i < list.count; i++) {
        const reading &r = list.readings[i];
        smoothest = std::min(smoothest, r.roughness);
        if (r.fit.g.width >= tuning.fewcolumnsbelow && r.fit.g.height >= tuning.fewrowsbelow &&
            (measure < 0 || r.roughness < measure))
            measure = r.roughness;
    }
    if (measure < 0)
        measure = smoothest;
    judgeflatpaddingasitstwin(list);
    judgerulerowsastwin(sampled, list, rule);
    const double limit = first.depth >= tuning.clearrepeat ? tuning.maxroughnessrepeating : tuning.maxroughness;
    if (judged == 0 || smoothest > limit * random)
        return false;
    double best = -1e300;
    for (int i = 0; i < list.count; i++) {
        reading &r = list.readings[i];
        const double rougher = std::min(tuning.rougherfully, std::max(0.0, r.roughness / std::max(measure, 0.01) - 1));
        r.score = -tuning.smoothness * rougher + priorscore(sampled, r.fit, pixels, ends, r.roughness);
        // Rows that the bytes say are a multiple of the picture's rows.
        if (shallowmultiple(strides, found, layoutof(r.fit.g).period))
            r.score += tuning.shallowmultiple;
        // Not for the lines of text the input starts with, as the header of
        // rows that fill the rest of it: they end where their last line
        // does, whatever rows of a divisor their length makes.
        const bool textlines = ends.textlines > 0 && r.fit.g.headerskip == ends.textlines && r.fit.g.trailing == 0;
        if (leavesrowsofadivisor(strides, found, r.fit.g) && !textlines)
            r.score += tuning.divisorrowsleft;
        // Where the bytes show no stride at all (rows flat from end to end,
        // alike at every lag of whole pixels), the rows whose pixels change
        // where they meet, and hardly within them.
        if (found == 0 && rowseamshows(sampled, r.fit.g))
            r.score += tuning.rowseam;
        // The row at which a checkerboard's squares come out square
        // (findboard), in the layout whose squares they are.
        if (atboard(r.fit.g, board))
            r.score += tuning.squarechecks;
        // Rows moved on into the fill at the input's end, where the reading
        // that leaves all of it after them is offered too: the header of
        // a length no format writes is the picture's first bytes.
        const long long taken = ends.fill - r.fit.g.trailing;
        if (!formatheadersize(r.fit.g.headerskip) && fillinlastrow(sampled, r.fit.g, ends) &&
            holdsearliertwin(list, r.fit.g, taken))
            r.score += tuning.fillinlastrow;
        // The row of the cells that the stride found repeats across it
        // (rowofcells), in either layout: a row's three component rows
        // are as alike as three cells, and meet the next row's as cells
        // do, and which they are is the pixels' to say.
        if (cells > 0 && rowstride(r.fit.g) == cells)
            r.score += tuning.rowofcells;
        best = std::max(best, r.score);
    }
    // The raw score of a reading: its share of the belief among all
    // readings, less where the bytes repeat only faintly, and less where
    // the likeliest reading's picture repeats itself (tiles, a colour
    // table, a fractal), as the bytes then leave its width to the priors.
    double sum = 0;
    for (int i = 0; i < list.count; i++)
        sum += std::exp(list.readings[i].score - best);
    const reading *likeliest = std::max_element(list.readings, list.readings + list.count,
                                                [](const reading &a, const reading &b) { return a.score < b.score; });
    // The row of cells (rowofcells) is such a picture too: it repeats a
    // cell on. Not in component rows three to the row: they are as alike
    // as the rows of any picture.
    const geometry &likely = likeliest->fit.g;
    const bool components = likely.interleave == INTERROW && 3 * first.lag == cells;
    const bool repeating =
        repeatingpicture(strides, found, likely) || (cells > 0 && rowstride(likely) == cells && !components);
    double structure = std::min(1.0, first.depth / tuning.cleardip) * (repeating ? tuning.repeatingbelief : 1.0);
    for (int i = 0; i < list.count; i++) {
        geometry &g = list.readings[i].fit.g;
        g.score = structure * std::exp(list.readings[i].score - best) / sum;
        g.confidence = calibratedconfidence(g.score);
    }
    std::stable_sort(list.readings, list.readings + list.count,
                     [](const reading &a, const reading &b) { return a.score > b.score; });
    return true;
}

}  // namespace

long long laststrideof(const probesample &sampled)
{
    long long longest = 0;
    for (int w = 0; w < sampled.count; w++)
        longest = std::max(longest, sampled.windows[w].length);
    return std::min(maxstride, (longest - runbytes) / 2 - lagmargin);
}

workspace makeworkspace(long long laststride)
{
    const std::size_t lags = static_cast<std::size_t>(laststride + lagmargin + 1);
    const std::size_t phases = static_cast<std::size_t>(laststride);
    return {
        workvector<const unsigned char *>(static_cast<std::size_t>(std::max(fineruns, 8 * coarseruns))),
        workvector<float>(lags),
        workvector<float>(phases),
        workvector<float>(phases),
        workvector<float>(phases),
        workvector<float>(phases),
        workvector<float>(phases),
        workvector<float>(phases),
        workvector<long long>(2 * phases + 1),
        workvector<long long>(phases),
        workvector<double>(static_cast<std::size_t>((1 << 16) + 3 * laststride + 2)),
        workvector<std::uint16_t>(5 * phases),
    };
}

namespace {

// The search, its strides, pixel sizes and smoothness looked for in
// sampled, the layouts laid over the whole input with the header at least
// as long as label.
int search(const probesample &whole, const probesample &sampled, long long label, geometry candidates[maxcandidates],
           otherpixels &seen)
{
    double random = randomdifference(sampled);
    if (random <= 0)
        return 0;

    long long laststride = laststrideof(sampled);
    if (laststride < minstride)
        return 0;
    workspace work = makeworkspace(laststride);

    dip strides[maxdips];
    int found = findstrides(sampled, laststride, random, work, strides);
    int stridecount = addstandardstrides(sampled, laststride, strides, found);
    const dip flat = flatrowstride(sampled, laststride);
    if (flat.lag > 0 && stridecount < maxdips && !holdsstride(strides, stridecount, flat.lag))
        strides[stridecount++] = flat;
    // The row of a picture of fine grain, which a multiple of it outdipped,
    // is read too, after the strides found and not among them: flat ground
    // makes such a divisor as well, and the repeats it would show are none.
    const dip faint = found > 0 ? faintroot(sampled, strides[0], work) : dip{0, 0};
    if (faint.lag > 0 && stridecount < maxdips && !holdsstride(strides, stridecount, faint.lag))
        strides[stridecount++] = faint;
    if (stridecount == 0)
        return 0;
    zeroends ends = findzeroends(whole);
    ends.textlines = textlinesend(whole);
const checkerboard board = findboard(whole, sampled, label, ends, strides, found, laststride, random, work);
    pixelsseen pixels;
    bool byclasses = false;
    pixels.verdict = classifypixels(sampled, strides[0].lag, random, seen, &pixels.componentrow, &byclasses);
    // Grey pixels of two values show where the classes of column told
    // nothing (cells on a slant, or nearly all one value): read in
    // component rows, each three samples alike across, they look as smooth
    // as a flat picture.
    if (pixels.verdict == UNSURE && greypixels(sampled))
        pixels.verdict = PIXELROWS;
    if (pixels.verdict == OTHERSIZE && seen.bytesperpixel == 1)
        pixels = slantedcomponentrows(sampled, random, strides, stridecount);
    if (pixels.verdict == OTHERSIZE && seen.bytesperpixel == 1)
        pixels = pixelsatotherstride(sampled, random, strides, stridecount, found);
    // A checkerboard in component rows changes at every unit of 2 or 4
    // bytes, its squares a few bytes wide, as a picture of such pixels in
    // cells does; but its squares come out square at a row of three-byte
    // components, which such a picture's cells do not.
    if (pixels.verdict == OTHERSIZE && board.interleave == INTERROW && seen.bytesperpixel % 2 == 0)
        pixels.verdict = UNSURE;
    if (pixels.verdict == OTHERSIZE)
        return 0;
    // A picture that repeats across its rows (a calendar's or a table's
    // cells) is most alike at the repeat, which can be no row at all: its
    // bytes fall into classes of column there as pixels' would. Where the
    // classes alone showed pixels at a stride that holds no whole pixels,
    // as a row of pixels unpadded would, and the first multiple of it
    // found, three times as long or more (a month's seven cells, a
    // table's columns; not two rows), says otherwise, the pixels are
    // unsure.
    if (pixels.verdict == PIXELROWS && byclasses && strides[0].lag % 3 != 0)
        for (int s = 1; s < found; s++)
            if (strides[s].lag >= 3 * strides[0].lag && strides[s].lag % strides[0].lag == 0) {
                otherpixels again;
                if (classifypixels(sampled, strides[s].lag, random, again) != pixels.verdict)
                    pixels.verdict = UNSURE;
                break;
            }
    // Rows grown by a rule are put first once the pixels are judged: the
    // bytes' pixels show at the repeat, where the rows are alike, not at a
    // row whose every cell the rule may turn over.
    // Failing that, the row that the strides found are some rows of, a few
    // pixels aside.
    long long rule = found > 0 ? rulerowstride(sampled, strides[0].lag) : 0;
    if (found > 0 && rule == 0)
        rule = driftedrulerow(sampled, strides, found);
    if (rule > 0)
        stridecount = putfirst(strides, stridecount, found, rule);

    readinglist list;
    readstrides(whole, label, strides, stridecount, laststride, ends, work, list);
    readbesidestrides(whole, label, strides, stridecount, laststride, ends, work, list);
    readexactmultiples(whole, label, strides, found, laststride, work, list);
    if (board.stride > 0)
        readboard(whole, label, board, ends, laststride, work, list);
    readturnedstandards(whole, label, strides, stridecount, found, laststride, work, list);
    // Where the first stride is a cell that the picture's rows repeat
    // across, the row of those cells is read as any stride found is.
    const long long cells = found > 0 ? rowofcells(sampled, strides[0].lag) : 0;
    if (cells > 0 && cells <= laststride) {
        const dip row = {cells, strides[0].depth};
        readstrides(whole, label, &row, 1, laststride, ends, work, list);
    }
    readsmallfills(whole, label, strides, stridecount, laststride, work, list);
    if (!rankreadings(whole, sampled, random, strides, found, pixels, ends, rule, board, cells, list))
        return 0;
    // The likeliest reading in component rows whose component rows are
    // the neighbouring rows of a grey picture (greyrowsinthrees): the bytes
    // are one a pixel, its rows the component rows, and every other reading
    // of them is a guess at the same wrong thing.
    if (list.count > 0 && greyrowsinthrees(sampled, list.readings[0].fit.g)) {
        const geometry &g = list.readings[0].fit.g;
        seen.bytesperpixel = 1;
        seen.what = pixelsizewhat(1);
        seen.width = g.width + g.rowskip;
        seen.height = 3 * g.height;
        seen.headerskip = g.headerskip;
        return 0;
    }
    int kept = 0;
    for (int i = 0; i < list.count && kept < maxcandidates; i++)
        candidates[kept++] = list.readings[i].fit.g;
    // The best stride is offered with its exact fit among the lines, however
    // low the priors put it.
    const geometry &best = candidates[0];
    for (int i = kept; i < list.count; i++) {
        const layoutfit &fit = list.readings[i].fit;
        if (fit.exact && fit.g.interleave == best.interleave && rowstride(fit.g) == rowstride(best)) {
            candidates[maxcandidates - 1] = fit.g;
            break;
        }
    }
    return kept;
}

}  // namespace

int findgeometries(const probesample &whole, geometry candidates[maxcandidates], otherpixels *other)
{
    otherpixels seen;
    if (other != nullptr)
        *other = seen;
    if (whole.size == 0 || istext(whole))
        return 0;
    // Strides, pixel sizes and smoothness are looked for past a text label;
    // the layouts are laid over the whole input, the header at least as
    // long as the label.
    const probesample labelled = pastleadingtext(whole);
    const long long label = labelled.windows[0].offset;
    int found = search(whole, labelled, label, candidates, seen);
    // A long header of zeros or random bytes, next to a short picture,
    // hides its stride: alike at every lag, or unlike at every lag. Where
    // no stride, or no reading smoother than random bytes, was found with
    // it, they are looked for again in the bytes after it. Only then: a
    // picture's own black top rows hide none of its strides, and all its
    // rows judge a reading better than those below them alone.
    if (found == 0 && seen.bytesperpixel == 0) {
        const zeroends ends = findzeroends(whole);
        const long long start = std::max(ends.top, ends.noise);
        const probesample rest = startingat(labelled, start);
        if (start > label && start >= tuning.longheader && rest.windows[0].offset == start)
            found = search(whole, rest, label, candidates, seen);
    }
    if (other != nullptr)
        *other = seen;
    return found;
}
