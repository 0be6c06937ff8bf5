// Scoring a reading of the bytes. Two things decide: how smooth a picture
// the reading makes, which tells strides and layouts apart, and how raw
// files are really made, which settles what the bytes alone cannot: a flat
// edge of a picture is indistinguishable from padding by its bytes, and a
// flat top from a header. The weights are in the probe's table, tuning.h.
#include <algorithm>
#include <cmath>

#include "search.h"

const standardsize standardsizes[] = {
    {160, 120},   {176, 144},   {320, 200},   {320, 240},   {352, 240},   {352, 288},   {384, 288},
    {400, 240},   {400, 300},   {480, 272},   {480, 320},   {640, 360},   {640, 400},   {640, 480},
    {720, 480},   {720, 486},   {720, 576},   {768, 576},   {800, 480},   {800, 600},   {854, 480},
    {960, 540},   {1024, 576},  {1024, 600},  {1024, 768},  {1152, 864},  {1280, 720},  {1280, 800},
    {1280, 960},  {1280, 1024}, {1366, 768},  {1440, 900},  {1600, 900},  {1600, 1200}, {1680, 1050},
    {1920, 1080}, {1920, 1200}, {2048, 1080}, {2560, 1440}, {2560, 1600}, {3840, 2160}, {4096, 2160},
    {128, 128},   {256, 256},   {512, 512},   {1024, 1024}, {2048, 2048},
};
const int standardsizecount = static_cast<int>(sizeof standardsizes / sizeof standardsizes[0]);

bool isstandardsize(int width, int height)
{
    for (const standardsize &s : standardsizes)
        if ((s.width == width && s.height == height) || (s.width == height && s.height == width))
            return true;
    return false;
}

namespace {

// The alignments a writer pads a stride to.
constexpr long long alignments[] = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 4096};
// The narrowest buffer, in pixels, counted as a round pitch.
constexpr long long smallestroundpitch = 64;

// Whether g's rows (or component rows) are padded with whole pixels to a
// round pitch in pixels: a picture laid in a buffer a power of two pixels
// wide, as textures and frame buffers are, is padded by as many pixels as
// the buffer has to spare, which may be more than any alignment in bytes
// allows, and a stride of 3 x 1024 bytes aligns to none of them.
bool roundpixelpitch(const geometry &g)
{
    const layout l = layoutof(g);
    const long long pitch = l.period / l.unit();
    return l.period % l.unit() == 0 && pitch >= smallestroundpitch && (pitch & (pitch - 1)) == 0;
}

}  // namespace

bool alignedpadding(long long stride, long long padding)
{
    for (long long alignment : alignments)
        if (stride % alignment == 0 && padding < alignment)
            return true;
    return false;
}

// The sizes tuning.h names at formatheader.
bool formatheadersize(long long header)
{
    for (long long size : {18, 26, 32, 54, 122, 138})
        if (header == size)
            return true;
    return header >= 16 && (header & (header - 1)) == 0;
}

// Whether a header is one a writer puts before rows that fill the input
// exactly: none, the text label, the lines of text the input starts with
// (a PPM's or PAM's header) or a size formats write.
bool writersheader(long long header, long long label, const zeroends &ends)
{
    return header == 0 || header == label || (ends.textlines > 0 && header == ends.textlines) ||
           formatheadersize(header);
}

// Whether the input starts with one line of text header bytes long.
bool textlineheader(const probesample &sampled, long long header)
{
    if (header <= 0 || sampled.count == 0 || sampled.windows[0].offset != 0 || header > sampled.windows[0].length)
        return false;
    const unsigned char *bytes = sampled.windows[0].bytes;
    for (long long at = 0; at + 1 < header; at++)
        if (!isplaintext(bytes[at]) || bytes[at] == '\n')
            return false;
    return bytes[header - 1] == '\n';
}

namespace {

// How unlike the bytes from first up to end are to those shift away, from
// -1 to 1, threshold being what picture bytes differ by; 0 where none of
// them can be compared, and near 0 where few can.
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
    // A few bytes say little either way: the evidence grows with them, to
    // its full weight from edgefullbytes on.
    double bytes = static_cast<double>(counted);
    return counted > 0 ? std::clamp(total / (16.0 * bytes), -1.0, 1.0) * std::min(1.0, bytes / tuning.edgefullbytes) : 0;
}

