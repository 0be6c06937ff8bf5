// The cheap refusals: text, and pixels of a size other than three bytes.
// A user who points the probe at a framebuffer dump or a 16-bit sensor
// frame must not be handed a command that converts it into a smear.
//
// Pixels show in how the difference between neighbouring bytes depends on
// where a byte stands within a row. Taken by column modulo k, the byte
// differences fall into classes: for three-byte pixels the differences
// from red to green, green to blue and blue to the next red form three
// classes of their own (even in a grey-looking photograph, whose colours
// are close but not equal), while modulo 2 or 4 every class mixes all of
// them alike. Pixels of 2, 4 or 6 bytes make classes modulo 2 or 4 differ
// instead, and where flat colours leave no classes, the distance at which
// bytes are most alike is a pixel's. One byte a pixel, row-interleaved component rows and the planes
// of planar YUV make no classes in a row at all; row-interleaved data
// makes them in the rows instead: the component rows of one image row
// follow one another in threes.
#include <algorithm>
#include <cstddef>
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "search.h"

namespace {

constexpr long long stretchbytes = 96;  // a stretch of a row: whole pixels of 1, 2, 3, 4 and 6 bytes
constexpr int maxstretches = 768;
// Fewer stretches than this say nothing of the pixels.
constexpr int minstretches = 16;
// Where an input of fewer bytes than this many stretches leaves fewer,
// stretches are taken overlapping, this far apart, so that a frame of a
// few rows is judged on all its bytes. A larger input that leaves fewer
// is flat but for a few places, which say no more for being read again.
constexpr long long smallinput = 4 * minstretches * stretchbytes;
constexpr long long overlapstep = stretchbytes / 4;
// Classes are told apart on at least this many differences that are not 0
// for each class.
constexpr long long minchanges = 40;
// Classes of rows are told apart on at least this many stretches, some ten
// for each class: on fewer, a small frame's few rows make them differ by
// chance.
constexpr int minrowstretches = 32;
// Bytes that change from the byte before them tell classes apart only
// where they stand at this many columns at least: a few vertical edges
// fall in whatever classes their columns happen to.
constexpr long long minchangecolumns = 48;
// Bytes that differ by less than this on average are flat colour.
constexpr double flatdifference = 2;
// Edges a third of a row apart are weighed against those this many bytes
// nearer and farther: beyond the few pixels over which a smooth picture's
// steps still follow one another, and an odd distance, which bytes that
// alternate in twos do not line up at.
constexpr long long edgesbeside = 7;
// UTF-16 and UTF-32 are recognised on the first bytes of a window, and on
// no fewer code units than this.
constexpr long long widetextprobe = 1 << 16;
constexpr long long minwideunits = 32;
// Text is written in this many different code units at least: a line of
// any language holds more letters than that.
constexpr int minwideletters = 12;
// A window that holds no separator or too many controls in this many units
// is no such text.
constexpr long long widetextglance = 256;

// ---- Text ---------------------------------------------------------------

// Plain text, and the form feeds and escape codes of logs and listings.
bool isasciitext(unsigned char c)
{
    return isplaintext(c) || c == '\f' || c == 0x1b;
}

// The length of a valid UTF-8 sequence of more than one byte at bytes, or 0.
int utf8sequence(const unsigned char *bytes, long long room)
{
    unsigned char lead = bytes[0];
    int length = lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
    if (length == 0 || length > room)
        return 0;
    for (int k = 1; k < length; k++)
        if ((bytes[k] & 0xc0) != 0x80)
            return 0;
    return length;
}

// Bytes of a window that text in ASCII, UTF-8 or Latin-1 would not hold,
// counted until there are more than allowed. Latin-1's letters stand one
// or two at a time among ASCII letters ("Größe"); a picture's bright bytes
// come in longer runs.
long long nontextbytes(const unsigned char *bytes, long long length, long long allowed, long long &latin1)
{
    long long outside = 0;
    for (long long k = 0; k < length && outside <= allowed;) {
        if (isasciitext(bytes[k])) {
            k++;
            continue;
        }
        int sequence = utf8sequence(bytes + k, length - k);
        if (sequence > 0) {
            k += sequence;
            continue;
        }
        long long run = 0;
        while (run < 3 && k + run < length && bytes[k + run] >= 0xa0)
            run++;
        if (run >= 1 && run <= 2 && k > 0 && k + run < length && bytes[k - 1] < 0x80 && bytes[k + run] < 0x80) {
            latin1 += run;
            k += run;
            continue;
        }
        outside++;
        k++;
    }
    return outside;
}

// Whether a UTF-16 or UTF-32 code unit is one that text holds: no control
// but tab, line feed, form feed and carriage return, no non-character, and
// in UTF-32 nothing past Unicode's last code point nor half a surrogate
// pair. A dark picture read as code units is full of controls.
bool istextunit(unsigned long unit, int width)
{
    if (unit < 0x20)
        return unit == '\t' || unit == '\n' || unit == '\f' || unit == '\r';
    if ((unit >= 0x7f && unit <= 0x9f) || unit == 0xfffe || unit == 0xffff)
        return false;
    return width == 2 || (unit <= 0x10ffff && (unit < 0xd800 || unit > 0xdfff));
}

// Whether a code unit parts words or sentences: a space, tab or line feed,
// or the ideographic comma and full stop of scripts written without
// spaces. Not the full-width punctuation: 0xff01 and its kin are also an
// opaque alpha byte beside a dark one.
bool isseparatorunit(unsigned long unit)
{
    return unit == ' ' || unit == '\t' || unit == '\n' || unit == 0x3001 || unit == 0x3002;
}

// Text in UTF-16 or UTF-32 of any script, in either byte order, from
// whichever byte of a code unit the window starts on: code units that text
// holds, of many letters, parted into words or sentences. Noise and
// pictures read as code units hold controls, and separators about once in
// 20000; a picture of two flat colours (a checkerboard) can read as a few
// code units of some script, one of them a separator, over and over.
bool iswidetext(const unsigned char *bytes, long long length)
{
    length = std::min(length, widetextprobe);
    for (int width : {2, 4})
        for (int bigendian = 0; bigendian < 2; bigendian++)
            for (int phase = 0; phase < width; phase++) {
                long long units = 0, outside = 0, separators = 0;
                unsigned long letters[minwideletters];
                int lettercount = 0;
                bool failed = false;
                for (long long k = phase; k + width <= length && !failed; k += width) {
                    unsigned long unit = 0;
                    for (int b = 0; b < width; b++)
                        unit |= static_cast<unsigned long>(bytes[k + b]) << (8 * (bigendian ? width - 1 - b : b));
                    units++;
                    outside += istextunit(unit, width) ? 0 : 1;
                    separators += isseparatorunit(unit) ? 1 : 0;
                    if (lettercount < minwideletters && std::find(letters, letters + lettercount, unit) == letters + lettercount)
                        letters[lettercount++] = unit;
                    // Most windows are plainly no such text by their first
                    // units: stop there, as reading every way is slow.
                    failed = units == widetextglance && (separators == 0 || outside * 100 > units);
                }
                if (!failed && units >= minwideunits && outside * 100 <= units && separators * tuning.unitsperseparator >= units &&
                    lettercount == minwideletters)
                    return true;
            }
    return false;
}

}  // namespace

