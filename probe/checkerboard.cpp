// A checkerboard's row: where its squares come out square. Its bytes
// repeat at two squares across and at two squares' rows down, so every
// multiple of them reads as a picture of oblong cells, smoother than the
// board; the squares say where its row ends.
#include "search.h"

namespace {

// The mean difference of the sample's bytes and those lag on, over up to
// fineruns runs; -1 where the sample holds no run with room for the lag.
double differenceat(const probesample &sampled, long long lag, workspace &work)
{
    const unsigned char **runs = work.runs.data();
    const int count = pickruns(sampled, lag, fineruns, runs);
    if (count == 0)
        return -1;
    unsigned long long total = 0;
    for (int r = 0; r < count; r++)
        total += sumofdifferences(runs[r], runs[r] + lag);
    return static_cast<double>(total) / (static_cast<double>(count) * runbytes);
}

// Whether rows of stride bytes hold squares of side pixels in two colours
// by turns, across and down, pixels unit bytes apart (3 in pixel rows, 1
// in component rows): the bytes a square across differ (by
// tuning.checksunlike of what random bytes differ by or more), those a
// square down and a square across either way are the same colour again
// (within tuning.checksalike of it), a row down and a pixel to the right
// is as alike as a row down and a pixel to the left (within
// tuning.checksslant times, and checksalike over), as squares that stand
// straight are, a row down differs no more than the squares' edges make
// it (a row in side of them, within tuning.checksbelow times, and
// checksalike over), and a row holds tuning.fewestsquares squares or
// more. Stripes read a few pixels to a row look like squares a square
// down and across, but their rows run on a slant; a smooth picture of
// 4-byte pixels at a row and a half of its own, two of them three rows
// and a pixel and a half, looks like squares of two of its pixels, but
// its rows differ from those below at every byte.
bool holdschecks(const probesample &sampled, long long stride, long long side, long long unit, double random,
                 workspace &work)
{
    if (tuning.fewestsquares * 3 * side > stride)
        return false;
    const double across = differenceat(sampled, unit * side, work);
    const double forward = differenceat(sampled, side * stride + unit * side, work);
    const double back = differenceat(sampled, side * stride - unit * side, work);
    const double right = differenceat(sampled, stride + unit, work);
    const double left = differenceat(sampled, stride - unit, work);
    const double below = differenceat(sampled, stride, work);
    return across >= tuning.checksunlike * random && forward >= 0 && back >= 0 &&
           std::max(forward, back) <= tuning.checksalike * random && right >= 0 && left >= 0 &&
           std::max(right, left) <= tuning.checksslant * std::min(right, left) + tuning.checksalike * random &&
           below >= 0 && below <= tuning.checksbelow * across / static_cast<double>(side) + tuning.checksalike * random;
}

// The rows a repeat of a checkerboard of squares of side pixels may say:
// a whole number of two squares' rows (up to tuning.checkrepeats of them),
// a square's rows and a square aside either way, or a row itself, as a
// board too short for two squares' rows down repeats at its row only.
int checkrows(long long repeat, long long side, long long rows[])
{
    int count = 0;
    for (long long times = 1; times <= tuning.checkrepeats; times++)
        if (repeat % (2 * side * times) == 0)
            rows[count++] = repeat / (2 * side * times);
    if (repeat % side == 0) {
        rows[count++] = repeat / side - 3;
        rows[count++] = repeat / side + 3;
    }
    rows[count++] = repeat;
    return count;
}

// A checkerboard's bytes repeat at two squares across and two squares'
// rows down, and a square down and across; any multiple of the two
// squares across, any whole number of rows in the repeat down, reads as
// a picture of oblong cells, each of them smoother than the board itself
// (its squares' edges fall on fewer rows), so neither the smoothness nor
// the strides found say where its row ends. The squares do: at the
// board's row the bytes a square down and a square across are of one
// colour, those a square across of the other (holdschecks). Rows an odd
// number of the board's long, or a row that an odd number of them fill,
// hold such squares too, the first as wide as the board's, the second
// that many times wider: the board's row is the one of the smallest
// squares, and of those the shortest. Of the rows that the strides found
// say (checkrows) and that fill the input exactly after a header a writer
// would put (wanted), that one is returned, to be offered and for the
// scoring; 0 where there is none.
template <class Wanted>
long long boardstride(const probesample &sampled, const probesample &picture, const dip *strides, int found,
                      long long laststride, double random, Wanted wanted, workspace &work, long long &boardside)
{
    boardside = 0;
    if (sampled.streamcut)
        return 0;
    long long board = 0;
    for (int s = 0; s < found; s++)
        for (long long side = 1; side <= tuning.largestsquare && (boardside == 0 || side <= boardside); side++) {
            long long rows[static_cast<std::size_t>(tuning.checkrepeats) + 3];
            const int count = checkrows(strides[s].lag, side, rows);
            for (int k = 0; k < count; k++) {
                const long long stride = rows[k];
                if (stride < minstride || stride > laststride || stride % 3 != 0 || !wanted(sampled.size % stride) ||
                    (side == boardside && stride >= board) || !holdschecks(picture, stride, side, 3, random, work))
                    continue;
                board = stride;
                boardside = side;
            }
        }
    // A row an odd number of the board's long, where the strides found say
    // no shorter one (a standard size's row is no repeat of the bytes),
    // gives way to the shortest of them that holds the squares.
    const long long longest = board;
    for (long long parts = 3; longest > 0 && parts * tuning.fewestsquares * 3 * boardside <= longest; parts += 2) {
        const long long stride = longest / parts;
        if (longest % parts == 0 && stride % 3 == 0 && wanted(sampled.size % stride) &&
            holdschecks(picture, stride, boardside, 3, random, work))
            board = stride;
    }
    return board;
}

}  // namespace

// The checkerboard the input holds (boardstride), stride 0 where none: its
// rows fill the input after a header a writer puts (writersheader), a line
// of text, or the zeros it starts with, zeroheaderbytes or more, as the
// board's top row is of both its colours; or, where no such row holds the
// squares, any row that does, with bytes after the board (fills false),
// and then in pixel rows only: frames of 2-byte pixels (bars in 16-bit
// grey) hold squares in component rows at some row with bytes over, and
// a board in component rows takes back the refusal of such pixels. In component rows a square
// across is side bytes, not three times as many; the squares come out
// square at that stride read either way (three squares of samples across
// are of the other colour too), but only component rows hold them side
// bytes across: in pixel rows those bytes are another component of the
// same square, or, where side is a multiple of 3, the same component of it.
checkerboard findboard(const probesample &whole, const probesample &sampled, long long label, const zeroends &ends,
                       const dip *strides, int found, long long laststride, double random, workspace &work)
{
    auto wanted = [&](long long header) {
        return writersheader(header, label, ends) || (ends.top >= tuning.zeroheaderbytes && header == ends.top) ||
               textlineheader(whole, header);
    };
    checkerboard board;
    board.stride = boardstride(whole, sampled, strides, found, laststride, random, wanted, work, board.side);
    // A frame written with bytes after it (a block's rounding, a tail of
    // another kind) fills the input after no header a writer puts; its
    // squares say its row all the same, and the header is left to the
    // readings at that row.
    if (board.stride == 0) {
        board.stride = boardstride(whole, sampled, strides, found, laststride, random,
                                   [](long long) { return true; }, work, board.side);
        board.fills = false;
    }
    if (board.stride > 0 && board.fills && holdschecks(sampled, board.stride, board.side, 1, random, work))
        board.interleave = INTERROW;
    return board;
}