// How unlike a header's bytes are to the picture's (edgeevidence): to
// the row below, and where the header is rows long, to the rows 2, 4, 8
// and so on below, the least of those. A picture's rows are alike at some
// multiple of its stride where a row down differs much (a self-similar
// triangle's 2^k rows down), and rows of it taken into a header are too;
// a header's fields are alike the picture's at none.
double headerevidence(const probesample &sampled, long long header, long long stride, double threshold)
{
    double least = edgeevidence(sampled, 0, header, stride, threshold);
    for (long long shift = 2 * stride; shift <= header; shift *= 2)
        least = std::min(least, edgeevidence(sampled, 0, header, shift, threshold));
    return least;
}

// Whether the header's bytes, as far as the sample holds them from the
// start, are all one value other than zero.
bool fillheader(const probesample &sampled, long long header)
{
    const probewindow *window = sampled.count > 0 ? &sampled.windows[0] : nullptr;
    if (header < 2 || window == nullptr || window->offset != 0)
        return false;
    const long long seen = std::min(header, window->length);
    const unsigned char first = window->bytes[0];
    return first != 0 && std::all_of(window->bytes, window->bytes + seen, [&](unsigned char b) { return b == first; });
}

// Whether nearly every row of g that the sample holds is its first row
// again, nearly byte for byte, as in a picture of bars alone; a drawing's
// blank rows above and below its lines, or test bars above a strip of
// other colours, differ from it in some rows.
bool rowsrepeatfirst(const probesample &sampled, const geometry &g)
{
    const long long stride = rowstride(g);
    const probewindow *top = windowholding(sampled, g.headerskip, g.headerskip + stride);
    if (top == nullptr)
        return false;
    const unsigned char *first = top->bytes + (g.headerskip - top->offset);
    const float enough = tuning.nearlyall * static_cast<float>(stride);
    long long rows = 0, alike = 0;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        const long long end = std::min(window.offset + window.length, g.headerskip + g.height * stride);
        long long at = std::max(window.offset, static_cast<long long>(g.headerskip));
        at += (stride - (at - g.headerskip) % stride) % stride;
        for (; at + stride <= end; at += stride) {
            const unsigned char *row = window.bytes + (at - window.offset);
            long long same = 0;
            for (long long k = 0; k < stride; k++)
                same += row[k] == first[k];
            rows++;
            alike += static_cast<float>(same) >= enough;
        }
    }
    const float counted = static_cast<float>(rows);
    return rows >= 4 && static_cast<float>(alike) >= std::min(tuning.nearlyall * counted, counted - 1.5f);
}

// Whether nothing in the bytes says where g's header ends, while the input
// ends with as many bytes of fill as the header holds past any zeros it
// starts with: those bytes run on into the picture, as its own bytes do a
// row down (their evidence at the header's end, edgeevidence, says they
// are alike), or the header is zeros that run on a row or more past it,
// into a black top. The rows then read as well from the input's start or
// the zeros' end, the fill after them, and a header of a length no format
// writes has nothing for it but the exact fit.
bool unmarkedheader(const probesample &sampled, const geometry &g, const zeroends &ends, long long stride, double threshold)
{
    if (g.headerskip == 0 || g.trailing != 0 || formatheadersize(g.headerskip) ||
        (ends.textlines > 0 && g.headerskip == ends.textlines))
        return false;
    if (ends.top >= g.headerskip)
        return ends.fill >= g.headerskip && ends.top >= g.headerskip + stride;
    const long long from = ends.top >= tuning.zeroheaderbytes ? ends.top : 0;
    return ends.fill >= g.headerskip - from && edgeevidence(sampled, from, g.headerskip, stride, threshold) < 0;
}

// Whether g's header is a row or more long and its last row holds the
// padding's one value where g's rows hold their padding.
bool padsheaderrow(const probesample &sampled, const layoutfit &fit)
{
    const geometry &g = fit.g;
    const long long stride = rowstride(g);
    if (g.rowskip == 0 || !fit.paddingonevalue || fit.paddingvalue < 0 || g.headerskip < stride)
        return false;
    const long long from = g.headerskip - g.rowskip;
    const probewindow *window = windowholding(sampled, from, g.headerskip);
    if (window == nullptr)
        return false;
    const unsigned char *bytes = window->bytes + (from - window->offset);
    return std::all_of(bytes, bytes + g.rowskip, [&](unsigned char b) { return b == fit.paddingvalue; });
}