bool istext(const probesample &sampled)
{
    long long total = 0, outside = 0, latin1 = 0, lines = 0, spaces = 0;
    for (int w = 0; w < sampled.count; w++) {
        const unsigned char *bytes = sampled.windows[w].bytes;
        long long length = sampled.windows[w].length;
        // UTF-8's byte-order mark is no text of its own.
        if (w == 0 && length >= 3 && std::memcmp(bytes, "\xef\xbb\xbf", 3) == 0) {
            bytes += 3;
            length -= 3;
        }
        if (iswidetext(bytes, length))
            continue;
        long long allowed = static_cast<long long>(tuning.nontextshare * static_cast<double>(length));
        total += length;
        outside += nontextbytes(bytes, length, allowed, latin1);
        if (outside > allowed)
            return false;
        for (long long k = 0; k < length; k++) {
            lines += bytes[k] == '\n' ? 1 : 0;
            spaces += bytes[k] == ' ' ? 1 : 0;
        }
    }
    if (total == 0)
        return sampled.count > 0;
    // Text breaks into lines or words; a dim picture whose bytes all fall
    // in the printable range seldom holds line feeds, nor spaces enough.
    bool broken = lines * tuning.bytesperline >= total || spaces * tuning.bytesperspace >= total;
    return outside <= static_cast<long long>(tuning.nontextshare * static_cast<double>(total)) && static_cast<double>(latin1) <= tuning.latin1share * static_cast<double>(total) &&
           broken;
}

namespace {

// ---- Pixel size -----------------------------------------------------------

// Per class (column modulo k): sum over count is the class's typical
// difference between a byte and the byte lag before it. Beside it, how
// often a byte equals the byte k before it, and the last byte seen.
struct classsums {
    double sum[8] = {};
    double count[8] = {};
    long long same[8] = {};  // bytes equal to the byte k before them
    long long samecount[8] = {};
    long long changes = 0;   // differences that were not 0
    unsigned char last[8] = {};
};

// How far apart the classes' means lie, as a share of their mean.
double spreadof(const classsums &c, int k)
{
    // Where only the odd edge differs (flat colours), where those few fall
    // says nothing of the pixels.
    if (c.changes < minchanges * k)
        return 0;
    double low = 1e300, high = 0, total = 0, count = 0;
    for (int j = 0; j < k; j++) {
        if (c.count[j] == 0)
            return 0;
        double mean = c.sum[j] / c.count[j];
        low = std::min(low, mean);
        high = std::max(high, mean);
        total += c.sum[j];
        count += c.count[j];
    }
    // Means of a difference or two are flat colour: no classes to speak of.
    double mean = std::max(total / count, flatdifference);
    return (high - low) / mean;
}

double worstof(const classsums &c, int k)
{
    double high = 0;
    for (int j = 0; j < k; j++)
        if (c.count[j] > 0)
            high = std::max(high, c.sum[j] / c.count[j]);
    return high;
}

// Stretches of rows that show detail, neither flat nor noise, at least
// step bytes apart.
int pickstretches(const probesample &sampled, long long step, long long *offsets)
{
    long long usable = 0;
    for (int w = 0; w < sampled.count; w++)
        usable += std::max(0LL, sampled.windows[w].length - stretchbytes - 8);
    if (usable <= 0)
        return 0;
    step = std::max(step, usable / maxstretches);
    int count = 0;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        for (long long at = 8; at + stretchbytes < window.length && count < maxstretches; at += step) {
            // Some distance up to 6 bytes makes the stretch alike, as
            // neighbouring pixels of any size are; but not every distance,
            // as in a flat stretch.
            long long alike = LLONG_MAX, unlike = 0;
            for (long long lag = 1; lag <= 6; lag++) {
                long long change = 0;
                for (long long k = 0; k < stretchbytes; k++)
                    change += std::abs(window.bytes[at + k] - window.bytes[at + k - lag]);
                alike = std::min(alike, change);
                unlike = std::max(unlike, change);
            }
            if (unlike >= stretchbytes && alike < tuning.noisyrun * stretchbytes)
                offsets[count++] = window.offset + at;
        }
    }
    return count;
}

// The stretches of detail the pixels are judged on, at offsets; returns
// how many. A small input is taken in overlapping stretches where too few
// lie apart.
int stretchesof(const probesample &sampled, long long *offsets)
{
    int count = pickstretches(sampled, stretchbytes, offsets);
    if (count < minstretches && sampled.size < smallinput)
        count = pickstretches(sampled, overlapstep, offsets);
    return count;
}

// Hands visit every byte of the stretches at offsets (whose window holds
// before bytes ahead of each), with its column in a row stride and that
// column's class modulo k.
template <class visitor>
void eachstretchbyte(const probesample &sampled, const long long *offsets, int count, long long before, long long stride,
                     int k, visitor visit)
{
    for (int s = 0; s < count; s++) {
        const probewindow *window = windowholding(sampled, offsets[s] - before, offsets[s] + stretchbytes);
        if (window == nullptr)
            continue;
        for (long long i = 0; i < stretchbytes; i++) {
            long long offset = offsets[s] + i;
            std::size_t column = static_cast<std::size_t>(offset % stride);
            visit(window->bytes + (offset - window->offset), column, static_cast<int>(column % static_cast<std::size_t>(k)));
        }
    }
}

// Adds up the classes of column modulo k (columns counted from the start of
// a row stride) for the difference to the byte lag before.
classsums addclasses(const probesample &sampled, const long long *offsets, int count, long long stride, int k,
                     long long lag)
{
    // Each class's typical columns (the middle half), not all: a picture's
    // vertical edges (bars, the seams of component rows) stand at a few
    // columns in every row, while every column of its class shows how its
    // pixels are made.
    probevector<float> columnsum(static_cast<std::size_t>(stride), 0.0f);
    probevector<unsigned short> columncount(static_cast<std::size_t>(stride), 0);
    classsums c;
    eachstretchbyte(sampled, offsets, count, std::max(8LL, lag), stride, k,
                    [&](const unsigned char *here, std::size_t column, int j) {
                        int difference = std::abs(here[0] - here[-lag]);
                        columnsum[column] += static_cast<float>(std::min(difference, tuning.maxdifference));
                        columncount[column] = static_cast<unsigned short>(std::min(columncount[column] + 1, 65535));
                        c.changes += difference != 0 ? 1 : 0;
                        c.same[j] += here[0] == here[-k] ? 1 : 0;
                        c.samecount[j]++;
                        c.last[j] = here[0];
                    });
    probevector<float> columns;
    for (int j = 0; j < k; j++) {
        columns.clear();
        for (std::size_t column = static_cast<std::size_t>(j); column < columnsum.size(); column += static_cast<std::size_t>(k))
            if (columncount[column] > 0)
                columns.push_back(columnsum[column] / columncount[column]);
        if (columns.empty())
            continue;
        // The mean of the middle half of the columns.
        std::sort(columns.begin(), columns.end());
        std::size_t first = columns.size() / 4, end = columns.size() - columns.size() / 4;
        for (std::size_t column = first; column < end; column++)
            c.sum[j] += columns[column];
        c.count[j] = static_cast<double>(end - first);
    }
    return c;
}

// How many bytes of each class of column modulo k differ from the byte
// before them, and how many there are; returns at how many columns the
// bytes that differ stand.
long long changecounts(const probesample &sampled, const long long *offsets, int count, long long stride, int k,
                       long long changes[8], long long bytes[8])
{
    probevector<unsigned char> changed(static_cast<std::size_t>(stride), 0);
    long long columns = 0;
    eachstretchbyte(sampled, offsets, count, 1, stride, k, [&](const unsigned char *here, std::size_t column, int j) {
        bytes[j]++;
        if (here[0] == here[-1])
            return;
        changes[j]++;
        columns += changed[column] == 0 ? 1 : 0;
        changed[column] = 1;
    });
    return columns;
}

// Whether the bytes that differ from the byte before them stand in one
// class of column modulo 6, the others holding next to none: pixels of six
// bytes (16-bit RGB filled from 8 bits) that change whole where a pixel
// starts. Three-byte pixels that change so do it in two classes, as their
// pixels start at even and odd columns by turns.
bool changesinonesixth(const probesample &sampled, const long long *offsets, int count, long long stride)
{
    long long changes[8] = {}, bytes[8] = {};
    changecounts(sampled, offsets, count, stride, 6, changes, bytes);
    std::sort(changes, changes + 6);
    return changes[5] >= minchanges && static_cast<double>(changes[4]) <= tuning.othersixthchanges * static_cast<double>(changes[5]);
}