// Whether g's header is the zeros the input starts with (zeroheaderbytes
// or more) run on by a few bytes of the picture.
bool pastzeros(const geometry &g, const zeroends &ends)
{
    return ends.top >= tuning.zeroheaderbytes && g.headerskip > ends.top &&
           g.headerskip - ends.top < tuning.zeroheaderbytes;
}

}  // namespace


// Whether g's pixels change most where its rows meet: the mean difference
// of each row's first pixel from the last of the row above exceeds
// tuning.rowseamratio times the mean difference of pixels beside each
// other within the rows (a quarter, half and three quarters of the way
// along), by tuning.rowseamfloor or more. A smooth picture (a gradient, a
// colour field) is alike at many strides, but its colour changes steadily
// or not at all along the row and jumps where the next row starts; a
// wrong stride's rows meet within the picture's rows, as alike as pixels
// beside each other there. The row above ends where its padding starts.
bool rowseamshows(const probesample &sampled, const geometry &g)
{
    if (g.interleave != INTERPIXEL || g.width < 8)
        return false;
    const long long stride = rowstride(g);
    long long seam = 0, inner = 0, rows = 0;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        const long long end = std::min(window.offset + window.length, g.headerskip + g.height * stride);
        const long long last = 3 + g.rowskip;  // the last pixel of the row above, this far back
        long long at = std::max(window.offset + last, static_cast<long long>(g.headerskip) + stride);
        at += (stride - (at - g.headerskip) % stride) % stride;
        for (; at + stride <= end; at += stride) {
            const unsigned char *row = window.bytes + (at - window.offset);
            for (int c = 0; c < 3; c++)
                seam += std::abs(row[c] - row[c - last]);
            for (long long quarter = 1; quarter <= 3; quarter++) {
                const long long x = 3 * (quarter * g.width / 4);
                for (int c = 0; c < 3; c++)
                    inner += std::abs(row[x + c] - row[x + c - 3]);
            }
            rows++;
        }
    }
    if (rows < tuning.rowseamrows)
        return false;
    const double seammean = static_cast<double>(seam) / static_cast<double>(rows);
    const double innermean = static_cast<double>(inner) / (3.0 * static_cast<double>(rows));
    return seammean >= tuning.rowseamratio * innermean + tuning.rowseamfloor;
}

double priorscore(const probesample &sampled, const layoutfit &fit, const pixelsseen &pixels, const zeroends &ends,
                  double roughness)
{
    const geometry &g = fit.g;
    const long long stride = rowstride(g);
    const long long picture = stride * g.height;
    double score = 0;
    if (!sampled.streamcut && g.trailing == 0)
        score += tuning.exactfit;
    else if (!sampled.streamcut && g.trailing == ends.fill)
        score += tuning.fillfit;
    if (g.headerskip == 0)
        score += tuning.noheader;
    // A format's header holds fields from its start; zeros that run to
    // within a few bytes of its end are a header of zeros, and the size
    // it would have is the zeros' and a few picture bytes' by chance.
    else if (formatheadersize(g.headerskip) && !pastzeros(g, ends))
        score += tuning.formatheader;
    if (g.headerskip > picture)
        score += tuning.headerlongerthanpicture;
    if (ends.textlines > 0 && g.headerskip == ends.textlines)
        score += tuning.textheader;
    if (fillheader(sampled, g.headerskip))
        score += tuning.fillheader;
    // A header of zeros ends where they do: a change measured a few bytes
    // past them is the picture's first bytes, unlike the row below by
    // chance, not more header.
    if (g.headerskip == fit.changepoint && fit.changescore > 0 && !pastzeros(g, ends))
        score += tuning.headerchange + (fit.changeoverruled ? tuning.leftedgemissed : 0);
    const bool aligned = g.rowskip > 0 && (alignedpadding(layoutof(g).period, g.rowskip) || roundpixelpitch(g));
    if (g.rowskip == 0)
        score += tuning.nopadding;
    else if (aligned)
        score += tuning.alignedpadding;
    else
        score += tuning.oddpadding + (g.rowskip > tuning.longestoddpadding ? tuning.longoddpadding : 0);
    if (g.rowskip > 0 && fit.padding == NOISYPADDING)
        score += tuning.noisypaddingseen;
    if (padsheaderrow(sampled, fit))
        score += tuning.paddinginheader;
    // In a picture of bars alone, its rows all alike, every bar is as alike
    // down the rows as padding of one value, and the last (black, in colour
    // bars, and narrower than the others where the width leaves less)
    // stands apart from the bar before it and the next row's first as
    // padding would: there the padding's bytes say nothing, and the priors
    // decide. Six colour bars more came out right on the tuning files,
    // none fewer. Bars above a strip of other colours are not bars alone:
    // padding runs on through the strip unchanged, as no bar does; taken
    // for bars alone wherever each byte is the same a row below in nearly
    // every row, five such test pictures lost their padding.
    const bool zeros = fit.padding == ZEROPADDING && fit.paddingapart;
    const bool constant = fit.padding == CONSTANTPADDING && fit.paddingonevalue;
    const bool flatseen = g.rowskip > 0 && (zeros || constant) && !rowsrepeatfirst(sampled, g);
    if (flatseen && zeros)
        score += tuning.zeropaddingseen;
    if (g.rowskip > 0 && fit.padding == COPIEDPADDING)
        score += tuning.copiedpaddingseen;
    if (flatseen && constant)
        score += (fit.paddingapart || fit.paddingvalue == 0xff ? tuning.constantpaddingseen : tuning.constantpaddingother) +
                 (fit.paddingapart ? tuning.constantpaddingapart : 0);
    // A picture laid in a buffer of a round pitch, a page or a power of two
    // pixels is padded by whatever the buffer has to spare: padding longer
    // than the picture is likely where it aligns the row and is zeros or
    // one value that the picture's bytes on both sides differ from.
    const layout l = layoutof(g);
    if (g.rowskip > l.imagebytes(g.width) &&
        !(aligned && fit.paddingapart && (fit.padding == ZEROPADDING || fit.padding == CONSTANTPADDING) &&
          onevalue(sampled, l, (g.headerskip + l.imagebytes(g.width)) % l.period, g.rowskip)))
        score += tuning.paddingbeyondpicture;
    if (g.width % 8 == 0)
        score += tuning.roundwidth;
    if (g.height % 8 == 0)
        score += tuning.roundheight;
    if (isstandardsize(g.width, g.height))
        score += tuning.standardsize;
    const double threshold = 2 * roughness + 8;
    const long long end = g.headerskip + g.height * stride;
    // The lines of text an input starts with, before rows that fill the
    // rest of it exactly, end where their last line does, whatever their
    // bytes: beside a rough picture, text is as alike from line to line as
    // the rows below it, which says nothing of where such a header ends;
    // only its being unlike them counts. So too before a letterbox's top
    // band (bands of one height in the picture's own rows, below): a
    // header of fields, much of it zeros, is as alike the black rows as
    // they are to each other, which says nothing of where it ends.
    const double headeredge = headerevidence(sampled, g.headerskip, stride, threshold);
    const bool textlines = ends.textlines > 0 && g.headerskip == ends.textlines && !sampled.streamcut && g.trailing == 0;
    const bool letterbox = bandsinpicture(sampled, g);
    score += tuning.edgebytes * (textlines || letterbox ? std::max(0.0, headeredge) : headeredge);
    // A header whose end nothing marks, before as much fill at the input's
    // end: the rows read as well from the start, the fill after them.
    if (unmarkedheader(sampled, g, ends, stride, threshold))
        score += tuning.unmarkedheader;
    score += tuning.edgebytes * edgeevidence(sampled, end, sampled.size, -stride, threshold);
    // Bands of one height at the top and bottom, where they meet rows mostly
    // of other values: a letterbox's, not a console's black ground.
    if ((balancedbands(g, ends) && bandsmeetpicture(sampled, g, ends)) || letterbox)
        score += tuning.balancedbands;
    const bool zerosontop = zerorowsontop(g, ends);
    if (zerosontop)
        score += tuning.zerorowsontop;
    // The zeros or random bytes an input starts with, read as the top half
    // of a picture or more, are as unlikely as a header longer than the
    // picture: neither reading wins for the other's prior alone.
    const long long headerlike = std::max(zerosontop ? ends.top : 0, ends.noise);
    if (2 * (headerlike - g.headerskip) >= picture)
        score += tuning.headerbytesforhalfthepicture;
    // A header's random bytes do not continue the picture: a picture whose
    // first row is half random bytes or more is unlikely.
    if (2 * (ends.noise - g.headerskip) >= rowstride(g))
        score += tuning.noiserowsontop;
    // Nor do the random bytes an input ends with: a picture whose last row
    // reaches a block or more into them is unlikely.
    if (g.headerskip < ends.tailnoise && end - ends.tailnoise >= noiseblock)
        score += tuning.noiserowsbelow;
    // A file seldom ends in whole rows of bytes after its picture: those
    // are more likely rows of it (a black band), but where they are the
    // random bytes, which are none of its rows at any length.
    if (!sampled.streamcut && g.trailing > 0 && g.trailing % stride == 0 && end + noiseblock < ends.tailnoise)
        score += tuning.wholerowsbelow;
    // A header of random bytes ends where they do (to within the block
    // they are found in), not a block or more of picture on.
    if (ends.noise >= noiseblock && g.headerskip >= ends.noise + noiseblock)
        score += tuning.pastnoiseheader;
    // A header of zeros ends where they do, not a few bytes of picture on.
    if (pastzeros(g, ends))
        score += tuning.pastzeroheader;
    // Nor a part of a pixel short of them.
    if (ends.top >= tuning.zeroheaderbytes && g.headerskip < ends.top && ends.top - g.headerskip < layoutof(g).unit())
        score += tuning.shortofzeroheader;
    // Before random bytes, the picture starts and ends where the bytes
    // say, to the byte: behind a header of a byte or two, the rows read
    // from the input's start begin with the header's bytes, which the
    // picture's first bytes do not predict, and take its last bytes for
    // the random bytes' first. A padded last row ends where its picture
    // or its padding does.
    const double missed = headedge(sampled, l, ends, g.headerskip).miss +
                          std::min(tailnoiseedge(sampled, l, ends, end).miss,
                                   tailnoiseedge(sampled, l, ends, end - g.rowskip).miss);
    score -= std::min(tuning.noiseedgemost, tuning.noiseedgeweight * std::max(0.0, missed - tuning.noiseedgefree));
    if (balancedsides(sampled, g))
        score += tuning.balancedsides;
    if (g.height < tuning.fewrowsbelow)
        score += tuning.fewrows;
    if (g.width < tuning.fewcolumnsbelow)
        score += tuning.fewcolumns;
    if (g.width > tuning.wideratio * g.height || g.height > tuning.wideratio * g.width)
        score += tuning.wide;
    if (g.width > tuning.stripratio * g.height || g.height > tuning.stripratio * g.width)
        score += tuning.strip;
    if (g.width > tuning.longstripratio * g.height || g.height > tuning.longstripratio * g.width)
        score += tuning.longstrip;
    // Component rows count for the readings whose component rows are as
    // long as those that showed: not for one a third as long, which a
    // greyish picture's rows, each all but the same three times over, make
    // as smooth.
    if ((pixels.verdict == PIXELROWS && g.interleave == INTERPIXEL) ||
        (pixels.verdict == COMPONENTROWS && g.interleave == INTERROW && layoutof(g).componentstep() == pixels.componentrow))
        score += tuning.layoutseen;
    return score;
}