// Whether every byte that differs from the byte before it stands in one
// class of column modulo 3, on changes enough and at columns enough to
// say: grey stored as three-byte pixels, whose three equal bytes change
// together where a pixel starts. A console's few glyphs on a flat ground
// change at too few columns for the classes' shares to say more, but
// nowhere within a pixel; a picture of one byte a pixel changes at any
// column, and a grey frame's few vertical edges (bars) seldom all in one
// class, the others left without a change.
bool changesinoneclass(const probesample &sampled, const long long *offsets, int count, long long stride)
{
    long long changes[8] = {}, bytes[8] = {};
    const long long columns = changecounts(sampled, offsets, count, stride, 3, changes, bytes);
    std::sort(changes, changes + 3);
    return columns >= tuning.oneclasscolumns && changes[2] >= minchanges && changes[1] == 0;
}

// The share of the bytes of each class of column modulo k that differ from
// the byte before them at all; false where those bytes stand at too few
// columns to say.
bool changeshares(const probesample &sampled, const long long *offsets, int count, long long stride, int k,
                  double shares[8])
{
    long long changes[8] = {}, bytes[8] = {};
    if (changecounts(sampled, offsets, count, stride, k, changes, bytes) < minchangecolumns)
        return false;
    for (int j = 0; j < k; j++) {
        if (bytes[j] == 0)
            return false;
        shares[j] = static_cast<double>(changes[j]) / static_cast<double>(bytes[j]);
    }
    return true;
}

// How far apart the classes of column modulo k lie in their share of bytes
// that differ from the byte before them at all, as spreadof measures it; 0
// where those bytes stand at too few columns to say.
double changespread(const probesample &sampled, const long long *offsets, int count, long long stride, int k)
{
    double shares[8];
    if (!changeshares(sampled, offsets, count, stride, k, shares))
        return 0;
    double low = 1e300, high = 0, total = 0;
    for (int j = 0; j < k; j++) {
        low = std::min(low, shares[j]);
        high = std::max(high, shares[j]);
        total += shares[j];
    }
    return total > 0 ? (high - low) / (total / k) : 0;
}

// Whether the bytes change from the byte before them mostly in one class
// of column modulo k, and now and then in the others: 8-bit samples whose
// edges fall on every k-th column but where the picture's finer detail
// lies, as the colours of video decoded from 4:2:0 frames do in component
// rows, whose chroma changes every second pixel and luma at any. The bytes
// of a pixel of k bytes differ from one another (its colours, or the two
// halves of a sample) and change from pixel to pixel in every class alike,
// or, for 16-bit samples filled from 8 bits, never within a pixel.
bool edgesonkthcolumns(const probesample &sampled, const long long *offsets, int count, long long stride, int k)
{
    double shares[8];
    if (!changeshares(sampled, offsets, count, stride, k, shares))
        return false;
    std::sort(shares, shares + k);
    const double high = shares[k - 1], next = shares[k - 2];
    return next <= tuning.otherclasschanges * high && next >= tuning.rareclasschanges * high;
}

// The mean difference of the bytes lag apart (lag below 0: the byte that
// far before), over the stretches.
double lagdifference(const probesample &sampled, const long long *offsets, int count, long long lag)
{
    double total = 0, summed = 0;
    for (int s = 0; s < count; s++) {
        const probewindow *window =
            windowholding(sampled, offsets[s] + std::min(0LL, lag), offsets[s] + stretchbytes + std::max(0LL, lag));
        if (window == nullptr)
            continue;
        const unsigned char *here = window->bytes + (offsets[s] - window->offset);
        for (long long i = 0; i < stretchbytes; i++)
            total += std::min(std::abs(here[i] - here[i + lag]), tuning.maxdifference);
        summed += stretchbytes;
    }
    return summed > 0 ? total / summed : 1e300;
}

// Whether lag is alike beyond the lags beside it.
bool dipsat(const probesample &sampled, const long long *offsets, int count, long long lag)
{
    double here = lagdifference(sampled, offsets, count, lag);
    for (long long d = 1; d <= 3; d++)
        if (lag - d < 1 || here >= tuning.dipmargin * lagdifference(sampled, offsets, count, lag - d) ||
            here >= tuning.dipmargin * lagdifference(sampled, offsets, count, lag + d))
            return false;
    return true;
}

// Whether a row of stride bytes breaks into three: where a component row
// ends and the next begins, the bytes jump as they do where an image row
// ends, and a row of one byte a pixel jumps only there.
bool seamsinthirds(const probesample &sampled, long long stride, probevector<float> &seams)
{
    constexpr int rows = 64;
    seams.assign(static_cast<std::size_t>(stride), 0.0f);
    int added = 0;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        long long step = std::max(stride, (window.length / rows) / stride * stride);
        for (long long at = stride - window.offset % stride; at + stride <= window.length && added < rows * sampled.count;
             at += step, added++)
            for (long long c = 0; c < stride; c++)
                seams[static_cast<std::size_t>(c)] +=
                    static_cast<float>(std::abs(window.bytes[at + c] - window.bytes[at + c - 1]));
    }
    if (added < 4)
        return false;
    probevector<float> sorted(seams);
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(stride / 2), sorted.end());
    float typical = sorted[static_cast<std::size_t>(stride / 2)];
    long long strongest = std::max_element(seams.begin(), seams.end()) - seams.begin();
    auto seamabove = [&](long long c, float mark) {
        for (long long d = -1; d <= 1; d++)
            if (seams[static_cast<std::size_t>((c + d + stride) % stride)] > mark)
                return true;
        return false;
    };
    const float seen = static_cast<float>(added);
    auto seam = [&](long long c) { return seamabove(c, 2 * typical + tuning.seamjump * seen); };
    // Two components of a flat picture alike (the green and blue of a sky)
    // leave no seam between their rows, but the other two seams are then
    // jumps between flat colours: far above the typical jump, and as large
    // as components of a colour differ.
    auto clearseam = [&](long long c) {
        return seamabove(c, std::max(tuning.clearseamtypical * typical, tuning.clearseamjump * seen));
    };
    if (seam(strongest) && seam(strongest + stride / 3) && seam(strongest + 2 * stride / 3))
        return true;
    return clearseam(strongest) && (clearseam(strongest + stride / 3) || clearseam(strongest + 2 * stride / 3));
}

// Which columns of rows stride bytes long (counted from the input's start)
// hold a byte other than 0 in some row of up to 64 a window; how many rows
// were seen, in rows.
probevector<unsigned char> litcolumns(const probesample &sampled, long long stride, int &rows)
{
    constexpr int perwindow = 64;
    probevector<unsigned char> lit(static_cast<std::size_t>(stride), 0);
    rows = 0;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        long long step = std::max(stride, (window.length / perwindow) / stride * stride);
        for (long long at = (stride - window.offset % stride) % stride;
             at + stride <= window.length && rows < perwindow * sampled.count; at += step, rows++)
            for (long long c = 0; c < stride; c++)
                lit[static_cast<std::size_t>((window.offset + at + c) % stride)] |= window.bytes[at + c] != 0 ? 1 : 0;
    }
    return lit;
}

// Whether each third of a row of stride bytes ends in the same few bytes
// of 0 in every row: component rows each padded with zeros to the
// alignment their writer keeps. Seams need not show there (a dark
// picture's component rows meet the zeros with hardly a jump), but
// padding does not come in threes otherwise: a row of one byte a pixel, or
// of pixels of any size, is padded once, at its end. The zeros stand
// between bytes that are not 0 in some row, in two thirds at least; a
// component that is 0 over the end of its row (the green of a dark blue)
// runs into the third's.
bool paddedthirds(const probesample &sampled, long long stride)
{
    const long long third = stride / 3;
    if (stride % 3 != 0 || third <= 2 * tuning.maxcomponentpadding)
        return false;
    int rows = 0;
    const probevector<unsigned char> lit = litcolumns(sampled, stride, rows);
    if (rows < tuning.minpaddedrows)
        return false;
    auto litat = [&](long long c) { return lit[static_cast<std::size_t>(((c % stride) + stride) % stride)] != 0; };
    auto zerosat = [&](long long start, long long length) {
        for (long long c = start; c < start + length; c++)
            if (litat(c))
                return false;
        return true;
    };
    for (long long start = 0; start < stride; start++) {
        if (litat(start) || !litat(start - 1))
            continue;
        long long length = 1;
        while (length <= tuning.maxcomponentpadding && !litat(start + length))
            length++;
        if (length > tuning.maxcomponentpadding)
            continue;
        int clean = 0;
        bool zeros = true;
        for (long long at : {start, start + third, start + 2 * third}) {
            zeros = zeros && zerosat(at, length);
            clean += litat(at - 1) && litat(at + length) ? 1 : 0;
        }
        if (zeros && clean >= 2)
            return true;
    }
    return false;
}