namespace {

// Whether grey samples say a reading is right. Where component rows
// showed, flat runs of one component come out grey when read as pixels, so
// grey counts only for readings in component rows. Where pixel rows showed,
// or the components of a reading in component rows lie neither a stride
// found first (the bytes' strongest repeat) nor a third of it apart, they
// are rows or stretches of the picture below or beside each other, which a
// flat drawing makes alike as well: grey counts only for pixels.
bool greycounts(const geometry &g, pixelverdict pixels, long long firstlag)
{
    if (g.interleave == INTERPIXEL)
        return pixels != COMPONENTROWS;
    const long long component = layoutof(g).componentstep();
    return pixels != PIXELROWS && (component == firstlag || 3 * component == firstlag);
}

}  // namespace

// Every reading is judged at the same offsets of the input (those with room
// for reach bytes after them), its rows carried on over header and trailing
// bytes alike, so that none looks smoother for having been judged on a
// smoother part of the picture. A picture whose samples all come out grey
// (those within its picture: a header's random bytes are none of its pixels)
// counts as half as rough where its grey says anything: a wrong layout
// seldom makes grey pixels of coloured data, and grey data is as smooth
// across as down in either (a grey picture in component rows is as alike a
// third of its stride away as a whole stride).
double roughness(const probesample &sampled, const geometry &g, long long reach, const pixelsseen &pixels, long long firstlag)
{
    constexpr long long wanted = 1 << 15;
    const layout l = layoutof(g);
    const long long stride = l.stride(), component = l.componentstep(), across = l.across();
    const long long imagebytes = l.imagebytes(g.width);
    long long usable = 0;
    for (int w = 0; w < sampled.count; w++)
        usable += std::max(0LL, sampled.windows[w].length - reach - 3);
    long long step = std::max(1LL, usable / wanted);
    // A step of whole pixels would judge every reading on one colour of
    // each pixel: a reading in component rows of pixel data would compare
    // only each pixel's first two colours, which grey makes equal.
    if (step % 3 == 0)
        step++;
    // Where each offset falls in its row is carried from one offset to the
    // next, as dividing for it anew costs more than the rest of the loop.
    const long long stepinrow = step % stride;
    // Whole numbers, added exactly: the mean comes out as a sum in double
    // would make it, while the adding does not wait on each sum before it.
    long long total = 0;
    long long count = 0, greys = 0, judged = 0;  // judged: the samples whose grey is looked at
    const long long pictureend = g.headerskip + g.height * stride;
    for (int w = 0; w < sampled.count; w++) {
        const probewindow &window = sampled.windows[w];
        long long offset = ((window.offset - g.headerskip) % stride + stride) % stride;
        for (long long at = 0; at < window.length - reach - 3; at += step) {
            long long rowstart = 0;  // where offset's period starts in its row
            while (offset - rowstart >= l.period)
                rowstart += l.period;
            long long phase = offset - rowstart;
            if (phase < imagebytes && phase + across < imagebytes) {
                const unsigned char *here = window.bytes + at;
                total += std::abs(here[0] - here[across]) + std::abs(here[0] - here[stride]);
                count += 2;
                long long first = at - (g.interleave == INTERPIXEL ? phase % 3 : rowstart);
                const long long where = window.offset + first;
                if (first >= 0 && first + 2 * component < window.length && where >= g.headerskip &&
                    where + 2 * component < pictureend) {
                    const unsigned char *pixel = window.bytes + first;
                    greys += pixel[0] == pixel[component] && pixel[0] == pixel[2 * component] ? 2 : 0;
                    judged += 2;
                }
            }
            offset += stepinrow;
            if (offset >= stride)
                offset -= stride;
        }
    }
    if (count == 0)
        return -1;
    double mean = static_cast<double>(total) / static_cast<double>(count);
    const bool grey = judged > 0 && static_cast<double>(greys) >= tuning.greyshare * static_cast<double>(judged);
    return grey && greycounts(g, pixels.verdict, firstlag) ? mean / 2 : mean;
}