// Whether bytes a third of a row apart are more alike than those up to
// three bytes nearer or farther, each byte nearer more alike, and yet less
// alike than those a row apart: the same pixel in the next component row,
// in a picture whose colours are too unlike for a deep dip there (a
// saturated photograph), where a smooth picture of one byte a pixel rises
// or falls evenly, and one whose rows are a third of the stride dips
// deeper than a row apart. Chance seldom makes that shape, so it is taken
// in a frame of a few rows too; but on a plateau, where bytes that far
// apart are unrelated, it makes one a few thousandths deep now and then,
// so the valley must be deeper than that.
bool valleyatthird(const probesample &sampled, const long long *offsets, int count, long long stride)
{
    const long long third = stride / 3;
    if (stride % 3 != 0 || third <= 3)
        return false;
    double levels[7];
    for (long long d = -3; d <= 3; d++)
        levels[d + 3] = lagdifference(sampled, offsets, count, third + d);
    for (int d = 0; d < 3; d++)
        if (levels[d] <= levels[d + 1] || levels[6 - d] <= levels[5 - d])
            return false;
    const double aside = std::min(levels[0], levels[6]);
    return levels[3] < tuning.valleydepth * aside && levels[3] > lagdifference(sampled, offsets, count, stride);
}

// How unlike the steps from byte to byte of many stretches are to those a
// lag on: where edges lie at the same places, their steps match, whatever
// the bytes' own levels.
double stepdifference(const probesample &sampled, const long long *offsets, int count, long long lag)
{
    double total = 0, summed = 0;
    for (int s = 0; s < count; s++) {
        const probewindow *window = windowholding(sampled, offsets[s], offsets[s] + stretchbytes + lag + 1);
        if (window == nullptr)
            continue;
        const unsigned char *here = window->bytes + (offsets[s] - window->offset);
        for (long long i = 0; i < stretchbytes; i++)
            total += std::abs((here[i + 1] - here[i]) - (here[i + lag + 1] - here[i + lag]));
        summed += stretchbytes;
    }
    return summed > 0 ? total / summed : 0;
}

// Whether the steps from byte to byte lag apart differ far less than those
// at the lags beside it, which differ by beside at the least: edges that
// line up there, where bytes beside them are not flat.
bool linesupbetter(const probesample &sampled, const long long *offsets, int count, long long lag, double beside)
{
    return beside >= flatdifference && stepdifference(sampled, offsets, count, lag) < tuning.edgesalike * beside;
}

// Whether a picture's edges line up a third of a row apart, far better
// than a few bytes nearer or farther: the same pixels in the next
// component row, whose colours may differ by any amount (a saturated
// photograph's do) but whose edges are the picture's. In a picture of one
// byte a pixel, bytes a third of a row apart are as unrelated as those
// beside them. Bytes that alternate in twos (the chroma plane of NV12,
// pixels of 2 or 4 bytes) line their steps up at every even distance far
// better than at the odd ones: there the bytes beside are taken an even
// distance aside, as the third itself is even where it lines up so. (Far
// better as edgesalike has it: on the tuning files the chroma planes of
// three photographs in NV12 lined up 0.67 to 0.79 times as unlike at an
// even distance as at an odd one; a video test pattern in component rows,
// 0.96.)
bool edgesatthird(const probesample &sampled, const long long *offsets, int count, long long stride)
{
    const long long third = stride / 3;
    if (stride % 3 != 0 || third <= 2 * edgesbeside)
        return false;
    auto aside = [&](long long d) {
        return std::min(stepdifference(sampled, offsets, count, third - d), stepdifference(sampled, offsets, count, third + d));
    };
    const double odd = aside(edgesbeside), even = aside(edgesbeside + 1);
    const double beside = even < tuning.edgesalike * odd ? even : odd;
    return linesupbetter(sampled, offsets, count, third, beside);
}

// Whether bytes that look like pixels of an even size (2, 4 or 6) are 8-bit
// samples in component rows whose edges all fall on every size-th column,
// as test bars decoded from 4:2:0 video do: the row breaks into three at
// seams, bytes a third of a row apart dip, and edges a third of a row apart
// line up far better than a pixel or a few of that size nearer or farther.
// Pixels of an even size line up their own edges as well a whole pixel
// aside, where each byte meets the same kind of byte again; the edges of
// component rows are the picture's, which lies otherwise a few pixels on.
bool evenedgesatthird(const probesample &sampled, const long long *offsets, int count, long long stride, int size)
{
    const long long third = stride / 3;
    const long long aside = tuning.evenpixelsaside * size;
    if (stride % 3 != 0 || third <= aside)
        return false;
    probevector<float> seams;
    if (!seamsinthirds(sampled, stride, seams) || !valleyatthird(sampled, offsets, count, stride))
        return false;
    double beside = 1e300;
    for (long long d = size; d <= aside; d += size)
        beside = std::min({beside, stepdifference(sampled, offsets, count, third - d),
                           stepdifference(sampled, offsets, count, third + d)});
    return linesupbetter(sampled, offsets, count, third, beside);
}

constexpr int stepsflat = 3;

// Whether bytes step at i from one flat run to another, stepsflat bytes
// each side.
bool flatstepat(const unsigned char *bytes, long long i)
{
    bool step = bytes[i] != bytes[i - 1];
    for (int d = 1; d < stepsflat && step; d++)
        step = bytes[i - 1 - d] == bytes[i - 1] && bytes[i + d] == bytes[i];
    return step;
}

// Steps from one flat run of bytes to another, each run stepsflat bytes
// long at least, counted by column modulo 3: the edges of flat colour. A
// picture of one byte a pixel steps at any column, so in every class
// alike; grey stored as three-byte pixels steps only where a pixel starts,
// and colours of three bytes seldom leave three equal bytes on either side
// of a step within a pixel.
void flatsteps(const probesample &sampled, const long long *offsets, int count, long long stride, long long steps[3])
{
    for (int s = 0; s < count; s++) {
        const probewindow *window = windowholding(sampled, offsets[s] - stepsflat, offsets[s] + stretchbytes);
        if (window == nullptr)
            continue;
        const unsigned char *bytes = window->bytes + (offsets[s] - window->offset);
        for (long long i = 0; i + stepsflat <= stretchbytes; i++)
            steps[(offsets[s] + i) % stride % 3] += flatstepat(bytes, i) ? 1 : 0;
    }
}

// Whether the edges of flat colour fall in every class of column modulo 3
// alike, on steps enough to say: one byte a pixel, however few edges a
// picture of bars puts in a row, where the classes of the bytes' levels
// follow the columns those edges happen to stand at.
bool stepsfallevenly(const probesample &sampled, const long long *offsets, int count, long long stride)
{
    long long steps[3] = {};
    flatsteps(sampled, offsets, count, stride, steps);
    const long long fewest = std::min({steps[0], steps[1], steps[2]}), most = std::max({steps[0], steps[1], steps[2]});
    return steps[0] + steps[1] + steps[2] >= tuning.minflatsteps &&
           static_cast<double>(fewest) >= tuning.evensteps * static_cast<double>(most);
}