bool shallowmultiple(const dip *strides, int count, long long lag)
{
    const dip &first = strides[0];
    if (count == 0 || lag <= first.lag || lag % first.lag != 0)
        return false;
    const dip *held = std::find_if(strides, strides + count, [&](const dip &d) { return d.lag == lag; });
    if (held == strides + count)
        return false;
    if (held->depth < tuning.multipleshallower * first.depth)
        return true;
    // A row dips deeper than any longer lag that is none of its multiples:
    // a multiple of the first stride outdipped by a longer one that it
    // does not divide is a part of a row (two thirds of a hue sweep's,
    // whose third on, a component over, is its own colours again).
    for (int i = 0; i < count; i++)
        if (strides[i].lag > lag && strides[i].lag % first.lag == 0 && strides[i].lag % lag != 0 &&
            held->depth < tuning.multipleoutdipped * strides[i].depth)
            return true;
    return false;
}

bool repeatingpicture(const dip *strides, int count, const geometry &g)
{
    const long long stride = rowstride(g);
    const dip *own = std::find_if(strides, strides + count, [&](const dip &d) { return d.lag == stride; });
    if (own == strides + count)
        return false;
    for (int i = 0; i < count; i++) {
        const long long lag = strides[i].lag;
        if (strides[i].depth < tuning.multipleshallower * own->depth)
            continue;
        // Three component rows a row are as alike as the rows themselves.
        const bool components = g.interleave == INTERROW && 3 * lag == stride;
        if ((lag > stride && lag % stride == 0 && lag / stride >= tuning.repeatingrows) ||
            (lag < stride && stride % lag == 0 && !components))
            return true;
    }
    return false;
}

// Whether g's rows are a multiple of a stride found, and its header or
// trailing bytes a whole number of that stride's rows: the rows read two
// or more to a row leave the odd ones over, where the stride itself reads
// them all.
bool leavesrowsofadivisor(const dip *strides, int count, const geometry &g)
{
    const long long stride = rowstride(g);
    for (int i = 0; i < count; i++) {
        const long long lag = strides[i].lag;
        if (lag < stride && stride % lag == 0 &&
            ((g.trailing > 0 && g.trailing % lag == 0) || (g.headerskip > 0 && g.headerskip % lag == 0)))
            return true;
    }
    return false;
}