// Whether the steps between flat runs, on steps enough to say, seldom meet
// a change a third of a row on or back (a byte aside at most): rows of one
// byte a pixel whose thirds are only further columns of the picture. The
// three component rows of an image row are planes of one picture, and
// where one steps between flat colours another steps there too, but where
// the colours either side share it; a grey frame of bars a third of a row
// apart meets its own bars' edges only where their widths happen to fall.
bool flatstepsstray(const probesample &sampled, const long long *offsets, int count, long long stride)
{
    const long long third = stride / 3;
    long long steps = 0, met = 0;
    for (int s = 0; s < count; s++) {
        const probewindow *window =
            windowholding(sampled, offsets[s] - third - stepsflat, offsets[s] + stretchbytes + third + 1);
        if (window == nullptr)
            continue;
        const unsigned char *bytes = window->bytes + (offsets[s] - window->offset);
        for (long long i = 0; i + stepsflat <= stretchbytes; i++) {
            if (!flatstepat(bytes, i))
                continue;
            steps++;
            bool changes = false;
            for (long long at : {i - third, i + third})
                for (long long d = -1; d <= 1; d++)
                    changes = changes || bytes[at + d] != bytes[at + d - 1];
            met += changes ? 1 : 0;
        }
    }
    return steps >= tuning.minflatsteps && static_cast<double>(met) < tuning.strayflatsteps * static_cast<double>(steps);
}

// Whether the bytes step up or down by the same amount, byte after byte,
// at a share of their changes that makes them ramps: a gradient of one
// byte a pixel. Three-byte pixels ramp so only where each component of a
// pixel steps from the one before it by the amount its pixel steps from
// the last, as grey never does (two of its three steps are none).
bool evenramps(const probesample &sampled, const long long *offsets, int count)
{
    constexpr int rampsteps = 4;  // steps alike, each within a level of the first
    constexpr int rampstep = 2;   // the least step: not the noise of a flat run
    long long ramps = 0, changes = 0;
    for (int s = 0; s < count; s++) {
        const probewindow *window = windowholding(sampled, offsets[s], offsets[s] + stretchbytes);
        if (window == nullptr)
            continue;
        const unsigned char *bytes = window->bytes + (offsets[s] - window->offset);
        for (long long i = 0; i + rampsteps < stretchbytes; i++) {
            const int first = bytes[i + 1] - bytes[i];
            changes += first != 0 ? 1 : 0;
            bool ramp = std::abs(first) >= rampstep;
            for (int k = 1; k < rampsteps && ramp; k++)
                ramp = std::abs(bytes[i + k + 1] - bytes[i + k] - first) <= 1;
            ramps += ramp ? 1 : 0;
        }
    }
    return changes > 0 && static_cast<double>(ramps) >= tuning.rampshare * static_cast<double>(changes);
}

// The stretch at offset moved to the first of the three rows period bytes
// long that its own falls among (rows counted from the input's start in
// threes), where the sample holds those rows and the row below them:
// its bytes (and where it starts, in *at), nullptr where the sample does
// not.
const unsigned char *stretchinthreerows(const probesample &sampled, long long offset, long long period,
                                        long long *at = nullptr)
{
    const long long first = offset - offset % (3 * period) + offset % period;
    if (at != nullptr)
        *at = first;
    const probewindow *window = windowholding(sampled, first, first + 3 * period + stretchbytes);
    return window == nullptr ? nullptr : window->bytes + (first - window->offset);
}

// Whether the stretch at here differs from the row below, on its first
// compared bytes.
bool differsbelow(const unsigned char *here, long long stride, long long compared)
{
    return std::memcmp(here, here + stride, static_cast<std::size_t>(compared)) != 0;
}

// How many of the rows period bytes long that the stretches reach into
// (each stretch, and the two rows below it) differ from the row below.
long long rowsthatdiffer(const probesample &sampled, const long long *offsets, int count, long long period)
{
    probevector<long long> rows;
    for (int s = 0; s < count; s++) {
        long long first = 0;
        const unsigned char *start = stretchinthreerows(sampled, offsets[s], period, &first);
        if (start == nullptr)
            continue;
        for (int j = 0; j < 3; j++) {
            const unsigned char *here = start + j * period;
            if (differsbelow(here, period, stretchbytes))
                rows.push_back((first + j * period) / period);
        }
    }
    std::sort(rows.begin(), rows.end());
    return std::unique(rows.begin(), rows.end()) - rows.begin();
}

// How far apart the differences from a row to the next lie, taken by row
// modulo 3, at rows period bytes long, as spreadof measures it: component
// rows so alike (as in a greyish picture) that the step from the last
// component row of an image row to the first of the next differs from the
// steps within it.
double rowclassspread(const probesample &sampled, const long long *offsets, int count, long long period)
{
    // Each stretch adds to all three classes, at its own columns in each
    // of the three rows: evenly spaced stretches can fall at other columns
    // in every class, which would then differ as the middle of a picture
    // differs from its edges. Each class is the mean of its stretches but
    // the eighth that differ least and the eighth that differ most, as a
    // stretch whose rows reach into a header, trailing bytes or another
    // plane differs wildly in one class alone.
    classsums c;
    probevector<float> stretchmeans[3];
    for (int s = 0; s < count; s++) {
        const unsigned char *start = stretchinthreerows(sampled, offsets[s], period);
        if (start == nullptr)
            continue;
        for (int j = 0; j < 3; j++) {
            int sum = 0;
            for (long long i = 0; i < stretchbytes; i++) {
                const unsigned char *here = start + j * period + i;
                int difference = std::abs(here[0] - here[period]);
                sum += std::min(difference, tuning.maxdifference);
                c.changes += difference != 0 ? 1 : 0;
            }
            stretchmeans[j].push_back(static_cast<float>(sum) / static_cast<float>(stretchbytes));
        }
    }
    for (int j = 0; j < 3; j++) {
        probevector<float> &means = stretchmeans[j];
        std::sort(means.begin(), means.end());
        std::size_t start = means.size() / 8, end = means.size() - means.size() / 8;
        for (std::size_t k = start; k < end; k++)
            c.sum[j] += means[k];
        c.count[j] = static_cast<double>(end - start);
    }
    return spreadof(c, 3);
}

// Whether the rows of period bytes fall into classes by row modulo 3 that
// lie farther apart than above (as rowclassspread measures them). Not where
// flat colour steps at every column alike, or the bytes ramp byte by byte,
// and few rows differ from the next: a grey frame of bars, whose classes of
// rows follow where the few rows at which its bands meet happen to fall.
bool rowclassesshow(const probesample &sampled, const long long *offsets, int count, long long period, double above)
{
    if ((stepsfallevenly(sampled, offsets, count, period) || evenramps(sampled, offsets, count)) &&
        rowsthatdiffer(sampled, offsets, count, period) < tuning.minrowsthatdiffer)
        return false;
    return rowclassspread(sampled, offsets, count, period) > above;
}

// Whether the bytes are component rows in threes, at the given stride: an
// image row that breaks into three (at seams, or at the zeros that pad
// each component row), a valley a third of a row apart or
// edges that line up there, the next image row more alike than the next
// component row (colours far apart, where the stride found may be one
// component row), or component rows so alike (as in a greyish picture)
// that the step from the last component row of an image row to the first
// of the next differs from the steps within it: the difference from a row
// to the next, taken by row modulo 3, falls into classes. Returns the
// length of a component row where they show (the stride or a third of
// it), or 0.
long long componentrowsshow(const probesample &sampled, const long long *offsets, int count, long long stride)
{
    probevector<float> seams;
    if (stride % 3 == 0 && (seamsinthirds(sampled, stride, seams) || paddedthirds(sampled, stride)))
        return stride / 3;
    // A valley alone, not where the picture's flat steps stray from those a
    // third of a row on: a grey frame of bars whose levels happen to come
    // nearer a third of a row on than a few bytes nearer or farther.
    if (edgesatthird(sampled, offsets, count, stride) ||
        (valleyatthird(sampled, offsets, count, stride) && !flatstepsstray(sampled, offsets, count, stride)))
        return stride / 3;
    // The component rows of a picture on a plain ground (a drawing's white
    // margins) meet without a seam; then they dip a third of a row apart.
    const long long period = stride % 3 == 0 && dipsat(sampled, offsets, count, stride / 3) ? stride / 3 : stride;
    if (count < minrowstretches)
        return 0;
    // The same colour of the next image row, three component rows on, more
    // alike than the next component row: colours that differ more than the
    // picture does from row to row, where a picture of one byte a pixel is
    // less alike three rows on than one.
    if (lagdifference(sampled, offsets, count, 3 * period) < lagdifference(sampled, offsets, count, period))
        return period;
    if (!dipsat(sampled, offsets, count, period))
        return 0;
    return rowclassesshow(sampled, offsets, count, period, tuning.classspread) ? period : 0;
}

// Whether rows of stride bytes, taken by row modulo 3, fall into classes
// farther apart than the classes of column modulo 3 that made the bytes
// look like pixels (spread; both as spreadof measures them): the component
// rows of a greyish picture, each all but the same three times over, whose
// columns fall into classes of their own where the picture repeats across
// the row every multiple of 3 pixels (a console's glyph cells of 9 or 12
// pixels). The rows of three-byte pixels fall into none: on the tuning
// files, the rows of pictures in pixel rows came out at most 0.7 times as
// far apart as their columns, those of component rows up to 4.5 times.
bool rowsoutweighcolumns(const probesample &sampled, const long long *offsets, int count, long long stride, double spread)
{
    if (count < minrowstretches || !dipsat(sampled, offsets, count, stride))
        return false;
    return rowclassesshow(sampled, offsets, count, stride, spread);
}

// The most of the places (sorted, each less than cycle) that lie in one
// arc of the cycle arc long.
std::size_t mostinanarc(probevector<long long> &places, long long arc, long long cycle)
{
    const std::size_t n = places.size();
    for (std::size_t i = 0; i < n; i++)
        places.push_back(places[i] + cycle);  // once more round, for arcs that wrap
    std::size_t most = 0;
    for (std::size_t first = 0, last = 0; first < n; first++) {
        while (last < first + n && places[last] - places[first] < arc)
            last++;
        most = std::max(most, last - first);
    }
    places.resize(n);
    return most;
}

// Whether rows of stride bytes are the component rows of a picture whose
// three components are the same (black and white, or grey), as the
// stretches unlike the row below say: each component row repeats the one
// above byte for byte but where the next image row starts, one row in
// three. So those stretches all fall in one row of every three (an arc of
// the stride and the bytes compared, out of three strides); and each is
// like the row above it or the row below the next (both, but where it
// runs on into the next row), where rows of one byte a pixel that repeat
// but where a few columns differ go on changing from row to row. Such a
// picture that repeats every two or three pixels across (a triangle, a
// carpet) falls into the classes of column that pixels of 2 or 3 bytes
// would.
bool greycomponentrows(const probesample &sampled, const long long *offsets, int count, long long stride)
{
    const long long compared = std::min(stretchbytes, stride / 2), cycle = 3 * stride;
    probevector<long long> changes;  // where in three rows each stretch unlike the row below falls
    probevector<long long> steady;   // those of them whose rows above and below do not both change
    probevector<long long> runs;     // the columns of the others
    for (int s = 0; s < count; s++) {
        const probewindow *window = windowholding(sampled, offsets[s] - stride, offsets[s] + 2 * stride + compared);
        if (window == nullptr)
            continue;
        const unsigned char *here = window->bytes + (offsets[s] - window->offset);
        if (!differsbelow(here, stride, compared))
            continue;
        changes.push_back(offsets[s] % cycle);
        if (differsbelow(here - stride, stride, compared) && differsbelow(here + stride, stride, compared))
            runs.push_back(offsets[s] % stride);
        else
            steady.push_back(offsets[s] % cycle);
    }
    // Stretches that change in every row, all at the same few columns (those
    // that reach into a component row's padding, a small share of the
    // row), are padding of noise, not the picture: it is judged on the
    // others.
    const long long padded = compared + tuning.maxcomponentpadding;
    std::sort(runs.begin(), runs.end());
    if (!runs.empty() && 4 * padded <= stride && mostinanarc(runs, padded, stride) == runs.size()) {
        changes.swap(steady);
        runs.clear();
    }
    const double n = static_cast<double>(changes.size());
    if (changes.size() < tuning.greyrowchanges || static_cast<double>(runs.size()) > tuning.greyrowstray * n)
        return false;
    std::sort(changes.begin(), changes.end());
    return n - static_cast<double>(mostinanarc(changes, stride + compared, cycle)) <= tuning.greyrowstray * n;
}

// Whether every other byte of a row follows nothing in the row above, as
// the low bytes of 16-bit samples that hold a sensor's noise do, while the
// bytes between them follow the picture.
bool noisylowbytes(const probesample &sampled, const long long *offsets, int count, long long stride, double random)
{
    double sum[2] = {}, summed[2] = {};
    for (int s = 0; s < count; s++) {
        const probewindow *window = windowholding(sampled, offsets[s], offsets[s] + stretchbytes + stride);
        if (window == nullptr)
            continue;
        for (long long i = 0; i < stretchbytes; i++) {
            long long offset = offsets[s] + i;
            const unsigned char *here = window->bytes + (offset - window->offset);
            int j = static_cast<int>(offset % stride % 2);
            sum[j] += std::abs(here[0] - here[stride]);
            summed[j]++;
        }
    }
    if (summed[0] == 0 || summed[1] == 0)
        return false;
    double noisy = std::max(sum[0] / summed[0], sum[1] / summed[1]);
    double quiet = std::min(sum[0] / summed[0], sum[1] / summed[1]);
    return noisy >= tuning.noisyhalf * random && quiet <= tuning.quiethalf * noisy;
}

// How the bytes change from unit to unit over a stretch of units of size
// bytes from phase on (counted from the input's start) where every unit
// that differs from the unit before it does so in the same bytes of it, in
// a few kinds of unit, as the pixels of a picture in cells of a few colours
// do at their own size and phase: how many units differ so, how many of
// those follow another that does (a cell one unit wide), and how many
// kinds of unit differ so. Of the longest such stretch, also how many
// units differ in the longest of the others, whether there are others,
// and whether every other stands near the input's start or end (framed).
struct unitchanges {
    long long changed = 0;
    long long single = 0;
    long long others = 0;
    bool alone = true;
    bool framed = true;
    unsigned mask = 0;          // the bytes of a unit that change
    unsigned char still = 0;    // a byte that no change touches, where one is
    int kinds = 0;              // up to tuning.cellkinds + 1
    unsigned char kind[tuning.cellkinds + 1][6] = {};
};

// Counts kinds of unit, up to one past tuning.cellkinds.
void addkind(unitchanges &u, const unsigned char *unit, int size)
{
    if (u.kinds > tuning.cellkinds)
        return;
    for (int k = 0; k < u.kinds; k++)
        if (std::memcmp(u.kind[k], unit, static_cast<std::size_t>(size)) == 0)
            return;
    std::memcpy(u.kind[u.kinds++], unit, static_cast<std::size_t>(size));
}

// Whether a unit that differs from the one before in mask ends the
// stretch under way: where it differs in other bytes than the stretch's
// units do, or is one kind too many.
bool breaksstretch(const unitchanges &u, unsigned mask, const unsigned char *unit, int size)
{
    if (mask == 0)
        return false;
    if (u.mask != 0 && mask != u.mask)
        return true;
    if (u.kinds < tuning.cellkinds)
        return false;
    for (int k = 0; k < u.kinds; k++)
        if (std::memcmp(u.kind[k], unit, static_cast<std::size_t>(size)) == 0)
            return false;
    return true;
}

// Keeps the stretch with the most changes of those so far (best, none
// where first) and the one just ended (u), noting the other's changes.
void keeplonger(unitchanges &best, const unitchanges &u, bool first)
{
    if (first) {
        best = u;
        return;
    }
    const long long others = std::max(best.others, std::min(best.changed, u.changed));
    if (u.changed > best.changed)
        best = u;
    best.alone = false;
    best.others = others;
}

// The stretch of units with the most changes, a frame's where it stands
// behind a header or before bytes of something else: such bytes differ
// from unit to unit in any bytes of a unit and in many kinds, and so end
// a stretch every few units. The next stretch starts at the unit that
// ended the last. A stretch that ends far from both ends of the input
// ends the count: no header or trailing bytes stand there.
unitchanges unitchangesof(const probesample &sampled, int size, int phase)
{
    unitchanges best, u;
    bool started = false;
    const probewindow &last = sampled.windows[std::max(sampled.count - 1, 0)];
    const long long end = last.offset + last.length;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        bool before = false;
        for (long long i = (phase - window.offset % size + size) % size + size; i + size <= window.length; i += size) {
            unsigned mask = 0;
            for (int j = 0; j < size; j++)
                mask |= window.bytes[i + j] != window.bytes[i + j - size] ? 1u << j : 0u;
            if (breaksstretch(u, mask, window.bytes + i, size)) {
                const long long at = window.offset + i;
                if (at > tuning.framemargin && end - at > tuning.framemargin) {
                    best.framed = false;
                    best.alone = false;
                    return best;
                }
                keeplonger(best, u, !started);
                started = true;
                u = unitchanges();
                before = false;
            }
            if (mask != 0 && u.mask == 0)
                for (int j = 0; j < size; j++)
                    u.still = (mask & (1u << j)) == 0 ? window.bytes[i + j] : u.still;
            if (mask != 0) {
                u.mask = mask;
                u.changed++;
                u.single += before ? 1 : 0;
                addkind(u, window.bytes + i, size);
            }
            before = mask != 0;
        }
    }
    if (!started)
        return u;
    keeplonger(best, u, false);
    return best;
}

// Whether the bytes are a picture in cells of a few colours whose pixels
// are size bytes: at some phase every unit of that size that differs from
// the one before does so in the same bytes of it, among a few kinds of
// unit, and cells one unit wide are common but not all there is; or so
// over a stretch of many such changes between bytes that change so only
// for a few units at a time, a header's or what follows a frame. Where
// every unit differs from the one before, the units are no cells: the
// colours of a checkerboard's squares differ from byte to byte at any lag.
bool cellsof(const probesample &sampled, int size, unitchanges &found)
{
    for (int phase = 0; phase < size; phase++) {
        found = unitchangesof(sampled, size, phase);
        const double changed = static_cast<double>(found.changed), single = static_cast<double>(found.single);
        const bool framed =
            found.alone || (found.framed && found.others < tuning.junkchanges && found.changed >= tuning.framedcells);
        if (framed && found.changed >= minchanges && found.kinds <= tuning.cellkinds &&
            single >= tuning.fewsinglecells * changed && single <= tuning.mostsinglecells * changed)
            return true;
    }
    return false;
}

// What pixels of four bytes are where one byte of every pixel is value.
const char *constantbytewhat(unsigned char value)
{
    return value == 255 ? "one of them always 255: alpha or filler"
           : value == 0 ? "one of them always 0: filler or alpha"
                        : "one of them always the same: alpha or filler";
}

// The size of pixels of a picture in cells of a few colours (a cellular
// automaton's, a game of life's) other than three bytes, with what such
// pixels usually are in other; 0 where none shows. The smallest size
// whose cells show is the pixels': 16-bit RGB filled from 8 bits makes no
// cells one unit of 2 or 3 bytes wide, the bytes of each pixel being
// alike. A picture of three-byte pixels each doubled across is the same
// bytes as one of six; on the tuning files no three-byte picture holds
// such cells but checkerboards, whose every unit differs from the one
// before, while the frames of cellular automata in 16-bit RGB do.
int cellpixelsize(const probesample &sampled, otherpixels &other)
{
    unitchanges found;
    for (int size : {2, 4, 6}) {
        if (!cellsof(sampled, size, found))
            continue;
        other.bytesperpixel = size;
        other.what = pixelsizewhat(size);
        if (size == 4 && found.mask != 0xf)
            other.what = constantbytewhat(found.still);
        return size;
    }
    return 0;
}

// The size and header of pixels of another size, where the stride gives them.
pixelverdict sizefound(const probesample &sampled, long long stride, otherpixels &other)
{
    other.width = stride % other.bytesperpixel == 0 ? static_cast<int>(std::min<long long>(stride / other.bytesperpixel, 1 << 30)) : 0;
    other.height = sampled.streamcut ? 0 : static_cast<int>(std::min<long long>(sampled.size / stride, 1 << 30));
    other.headerskip = sampled.streamcut ? -1 : sampled.size % stride;
    return OTHERSIZE;
}

// The size of pixels of an even number of bytes, where their classes
// showed, with what such pixels usually are in other; 0 where the bytes
// are 8-bit samples whose edges fall on every second or fourth column.
int evenpixelsize(const probesample &sampled, const long long *offsets, int count, long long stride, otherpixels &other)
{
    // The size is the smallest whose every class compares bytes of the
    // same kind: the one whose worst class is lowest, or near it.
    classsums samebytes[7];  // the byte k before, the same byte of the pixel before
    double worst[7] = {};
    double best = 1e300;
    for (int k : {2, 4, 6}) {
        samebytes[k] = addclasses(sampled, offsets, count, stride, k, k);
        worst[k] = worstof(samebytes[k], k);
        best = std::min(best, worst[k]);
    }
    int size = worst[2] <= tuning.worstclassslack * best ? 2 : worst[4] <= tuning.worstclassslack * best ? 4 : 6;
    if (size != 6 && edgesonkthcolumns(sampled, offsets, count, stride, size))
        return 0;
    classsums lagtwo = addclasses(sampled, offsets, count, stride, 4, 2);
    int alike = 0;
    for (int j = 0; j < 4; j++)
        alike += lagtwo.count[j] > 0 && lagtwo.sum[j] / lagtwo.count[j] <= tuning.worstclassslack * best ? 1 : 0;
    if (size == 4 && alike >= 2)
        size = 2;  // luma alternating with chroma
    other.bytesperpixel = size;
    other.what = pixelsizewhat(size);
    if (size == 4) {
        const classsums &same = samebytes[4];
        for (int j = 0; j < 4; j++)
            if (same.samecount[j] > 0 &&
                static_cast<double>(same.same[j]) >= tuning.constantshare * static_cast<double>(same.samecount[j])) {
                other.what = constantbytewhat(same.last[j]);
                break;
            }
    }
    return size;
}


}  // namespace

// Whether the component rows of a reading in component rows are no more
// than neighbouring rows of one grey picture, three of them taken for a
// row: then every component row is like the next as a row is like the row
// below, wherever in the three it falls, and each is more unlike the row
// three on (three rows down the grey picture). The component rows of a
// picture are its colour's: somewhere in every three a row meets one
// unlike it by its colour, or by the next row's step where the picture is
// grey (its three components the same, only the last row of each three
// unlike the next), at least as much as a component row is unlike the
// same component a row down. The three rows are taken in parts each half
// a component row long, so that a header or row padding that moves where
// the rows start leaves one part wholly within the unlike rows.
bool greyrowsinthrees(const probesample &sampled, const geometry &g)
{
    const long long stride = rowstride(g), row = stride / 3;
    constexpr int parts = 6;
    if (g.interleave != INTERROW || row < parts)
        return false;
    probevector<long long> offsets(maxstretches);
    const int count = stretchesof(sampled, offsets.data());
    double next[parts] = {}, counted[parts] = {}, below = 0, belowcounted = 0;
    for (const long long *first = offsets.data(); first < offsets.data() + count; first++) {
        if (*first < g.headerskip)
            continue;
        const probewindow *window = windowholding(sampled, *first, *first + stretchbytes + stride);
        if (window == nullptr)
            continue;
        const unsigned char *here = window->bytes + (*first - window->offset);
        for (long long i = 0; i < stretchbytes; i++) {
            const long long at = (*first + i - g.headerskip) % stride;
            const int part = static_cast<int>(at * parts / stride);
            next[part] += std::min(tuning.maxdifference, std::abs(here[i] - here[i + row]));
            counted[part]++;
            below += std::min(tuning.maxdifference, std::abs(here[i] - here[i + stride]));
            belowcounted++;
        }
    }
    if (belowcounted < tuning.greythreesbytes || below / belowcounted < tuning.greythreesbelow)
        return false;
    double unlike = 0;
    for (int part = 0; part < parts; part++) {
        if (counted[part] < tuning.greythreesbytes / parts)
            return false;
        unlike = std::max(unlike, next[part] / counted[part]);
    }
    return unlike <= tuning.greythreesnext * below / belowcounted;
}

bool greyinthreebytepixels(const probesample &sampled, long long stride)
{
    probevector<long long> offsets(maxstretches);
    const int count = stretchesof(sampled, offsets.data());
    if (count < minstretches || changesinonesixth(sampled, offsets.data(), count, stride))
        return false;
    long long steps[3] = {};
    flatsteps(sampled, offsets.data(), count, stride, steps);
    std::sort(steps, steps + 3);
    return steps[2] >= tuning.minflatsteps && static_cast<double>(steps[1]) <= tuning.oneclasssteps * static_cast<double>(steps[2]);
}

pixelverdict classifypixels(const probesample &sampled, long long stride, double random, otherpixels &other,
                            long long *componentrow, bool *byclasses)
{
    if (byclasses != nullptr)
        *byclasses = false;
    // A picture in cells of a few colours shows its pixels in where its
    // colours change, though too few stretches may show detail.
    if (cellpixelsize(sampled, other) != 0)
        return sizefound(sampled, stride, other);
    probevector<long long> offsets(maxstretches);
    const int count = stretchesof(sampled, offsets.data());
    if (count < minstretches)
        return UNSURE;
    // Component rows of a grey picture, byte for byte, whatever classes
    // its columns fall into.
    if (count >= minrowstretches && greycomponentrows(sampled, offsets.data(), count, stride)) {
        if (componentrow != nullptr)
            *componentrow = stride;
        return COMPONENTROWS;
    }
    auto spread = [&](int k) {
        return std::max(spreadof(addclasses(sampled, offsets.data(), count, stride, k, 1), k),
                        spreadof(addclasses(sampled, offsets.data(), count, stride, k, 2), k));
    };
    auto level = [&](long long lag) { return lagdifference(sampled, offsets.data(), count, -lag); };
    double three = spread(3);
    if (noisylowbytes(sampled, offsets.data(), count, stride, random)) {
        // 16-bit samples from a sensor: every other byte is noise.
        other.bytesperpixel = three > tuning.classspread ? 6 : 2;
        other.what = pixelsizewhat(other.bytesperpixel);
        return sizefound(sampled, stride, other);
    }
    // Classes modulo 2 or 4 far more marked than modulo 3, or bytes 2 or 4
    // apart far more alike than those 1 or 3 apart (where flat colours
    // leave no classes): pixels of an even number of bytes. Not 6 apart:
    // a picture dithered in twos makes those alike in three-byte pixels.
    const double evensize = std::max(spread(2), spread(4));
    const double levelone = level(1), levelthree = level(3), evenlevel = std::min(level(2), level(4));
    bool evenalike = evenlevel < tuning.muchmorealike * std::min(levelone, levelthree);
    // Bytes six apart far more alike than those one and three apart, and
    // those two alike: the same sample of the next pixel of 16-bit RGB,
    // where every byte meets a byte of the other half of a sample at one
    // and at three apart, and the low bytes follow the picture too closely
    // to show as noise. (Three-byte pixels that alternate, as a pattern of
    // single cells does, make bytes one apart alike instead.)
    const double nearest = std::min(levelone, levelthree), farthest = std::max(levelone, levelthree);
    const bool sixapart = level(6) < tuning.sixalike * nearest && nearest >= tuning.halvesalike * farthest;
    // Classes alone do not make an even size where neighbouring bytes are
    // as alike as those 2 and 4 apart, or a little more: the rows of a
    // greyish drawing in component rows can fall into classes modulo 2 by
    // where its letters stand. (The halves of a sample that 8-bit values
    // fill twice over are far more alike than any other bytes.)
    const bool evenclasses = evensize > 2 * tuning.classspread && evensize > 2 * three &&
                             (evenlevel < levelone || levelone < tuning.muchmorealike * evenlevel);
    if ((evenclasses || evenalike) && evenpixelsize(sampled, offsets.data(), count, stride, other) != 0) {
        // The size stays in other: where no reading in component rows comes
        // out, the refusal names it.
        if (evenedgesatthird(sampled, offsets.data(), count, stride, other.bytesperpixel)) {
            if (componentrow != nullptr)
                *componentrow = stride / 3;
            return COMPONENTROWS;
        }
        return sizefound(sampled, stride, other);
    }
    if (sixapart) {
        other.bytesperpixel = 6;
        other.what = pixelsizewhat(6);
    } else if (levelthree < tuning.muchmorealike * levelone ||
               (three > tuning.classspread && !stepsfallevenly(sampled, offsets.data(), count, stride) &&
                !evenramps(sampled, offsets.data(), count))) {
        // Bytes three apart are the most alike, or their classes show:
        // three-byte pixels in rows. Not classes alone where the edges of
        // flat colour fall at every column alike, or where the bytes ramp
        // byte by byte: there the classes follow where a few bars' edges
        // stand, in a picture of one byte a pixel.
        const bool classesalone = levelthree >= tuning.muchmorealike * levelone;
        if (classesalone && rowsoutweighcolumns(sampled, offsets.data(), count, stride, three)) {
            if (componentrow != nullptr)
                *componentrow = stride;
            return COMPONENTROWS;
        }
        if (byclasses != nullptr)
            *byclasses = classesalone;
        return PIXELROWS;
    } else if (levelone < levelthree) {
        // Neighbouring bytes are the most alike: component rows in threes,
        // or one byte a pixel; or flat colour with sharp edges (a pattern
        // of single pixels on a plain ground), where neighbouring bytes
        // are the most alike whatever the size of the pixels. There bytes
        // change at the start of a pixel, or where its colour changes
        // within it: in classes of column modulo 3 for three-byte pixels,
        // far more than modulo 2 or 4, as neither component rows nor
        // pixels of one byte make them; or, where too few columns change to
        // weigh the classes, in one class alone. Not where the bytes ramp
        // byte by byte, as grey in three-byte pixels never does.
        auto changes = [&](int k) { return changespread(sampled, offsets.data(), count, stride, k); };
        const double changethree = changes(3);
        if (((changethree > tuning.changeclasses && changethree > tuning.changemargin * std::max(changes(2), changes(4))) ||
             changesinoneclass(sampled, offsets.data(), count, stride)) &&
            !evenramps(sampled, offsets.data(), count)) {
            if (byclasses != nullptr)
                *byclasses = true;
            return PIXELROWS;
        }
        if (const long long row = componentrowsshow(sampled, offsets.data(), count, stride); row > 0) {
            if (componentrow != nullptr)
                *componentrow = row;
            return COMPONENTROWS;
        }
        other.bytesperpixel = 1;
        other.what = pixelsizewhat(1);
    } else {
        return UNSURE;
    }
    return sizefound(sampled, stride, other);
}

const char *pixelsizewhat(int bytesperpixel)
{
    switch (bytesperpixel) {
    case 1:
        return "grey, or a plane of planar YUV";
    case 2:
        return "16-bit grey, RGB565 or 555, or YUYV";
    case 4:
        return "RGBA, BGRA or RGBx";
    default:
        return "16-bit RGB";
    }
}
