// Every number that decides what the probe finds, in one table, stage by
// stage, each with why it has its value. They were set by hand on the
// tuning part of the probe's corpus (tests/probecorpus); the parts it holds
// out say how well they do. Sizes of buffers and of the work done stay
// beside the code that they bound.
#ifndef TUNING_H
#define TUNING_H

struct probetuning {
    // ---- Sampling and text
    // A run of bytes whose neighbours at every pixel distance differ by this
    // much on average is noise: no lag makes it alike.
    int noisyrun = 40;
    // Where every run is so busy, and on the whole changes by noiselikechange
    // of what the sample's bytes at random differ by or more, the runs are
    // profiled all the same, and the strides found stand where the first
    // of them repeats noisyrepeats of the runs exactly (stridesearch.cpp,
    // findstrides). Grey rows of cells in component rows and a checkerboard
    // of two-pixel squares repeated 0.61 and 1 of their runs, grey frames of
    // one byte a pixel of cells a rule grows 0.17 at most; the rows and the
    // checkerboard changed by 0.75 to 0.84 of the random difference, a tiny
    // frame of bars in pixels of two bytes, whose rows repeat exactly, by
    // 0.6. So two pictures more came out right on the tuning files and one
    // fewer (a coin's toss of layout at 0%), and no noise nor out-of-scope
    // frame gained a line.
    double noisyrepeats = 0.4;
    double noiselikechange = 0.7;
    // Text holds no more than this share of bytes that no text encoding
    // would (the odd stray byte of a log, say).
    double nontextshare = 0.001;
    // Latin-1's accented letters stand alone among ASCII, at most this share.
    double latin1share = 0.1;
    // Text breaks into lines or words: a line feed in this many bytes, or a
    // space in this many. A dim picture whose bytes all fall in the
    // printable range seldom has either.
    long long bytesperline = 500;
    long long bytesperspace = 20;
    // Text in UTF-16 or UTF-32 parts its words or sentences once in this
    // many code units at least; a picture read as code units, about once in
    // 20000.
    long long unitsperseparator = 64;
    // Text this long at the start of a file is a label, not picture: a
    // picture whose first 256 bytes all fall in the printable range, with
    // spaces among them as often as words have, is rare.
    long long longlabel = 256;
    // Text whose bytes are, this share of them or more, the byte three
    // before them again is no label but pixels of a colour or two (a dark
    // gradient's top rows, red 9 or 10: a tab or a line feed): words hardly
    // ever repeat so, licences in English 4 to 14 bytes in a hundred. At
    // 0.3 or 0.8 the tuning files came out alike.
    double labelpixelshare = 0.5;
    // Zeros or random bytes this long at the start of a file, where no
    // stride was found with them, may be a header that hides a short
    // picture's rows (geometrysearch.cpp): 16 to 256 find the same tuning
    // files.
    long long longheader = 256;
    // A device's header is a magic word and a few fields, then zeros to the
    // end of a block: where the zeros after the fields run on this many
    // bytes at least, they are a header of zeros as well (layoutfit.cpp).
    // At 256, a capture's header of 256 bytes, its fields under 32 of them,
    // was not, and no reading ended it where its zeros do; from 32 to 192 a
    // test pattern more came out right on the tuning files, none fewer.
    long long fieldzeros = 128;

    // ---- Pixel size (pixelsize.cpp)
    // Classes of columns differ when the largest mean is this share of
    // their mean above the smallest; a picture's columns, added up over
    // many rows, come out level well within it.
    double classspread = 0.25;
    // Rows are the component rows of a grey picture (pixelsize.cpp,
    // greycomponentrows) where this many stretches at least differ from the
    // row below, all but this share of them in one row of every three and
    // all but this share alike the row above or the row below the next. On
    // fewer, a small frame's evenly spaced stretches can fall in one row of
    // three by chance: with no least number, 29 frames more of other pixel
    // sizes got a line. On the tuning files, grey pictures and
    // black-and-white patterns in component rows came out with no more
    // than a stray change or two astray; three Sierpinski patterns more
    // came out right, and no picture in pixel rows, nor any frame ppmwrap
    // cannot read, was taken for them. The nearest, a gradient and a
    // checkerboard, had a half and 0.7 of their changes in one row of three.
    std::size_t greyrowchanges = 32;
    double greyrowstray = 0.02;
    // A reading in component rows is taken for rows of a grey picture three
    // to a row (pixelsize.cpp, greyrowsinthrees) where no part of its three
    // rows is more unlike the next component row than this share of how
    // unlike a component row is the same one a row down. On the tuning
    // files every picture in component rows came out at 1.002 or more (the
    // nearest grey drawings, whose only unlike rows are a row's last and the
    // next row's first), the grey frames read so at 0.46 to 0.7: from 0.7 to
    // 0.95 a grey photograph and three grey test frames more were refused,
    // at 0.6 two of them were not; 0.8 lies between. Judged on this many
    // bytes at least, so that a few stretches do not decide it, and only
    // where rows differ from the row below by this much on average: flat
    // rows are alike at every distance.
    double greythreesnext = 0.8;
    double greythreesbytes = 1200;
    double greythreesbelow = 1.0;
    // A difference counts up to this much, so that the odd byte of noise
    // (in padding, say) does not outweigh many bytes of picture.
    int maxdifference = 48;
    // Bytes this many times as alike at one distance as at another: the
    // distance is a pixel's.
    double muchmorealike = 0.7;
    // A lag dips when it is this much below each lag beside it.
    double dipmargin = 0.9;
    // Bytes a third of a row apart make a valley (the next component
    // row's) only this far below the level three bytes nearer or farther
    // at the most. On a plateau, where bytes that far apart are unrelated
    // (the planes of a photograph in planar YUV, read at a stride a byte
    // beside their rows), chance shapes a valley now and then: two such on
    // the tuning files lay 0.9993 and 0.9995 of the level aside, and were
    // handed commands for component rows. The valleys of component rows
    // lay 0.71 to 0.983 (a checkerboard's 0.998, read by its squares
    // whatever this says). At 0.99 those two photographs came out refused
    // and nothing else changed; at 0.95 a wallpaper and test bars in
    // component rows were refused as well.
    double valleydepth = 0.99;
    // Of the even pixel sizes, the smallest whose worst column class is
    // within this factor of the best is the size.
    double worstclassslack = 1.25;
    // A byte of each pixel that is the same in this share of pixels is
    // alpha or filler.
    double constantshare = 0.98;
    // The low bytes of a sensor's 16-bit samples are noise: every other
    // byte differs from the one a row above as much as this share of two
    // random bytes do, and the bytes between at most this share of that.
    double noisyhalf = 0.4;
    double quiethalf = 0.3;
    // 16-bit RGB whose low bytes are not noise enough to show as such:
    // bytes six apart differ by at most this share of what bytes one and
    // three apart do (below a quarter in such frames, above one in every
    // picture of three-byte pixels but a pattern of single cells), and
    // those two differ alike, within this factor (beyond two thirds in
    // such frames, a third in the pattern of single cells).
    double sixalike = 0.4;
    double halvesalike = 0.5;
    // Where neighbouring bytes are the most alike, classes of column that
    // differ this much in how many of their bytes change at all are
    // pixels': a picture of one byte a pixel changes alike in every class
    // (within a tenth), a pattern of single pixels of three bytes on a
    // plain ground in one class or two (from twice the mean), and this many
    // times as much as in classes modulo 2 or 4 (which such a pattern's
    // rows, doubling as a triangle's do, can make differ too).
    double changeclasses = 1.0;
    double changemargin = 2;
    // Classes of column modulo 3 that the bytes' levels alone make are no
    // pixels' where at least this many steps between flat runs fall in
    // every class, the fewest this share of the most: a picture of one
    // byte a pixel. On the tuning files, the grey frames of test patterns
    // that came out as pixels stepped in their fewest class 0.5 to 0.7 as
    // often as in their most; no grey drawing stored as three-byte pixels
    // stepped in more than one class, and of the other pictures in pixel
    // rows with 30 steps or more only four, all read wrong already, reached
    // 0.3. Two frames more of one byte a pixel are refused so, none fewer.
    long long minflatsteps = 30;
    double evensteps = 0.3;
    // Below this share of its steps between flat runs meeting a change a
    // third of a row on or back, a row that dips there alone is no three
    // component rows. On the tuning files the pictures in component rows
    // read by the dip or by edges lined up there met 0.33 of them at least
    // (a drawing of 231 steps, the next 0.95), the grey frames of bars read
    // by the dip 0.08 at most; three of them more are refused, none fewer.
    double strayflatsteps = 0.2;
    // Every byte that changes standing in one class of column modulo 3,
    // the others none, makes three-byte pixels where the bytes change at
    // this many columns at least: a picture of one byte a pixel puts its
    // edges there by chance about once in 3 to the power of one less. On
    // the tuning files a grey console of one glyph came out right so, none
    // fewer, from 3 columns to 8; at 12 it came out refused again; the
    // grey frames out of scope given a line stayed as many at every value.
    long long oneclasscolumns = 6;
    // Where the first stride looks like one byte a pixel, another stride
    // the bytes showed is asked whether it shows grey in three-byte pixels
    // where it dips at least this share as deep. At 0, 0.5 and 0.6 the
    // same two pictures (a diagram, a grey triangle) came out right on the
    // tuning files, none fewer, as from 0.5 to 0.95 before the test of the
    // steps was made; without that test, at 0 two grey frames got lines at
    // strides 0.45 and 0.19 as deep. A grey triangle of 140 x 60 dips at
    // its row 0.63 as deep as at sixteen rows.
    double otherstridedepth = 0.5;
    // Bytes change in one class of column modulo 6 alone, pixels of six
    // bytes that change whole, where the next class holds at most this
    // share of its changes: a 16-bit RGB frame of cells behind a text label,
    // whose other classes change only in the label, was handed a line
    // without this test; the grey three-byte pixels read at another stride
    // held a third or more in the class three on.
    double othersixthchanges = 0.05;
    // Steps between flat runs stand in one class of column modulo 3 where
    // each other class holds at most this share of them: the diagram and
    // the triangle held none, the grey frames that took other strides for
    // pixels a third or more.
    double oneclasssteps = 0.05;
    // Classes of column modulo 3, of the bytes' levels alone or of where
    // they change, and classes of the few rows that differ from the next,
    // are no pixels' or component rows' where at least this share of the
    // changes from byte to byte start a ramp (evenramps): a grey gradient
    // of one byte a pixel. On the tuning files, the grey test frames that
    // came out as pixels or component rows so had 0.32 to 0.45 such
    // starts; of the pictures of three-byte pixels read by the classes of
    // their levels, none had more than 0.03 (a photograph in a border), and
    // none read by where they change or by few rows had any. Six test
    // frames more of one byte a pixel are refused so (one behind a
    // header), none fewer.
    double rampshare = 0.1;
    // Where flat colour steps at every column alike, rows fall into
    // classes modulo 3 as component rows' do only on at least this many
    // rows that differ from the next. On the tuning files, the grey frames
    // of bars whose rows made such classes had 5 to 9 rows that differ,
    // every picture in component rows that made them 36 or more (and the
    // two with one or two, a colour pattern at the stride of a plane, had
    // no flat colour to step). Three frames more of one byte a pixel are
    // refused so, none fewer.
    long long minrowsthatdiffer = 16;
    // Where bytes change mostly in one class modulo 2 or 4, the next class
    // at most this share as often but at least the second share, they are
    // 8-bit samples whose edges fall mostly on every second or fourth
    // column, not pixels of that size. In every file of 2 or 4 bytes a
    // pixel in the tuning files, the bytes change in a second class at
    // least 0.96 as often as in the first; in 16-bit samples filled from 8
    // bits, never; in component rows of test patterns decoded from 4:2:0
    // video, 0.14 to 0.29 as often.
    double otherclasschanges = 0.3;
    double rareclasschanges = 0.05;
    // A picture in cells of a few colours (a cellular automaton's) shows
    // pixels of a size where every unit of that size that changes changes
    // in the same bytes, the units come in at most cellkinds kinds, and
    // between these two shares of the changes follow another change: cells
    // one unit wide, neither rare nor all there is. In the frames of
    // cellular automata of 2, 4 and 6 bytes a pixel on the tuning files
    // that share is 0.33 to 0.53, in two colours. In three-byte pictures
    // units of other sizes change so only in checkerboards, whose every
    // unit changes (0.97 to 1), and in test bars in component rows, in 9
    // kinds or more. At 2 and 8 kinds, 0.05 and 0.95, the same frames were
    // refused and the same tuning files came out.
    int cellkinds = 4;
    double fewsinglecells = 0.2;
    double mostsinglecells = 0.8;
    // A frame in such cells behind a header or before trailing bytes shows
    // them over a stretch of units between bytes of other kinds, whose
    // units change so for 5 changes at most before they break the stretch
    // (random bytes, text) in the out-of-scope frames of the tuning split;
    // where a picture of three-byte pixels holds such a stretch, the
    // others hold 18 such changes or more, but in one drawing of 41 x 50,
    // whose stretch holds 47 changes. The frames' stretches hold 216
    // changes or more.
    long long junkchanges = 16;
    long long framedcells = 100;
    // Such a header or such trailing bytes are taken to be at most this
    // long (those of the tuning split's frames, 4 KiB at most): where a
    // stretch ends farther from both ends of the input, the units are no
    // framed cells, and the count stops, sparing passes over the rest of
    // a large input. With 4 MiB the same files came out.
    long long framemargin = 65536;
    // Where component rows end, bytes jump by this much beyond twice the
    // typical jump, a byte on average, in every row.
    float seamjump = 4;
    // Where two components are alike (the green and blue of a sky), the
    // two other seams alone do, each this many times the typical jump and
    // this much a row at least: jumps between flat colours. Small grey
    // pictures whose edges fall at a third of a row pass at 20; flat skies
    // in component rows were lost at 50.
    float clearseamtypical = 10;
    float clearseamjump = 35;
    // Component rows padded with zeros show on this many rows at least, and
    // with at most this many zeros each: writers align a component row to
    // 64 bytes at most, and a few rows of a dark picture can hold zeros at
    // the same columns by chance. On the tuning files a dark wallpaper
    // whose rows are padded to four bytes came out right, and no frame of
    // other pixels was given a line it was not before. The grey component
    // rows of a pattern padded with noise are judged on their stretches
    // that reach into no padding of that length (a Sierpinski triangle
    // whose rows are padded to 64 bytes came out right), where such stretches
    // span a quarter of a row at most: at a row of 300 bytes a spectrum's
    // stretches that changed in every row were taken for padding.
    int minpaddedrows = 16;
    long long maxcomponentpadding = 64;

    // ---- Stride search (stridesearch.cpp)
    // Below this depth (a share of the lags around it) a dip is noise.
    double mindepth = 0.02;
    // In the quick profile a lag comes near the same colour's lags, within
    // this factor, to stand as a dip.
    float samecolourslack = 1.15f;
    // A divisor of a stride explains it when its bytes are nearly as alike:
    // no further above the stride's difference than this share of the way
    // up to the lags around the stride.
    double fundamentalslack = 0.25;
    // A divisor of a stride that no divisor explains is offered beside it,
    // for the scoring to weigh, where its bytes are no further above the
    // stride's difference than this share of the way up to what random
    // bytes differ by (selfsimilarroot): a self-similar triangle's row is
    // 0.06 of the way up from two rows down, and that 0.09 from four. At
    // 0.15 three triangles and a checkerboard more came out right on the
    // tuning files, none fewer; at 0.1 three of them fewer; at 0.2 and 0.25
    // a checkerboard fewer, and first lines claiming 90% or more were
    // right less often.
    double selfsimilarslack = 0.15;
    // Halvings (or thirds) of a stride that each dip are followed down to
    // a self-similar picture's row where each is no further above the
    // stride's difference than this share of the way up to what random
    // bytes differ by (halvingroot): a white triangle on black 188 pixels
    // wide differs by 0.29 of that way one row down from 128 rows down,
    // and by no more than 0.31 at any halving between. Halvings as unlike
    // as random bytes dip by chance (a test card's half row at 0.86, a
    // console's quarter row at 0.85): followed with no bound, they put
    // eight lines of the tuning files below 90%; at 0.5 none, and the
    // triangle's row came to its second line.
    double halvingslack = 0.5;
    // Where a short sample showed no stride, its lags up to this part of
    // the longest stride are profiled again on runs from all of it but its
    // last such part (stridesearch.cpp): an icon, or a gradient whose
    // detail lies in its lower half, showed none in its first half. From 2
    // to 8, a drawing and a pattern more came out right on the tuning
    // files, none fewer, and two 16-bit RGB frames more were named for
    // what they are (at 3, one). Profiled so in every short sample, not
    // only where no stride showed, five more came out right, but two
    // frames of other pixel sizes were no longer named for what they are.
    long long nearlagparts = 4;
    // A smooth gradient hardly dips at its stride, but the lags of the
    // same colour bend there (stridesearch.cpp): where a dip of the quick
    // profile does not dip when measured again, the lag that lies this
    // share below the mean of the same colour's lags a pixel either side
    // is a stride, where those two bend at most this second share as
    // much, and the bytes of other colours a byte or two aside
    // differ this many times as much as those a pixel aside. Such a stride
    // counts as dipping mindepth, the least that counts. At 0.1 two
    // gradients of sparse colours and a linear gradient more came out right
    // on the tuning files, none fewer; at 0.05, 0.07 and 0.15 two of them;
    // at 0.2 none. The second share read them alike from 0.3 to 1. Without
    // the bytes of other colours, a grey gradient of one byte a pixel,
    // which bends its lags where it runs along them, was read as 37 pixels
    // of three bytes (tests/data/greygradient.raw); at 1.5 as at 2, at 4 a
    // pattern fewer.
    double minbend = 0.1;
    double bendalone = 0.5;
    float othercolours = 2;
    // A picture narrower than this (16 pixels) is seldom a raw file of its
    // own, while flat stretches of a drawing make short lags alike.
    long long minfundamental = 48;
    // Repeating pictures were seen to dip deepest at up to 243 rows; beyond
    // this many the divisors are not tried.
    long long maxharmonic = 256;
    // A picture of flat rows changes from one pixel to the next in at most
    // this share of its bytes (the first bytes of each row), seen over the
    // first flatrowbytes; at least flatrowgaps gaps between changes, and
    // this share of them a multiple of the smallest, make its stride.
    double flatrowchanges = 0.05;
    long long flatrowbytes = 1 << 20;
    long long flatrowgaps = 8;
    double flatrowregular = 0.9;

    // ---- Layout fit (layoutfit.cpp)
    // Noisy padding differs from the byte below this many times as much as
    // a typical phase does, and at least by noisefloor: two random bytes
    // differ by 85 on average, and the busiest texture seldom comes near.
    float noisypadding = 3;
    float noisefloor = 60;
    // Two random bytes are the same once in 256; noisy padding is the same
    // as the byte below in less than this share of the rows, where a column
    // of white text on black is, in every row between lines of text.
    float noisysame = 0.1f;
    // Where the typical phase is the same as the byte below in this share of
    // the rows at least (a drawing of flat cells; a photograph's seldom
    // are), noisy padding need not differ from the byte below three times as
    // much as the typical phase: the edges of a busy drawing (a game of
    // life's cells, an interface's) lift that near to what random bytes
    // differ by, and its noisy padding went unseen. At 0.5 an interface and
    // a game of life more came out right on the tuning files, none fewer;
    // at 0.3 as many; at 0.7 the interface was lost again.
    float flatsame = 0.5f;
    // Noisy padding also differs from its left neighbour at least this
    // share as much as from the byte below: random bytes differ from every
    // other byte alike, a picture's little from their neighbours. A picture
    // in less than a quarter of each row, the rest zeros, read at half the
    // stride, alternates with zeros a period below: so read, it was taken
    // for noisy padding and the zeros for an all-black picture, at 97%.
    // No tuning file's line moved for it.
    float noisyleft = 0.5f;
    // Padding is padding in nearly every row, but for the odd one that takes
    // in header or trailing bytes.
    float nearlyall = 0.97f;
    // A profiled row that differs from the row below this many times as much
    // as the median row (plus 8) is header or trailing bytes, left out.
    float outlierrow = 3;
    // Padding is read as the phases the same in every row that changes
    // only where this many rows change: in fewer, a picture's own columns
    // that stay the same are as steady. A picture of bars in three bands
    // of rows changes in two rows only, where the bands meet: at 8 such a
    // picture on the tuning files lost its padding; at 1 they read as at 2.
    long long steadyrows = 2;
    // The left edge of a picture shows when its seam is this many times the
    // typical one (plus 1).
    float leftedge = 1.5f;
    // It shows clearly at this many times the typical seam (plus 1), where
    // the bytes on either side of it are the same as the byte below in
    // less than this share of the rows.
    float clearleftedge = 4;
    float edgesides = 0.5f;
    // Constant padding starts where the bytes differ from their left
    // neighbour of the same colour by this much on average, within a
    // stretch of constant bytes: a flat edge of the picture and padding of
    // another value meet there in every row.
    float paddingseam = 2;
    // Such a seam bounds padding where this share of the sampled rows show
    // it at least. The rows of a picture all do, but a small input's sample
    // is much header; an edge of a few rows (a window's title bar, a
    // twelfth of its rows) is not the padding's. Any share from a tenth to
    // a third read the tuning files alike.
    float seamrows = 0.25f;
    // Constant padding stands apart from the picture where the bytes on
    // both sides of it differ from its value in this share of the rows.
    float apartrows = 0.9f;
    // Padding of zeros counts as seen only where all its bytes are zeros
    // (layoutfit.cpp) and the picture's bytes on
    // both sides of it are not zeros in this share of the rows at least: a
    // black ground (a console's, beyond its lines of text; a cellular
    // pattern's) runs into zeros of any width. A letterbox's black bands
    // take a fifth to two fifths of the rows; at 0.3 three consoles fewer
    // came out right on the tuning files, at 0.7 a drawing fewer.
    float zeroapartrows = 0.5f;
    // A reading whose rows start elsewhere in the period than the fit's
    // (a header of text, zeros or fill, geometrysearch.cpp) moves the
    // padding onto other bytes, which say nothing of its kind: where it
    // moves by this share of the padding or more. Two test patterns and a
    // bordered photograph more came out right on the tuning files (behind
    // a header of text, a black first pixel taken for padding of zeros
    // kept its credit at the row's other end), none fewer; at any move, a
    // test pattern more, but a photograph whose noisy padding the fit
    // found a byte off was lost.
    double paddingmoved = 0.5;
    // Black bands at a picture's sides (findsidebands) are as wide in this
    // share of the sampled rows that are not largely black, at least this
    // many of them: a photograph's first column is seldom black, a text's
    // first letters reach the margin in a few rows only.
    float bandshare = 0.75f;
    int bandrows = 8;
    // The header may be placed at the left edge or where rows end with the
    // input when that costs no more than this share of a period's worth of
    // unlike bytes against where the bytes change.
    double headerallowance = 0.15;
    // Bytes after the last row count as unlike from this difference up at
    // least: trailing bytes are zeros or noise far more often than text, so
    // a higher mark keeps a busy last row of the picture, and the rows
    // below a hard edge across it (a roof line differs by about 40).
    float trailingmark = 48;
    // A byte is unlike the byte a row away by its difference up to a cap,
    // so that a few hard edges do not outweigh the rest. Noise differs by
    // 85 on average; capped at 64 it gives about 50, under a busy
    // picture's mark (twice its typical difference and 8: some 58), and
    // trailing noise after such a picture looked like more of its rows. At
    // 96 it gives about 65: 5 more photographs came out right on the tuning
    // files, and a drawing and a container lost a last row unlike the row
    // above. At the header's end the cap stays at 64: raised there too (to
    // 128), it cost five drawings.
    float headercap = 64;
    float trailingcap = 96;

    // Where a row of whole pixels and a few bytes more ends in one value,
    // the picture may be narrower, a multiple of this many pixels, and padded
    // the more: the probe offers that reading beside the exact fit's.
    // Widths of pictures are often round. At 4, four drawings and a test
    // pattern more came out right on the tuning files (a white or framed
    // right edge before padding of its value), none fewer; at 2 two of
    // them fewer, at 8 three.
    long long roundpixels = 4;

    // The steps from byte to byte a third of a row apart differ less than
    // this share of those seven bytes nearer or farther, where edges line
    // up in component rows. Measured on tuning files that no other test
    // took for component rows (three photographs, an icon and a zone
    // plate): 0.15 to 0.8; on thirteen grey pictures: 0.98 and above.
    // Against whole pixels of 2 or 4 bytes nearer or farther instead
    // (where bytes looked like such pixels): test bars in component rows on
    // the tuning files 0.65 and 0.75; of some 1500 frames of 1, 2, 4 and 6
    // bytes a pixel made from test sources, the one that showed seams and
    // a dip a third of a row apart too (a small cellular automaton in
    // BGRA) 0.97, up to 3 pixels aside.
    double edgesalike = 0.85;
    // Those whole pixels are taken up to this many aside: a bar's edge
    // stands a few pixels from the next edge of another component's row.
    // At 1, that cellular automaton was handed a command; at 2 and 3 no
    // frame of the test sources was, and the tuning files came out the same.
    int evenpixelsaside = 3;

    // ---- Scoring (scoring.cpp, geometrysearch.cpp)
    // The best reading must come out smoother than this share of what two
    // random bytes of the input differ by, or the input holds no picture.
    // A grainy texture (ImageMagick's granite) comes out at 0.55 to 0.6 at
    // its own stride; at 0.65 three of them and a zone plate more came out
    // right on the tuning files, and no file that ppmwrap cannot read (noise,
    // text, other pixel sizes) got a line; at 0.75 one of those did.
    double maxroughness = 0.65;
    // Unless the stride dips this deep: rows that repeat so clearly make a
    // picture however rough it is along them (a zone plate's rings near
    // half a cycle a pixel come out at 0.6 to 0.85; one past it, aliased,
    // 222 x 162, dips 0.225 and came out at 0.71). Noise and compressed
    // data dip 0.11 at most; a photograph of 50 x 20 in 16-bit pixels 0.168,
    // which at 0.15 got a line. At 0.2 that zone plate more came out right
    // on the tuning files, none fewer, and no frame ppmwrap cannot read
    // more got a line.
    double clearrepeat = 0.2;
    double maxroughnessrepeating = 0.9;
    // How much a reading's score falls for each share of roughness above the
    // smoothest reading's: the smoothness of the picture outweighs the
    // priors but where readings come near each other on it.
    double smoothness = 4;
    // Roughness above the smoothest reading's counts up to this share of
    // it: a reading twice as rough is unlikely already, and how much
    // rougher still says little more. A picture that repeats across its
    // rows (a checkerboard, a cellular automaton) is far smoother read at a
    // divisor of its stride, or a pixel beside it, than at its stride; past
    // double, the priors decide.
    double rougherfully = 1.0;
    // A reading whose samples come out grey at least this often counts as
    // half as rough. Grey stored as RGB is grey all over; a flat drawing's
    // rows or stretches, taken for components by a wrong reading, are alike
    // nine times in ten, but seldom nineteen in twenty.
    double greyshare = 0.95;
    // A stride that dips this deep shows the bytes surely repeat; shallower
    // dips lower every line's raw score.
    double cleardip = 0.15;

    // The priors, in log odds: how much likelier a reading is for having
    // the feature.
    // Writers put rows one after another from the start of the file to its
    // end, header first: a file is usually header + rows exactly.
    double exactfit = 1.5;
    // Or header, rows and the run of zeros or 0xff a writer fills a block
    // with: the reading whose trailing bytes are that run, all of it, fits
    // the input as well as the same rows behind a header of the run's
    // length, which has no header's prior. At 0.75 a cellular pattern fewer
    // came out right on the tuning files; at 1 as many, but a letterbox's
    // bottom band with zeros after it went to trailing bytes; at 1.5 two
    // photographs more, a drawing and a pattern fewer, and that band too.
    double fillfit = 0.5;
    double noheader = 1.0;
    // Formats write headers of fixed sizes: 18 bytes (TGA), 26, 54, 122 or
    // 138 (BMP), 32 (Sun raster); capture programs often a block of a power
    // of two, 16 bytes or more. Where the bytes leave the header's end a few
    // bytes either way, such a size is likelier. At 0.5 fewer headers came
    // out right on the tuning files; from 1 to 1.5 about alike; at 2 a
    // drawing more lost its header.
    double formatheader = 1.0;
    // A header is short next to the picture it describes.
    double headerlongerthanpicture = -3.0;
    // A header of text is lines of text: where the input starts with
    // lines, the header that ends with the last of them is likelier. At
    // 0.5 three photographs fewer came out right on the tuning files; at 2
    // sixteen MIFF files lost their header's last bytes (a colon and a
    // control byte after its last line).
    double textheader = 1.0;
    // A header holds fields, or zeros where it reserves room; one other
    // value throughout (0xff, say) is the fill that follows a picture, as
    // erased flash leaves it, or the picture's own flat top. At -1 three
    // drawings more came out right on the tuning files (white on top,
    // 0xff after the last row), at -0.5 one; at -2 as at -1.
    double fillheader = -1.0;
    // Where nothing in the bytes marks where a header ends (its bytes, past
    // any zeros it starts with, are like the picture's a row down, or it is
    // zeros running on into a black top) and the input ends with as many
    // bytes of fill (zeros or 0xff), the reading that takes those bytes for
    // the picture's first and leaves the fill after the last row is as
    // likely by the bytes; a header of a length no format writes
    // (formatheader) is less likely than the fill a writer leaves after a
    // picture whose last rows are of the fill's value. At -1 six more came out right on the tuning files (three
    // consoles before 13, 27 and 216 zeros, which were read behind a header
    // of that length, a diagram before 0xff, a cellular pattern before
    // zeros, a carpet behind its header), none fewer; at -0.6 and -0.75
    // five, at -1.5 two drawings fewer. Counted past the zeros a header
    // starts with, three drawings more came out right (behind 100 and 122
    // zeros, before 0xff, read with their flat first bytes in the header),
    // none fewer.
    double unmarkedheader = -1.0;
    // The header ends where the bytes change from unlike to like the row
    // below: measured, so it counts wherever it agrees.
    double headerchange = 1.0;
    // A run of this many letters or more, ended by a zero byte, is a name
    // in a header (layoutfit.cpp, pastname): four letters in a row are
    // rare among a picture's bytes, and rarer still before a zero. Taking
    // the rest of such a name into the header, an XWD file more came out
    // right on the tuning files (its change fell two letters into the
    // writer's name), none fewer of any kind.
    long long namefieldletters = 4;
    // Where the bytes change hardly more clearly than not at all (by
    // headerallowance), away from where the picture's left edge shows
    // clearly in every row, the reading that ends the header at the change
    // is less likely: measured across all rows, the edge outweighs a first
    // row unlike the second, which is as often the picture's own top edge
    // as a header's end. At -1 three photographs and a drawing fewer came
    // right on the tuning files; at -3 as many as at -2.
    double leftedgemissed = -2.0;
    // Rows are stored as they are, unless the writer aligns them.
    double nopadding = 1.0;
    // Writers pad a row to align its stride: to 2 bytes (Sun raster), 4
    // (BMP, many capture and video interfaces), 8 to 64 (video frameworks,
    // graphics cards) or a round pitch, never by more than the alignment;
    // or they lay the picture in a buffer a power of two pixels wide
    // (scoring.cpp). No tuning file is padded to such a buffer, and no
    // tuning file's line moved when it counted as aligned.
    double alignedpadding = 0.3;
    // Padding by any other amount is rare, and rarer still past a few
    // bytes: a writer that pads by an odd amount pads little, where a flat
    // edge of a picture comes in any width (colour bars ending in black; a
    // diagram's pale right half, read to a standard width with the rest
    // taken for padding). The corpus pads by odd amounts up to 24 bytes; at
    // -1, four drawings and two test patterns more came out right on the
    // tuning files, none fewer. Past 32 bytes no writer pads by an amount no
    // alignment explains, while a wide black edge, with a few bytes of
    // aligned zeros after it, reads as such padding of all of them: at -2
    // (from -1) a drawing with a black right third more came out right on
    // the tuning files, none fewer; at -3 alike.
    double oddpadding = -1.0;
    long long longestoddpadding = 32;
    double longoddpadding = -2.0;
    // Padding is short next to the picture's part of a row, but where it
    // fills a buffer that the row is aligned to (scoring.cpp). No tuning
    // file is padded beyond its picture, and none of their lines moved for
    // that exception.
    double paddingbeyondpicture = -4.0;
    // The padding's bytes look like padding in every row: measured. Noise
    // (no picture looks like it) and zeros between bytes of the picture
    // that are not zeros (black edges exactly as wide as the padding are
    // rarer than padding, even by an odd amount) are the surest; zeros
    // where a black ground runs into them say nothing (zeroapartrows); one
    // other constant the least (white margins and the last
    // colour bar look just like it). Bytes that stay the same down the rows
    // but hold a colour of three (874a20 874a20 ...) are a flat edge of the
    // picture, not padding, which a writer fills with one value: they get
    // nothing (at -1, a drawing fewer came out right on the tuning files).
    double noisypaddingseen = 2.5;
    double zeropaddingseen = 2.5;
    // Padding that repeats the first bytes of the next row, in nearly every
    // row (layoutfit.cpp): a writer that pads each row from a buffer of
    // whole rows copies them (ffmpeg's XWD writer does). Read as picture,
    // the copy is a column as smooth as the one beside it; no picture
    // repeats the next row's start at its end, row after row, unless its
    // rows or edges are flat (a gradient from top to bottom, a frame of one
    // colour), which the copies' differing from the bytes before them and
    // from row to row rules out (in half the rows at least, of copiedrows
    // or more).
    double copiedpaddingseen = 2.5;
    long long copiedrows = 8;
    double copiedunlike = 0.5;
    double constantpaddingseen = 1.5;
    // Writers pad with zeros, or with 0xff as erased flash leaves it; seldom
    // with another value. Another value that does not stand apart from the
    // picture (below) is more likely its flat ground (a console's dark
    // grey beyond its text, read to a standard width with the rest taken
    // for padding). At 0.5 and 0.75 six consoles more came out right on
    // the tuning files and a bordered photograph fewer; at 0, a drawing
    // fewer besides.
    double constantpaddingother = 0.75;
    // One value that the picture's bytes on both sides differ from in
    // nearly every row (layoutfit.cpp) is as sure as zeros: no flat edge
    // runs into it. A picture with a flat edge on one side only, of one
    // value in every row and as wide as the padding, reads as padding too:
    // no tuning file came out worse for it, and eight more with padding of
    // 0xff to whole pixels came out right.
    double constantpaddingapart = 1.0;
    // A header a row or more long whose last row holds the padding's one
    // value where the rows hold their padding is a row of the picture,
    // padded as the others are: a header's fields do not end in the
    // writer's padding. Its first row unlike the second (a photograph's top
    // edge) had made it pass for a header. At -2 a photograph more came out
    // right on the tuning files, none fewer; at -1 none; at -3 as at -2.
    double paddinginheader = -2.0;
    // Widths and heights are often round (a multiple of 8), and the
    // standard video and display sizes are common. A round height settles
    // a picture's last row, unlike the row above, against trailing bytes:
    // 0.3 to 1.0 read the tuning files alike. A standard size is likelier
    // still than a round one, most of all where the bytes cannot tell
    // widths apart: a checkerboard or a cellular pattern reads as well at a
    // multiple of its stride, a bordered picture as well with its border
    // for padding. Found by a search over the table's priors on the tuning
    // files: at 2, fourteen of them more came out right than at 1 and none
    // fewer, and eight test patterns more of the files kept for checking;
    // at 1.5 eight tuning files fewer than at 2, at 2.5 alike.
    double roundwidth = 0.3;
    double roundheight = 0.5;
    double standardsize = 2.0;
    // A standard size stood on its side (geometrysearch.cpp) is read only
    // where the bytes' first stride dips less than this: the checkerboards
    // and cellular patterns that read about as smooth either way up, their
    // cells repeating along their rows, dipped 0.85 to 1, while the
    // fractal triangles and the zone plate that stood on their side dipped
    // 0.07 to 0.26. Anywhere from 0.3 to 0.8 read the tuning files alike;
    // without it, four checkerboards of a standard size came out on their
    // side. And it stands only where it is less rough than this share of
    // the same size the usual way up: at 0.9 two fractal triangles (144 x
    // 176, 400 x 640) and a zone plate (480 x 720) more came out right on
    // the tuning files and none fewer, at 0.85 the zone plate not (it is
    // 0.87 as rough), at 0.95 a photograph the usual way up lost some of
    // its confidence.
    double turnedexactrepeat = 0.5;
    double turnedsmoother = 0.9;
    // A picture is seldom a strip: a few rows or columns (under 8 and 16:
    // the smoothness of so few samples says little, and they are no
    // measure of the other readings' roughness), or sixteen times wider
    // than tall or taller than wide.
    long long fewrowsbelow = 8;
    long long fewcolumnsbelow = 16;
    double fewrows = -2.0;
    double fewcolumns = -2.0;
    long long stripratio = 16;
    double strip = -1.0;
    // Nor often more than four times wider than tall or taller than wide,
    // a strip less often still: camera, video and display frames are 1:1
    // to some 2.4:1, while a picture whose rows repeat (a checkerboard, a
    // cellular pattern, a carpet) reads as smooth at a multiple or a
    // divisor of its stride, which makes it that wide or that tall. At -1,
    // for strips too, twelve tuning files more came out right (nine of
    // them patterns) and none fewer, and so did four of the 1752
    // pictures of two corpora of other seeds that were kept for checking;
    // at -2.5 two photographs fewer. At 3:1 as at 4:1; at 6:1 three
    // patterns fewer. With a standard size at 2, -2 read eight tuning
    // files more, but a short picture behind a long header (100 x 20, 5:1)
    // as the header's zeros on top of it. The exact multiples of a cell
    // (geometrysearch.cpp) take the same shapes: a stride read as a strip
    // taller than this is a cell, and the rows offered for it are no
    // narrower or wider. Without the first, two fractal triangles came
    // out twice as wide on the tuning files; without the second, a
    // checkerboard 400 x 573 came out 80 x 2865.
    long long wideratio = 4;
    double wide = -1.0;
    // A strip 128 times wider than tall, or taller than wide, is rarer
    // still: every short picture behind a long header in the tuning files
    // is under 128, and a picture whose rows repeat (a checkerboard) reads
    // as smooth at a multiple of its stride, as such a strip. At -1 two
    // patterns fewer came out right on the tuning files, at -2 one fewer;
    // from -3 to -6 alike.
    long long longstripratio = 128;
    double longstrip = -3.0;
    // The header's bytes and those after the last row are unlike the row
    // next to them, as picture bytes are not: measured, from -1 (as alike
    // as picture) to 1 (clearly unlike). Zeros next to zeros say nothing, so
    // a zero header longer than a row is not held against. Nor are the
    // lines of text an input starts with, as the header of rows that fill
    // the rest of it (scoring.cpp): three tuning files more came out right
    // (a photograph 64 x 24 behind 193 bytes of them, two cellular
    // patterns), none fewer; for rows that leave bytes after them as well,
    // three MIFF files lost the colon and control byte after the last line.
    double edgebytes = 2.5;
    double edgefullbytes = 32;
    // Black bands come in pairs: letterboxed video and framed pictures
    // have one as high at the bottom as at the top. Where zeros start and
    // end the input, the reading that leaves bands of one height in the
    // picture is likelier than one that takes the top band for a header or
    // the bottom band for trailing bytes, whose edge against the picture
    // and change to like bytes (measured above) a band shows just as well.
    // Any weight from 1.5 to 6 read the tuning files alike. Bands found
    // in the picture's own rows, of zeros or 0xff, count too, wherever the
    // picture starts: behind a header of fields that ends in zeros, a
    // reading that took the top band for more header was likelier (a
    // letterboxed photograph of the tuning files came out right for it,
    // none fewer), where the bands meet rows mostly of other values (a
    // console's black ground has rows of text above and below, mostly
    // black: counted there, a console of the tuning files was lost). So
    // too for the bands that the zeros starting and ending the input leave:
    // a console's black top and bottom, of unlike heights, are evened out
    // by a header of zeros and trailing zeros, which whole rows filling the
    // input exactly with no header do not need. Counted only where the rows
    // beside them are mostly other values, a console more came out right
    // on the tuning files, none fewer.
    // Such a band is under a quarter of the rows (bandparts: a letterbox's
    // two take a fifth to two fifths of them), and the rows beside the
    // bands hold their value in under this share of their bytes.
    double balancedbands = 2.5;
    long long bandparts = 4;
    double bandneighbour = 0.5;
    // A header of zeros takes in the zeros after it: a picture that starts
    // with a whole row of zeros, run on from the input's start and unpaired
    // by a band at the bottom, is less likely than one behind a longer
    // header. With the reading that ends the header where the zeros end
    // offered, at 0 a photograph fewer came out right on the tuning files
    // than at -0.5; at -1 as many.
    double zerorowsontop = -0.5;
    // Zeros that run on from the input's start, or random bytes, for half a
    // picture or more are as unlikely picture as they are a header longer
    // than the picture (headerlongerthanpicture): neither of the two
    // readings of a short picture behind a long header wins for the other's
    // prior alone. At -1 and -2 the zeros stayed rows of the tuning file
    // they were found in, a photograph 172 x 10 behind 6007 zeros; at -3 it
    // came out right, and no other tuning file changed.
    double headerbytesforhalfthepicture = -3.0;
    // So do black bands at the sides, in pillarboxed video and framed
    // pictures, and white ones (a picture laid on a white page; in
    // component rows, a right band and the next row's left band read as
    // padding of 0xff between narrower rows: a photograph so pillarboxed
    // more came out right on the tuning files, none fewer): the reading
    // that leaves them as wide as each other, each
    // at least sidebandwidth pixels, is likelier than one that takes part
    // of the right band for picture or for padding of zeros, which it
    // looks just like. A band counts from sidebandwidth pixels and a
    // twenty-fifth of the width (sidebandparts; pillarboxes are a tenth or
    // more): from a fiftieth, one black pixel at each side of a symmetric
    // pattern, read three times as wide in component rows, passed for
    // bands and a pattern was lost. Any weight from 1.5 to 4 read the
    // tuning files alike.
    double balancedsides = 2.5;
    long long sidebandwidth = 2;
    long long sidebandparts = 25;
    // The padding that evens out the bands may be by an amount no alignment
    // explains where each band is a pillarbox's, a tenth of the width or
    // more (a 4:3 picture in a 16:9 frame leaves an eighth at each side):
    // a pillarboxed drawing padded by 24 zeros behind a header of zeros
    // more came out right on the tuning files; without the limit a
    // cellular pattern whose black edges, a twentieth of its width, were
    // 9 pixels unlike was lost for it.
    long long pillarboxparts = 10;
    // Where the bytes show no stride (rows flat from end to end, as in a
    // gradient from top to bottom), a reading whose pixels change where its
    // rows meet, by rowseamfloor (summed over a pixel's three bytes) and
    // rowseamratio times what pixels beside each other within its rows
    // differ by, in rowseamrows rows or more (rowseamshows): such a
    // picture's colour changes from one row to the next and not along it,
    // while a wrong stride's rows meet inside the picture's rows, where
    // nothing changes. A gradient a level or less a row changes by about a
    // level a pixel at the seam and by nothing beside it, hence the low
    // floor. Two gradients more came out right on the tuning files (704 x
    // 408 had been read as 512 x 561, both fitting exactly), none fewer,
    // at any weight from 1 to 4 and any ratio from 2 to 16. Given wherever
    // strides show too, it cost six photographs and twenty drawings:
    // padding read as pixels makes a seam as clear as the picture's edge.
    double rowseam = 2.0;
    double rowseamratio = 4.0;
    double rowseamfloor = 0.25;
    long long rowseamrows = 4;
    // Random bytes differ from their neighbours by 85 on average; a block of
    // them that differs by less than this at some lag is no noise (by
    // chance, one block in some thousands of random bytes).
    double noisedifference = 45;
    // Where random bytes meet a picture, found to the byte (headedge,
    // tailnoiseedge in layoutfit.cpp): each byte is random or the
    // picture's by how far it lies from what its neighbours predict, a
    // picture's errors falling off from 0 by their mean, but for this share
    // of outliers (an edge, a highlight).
    double edgeoutliers = 0.1;
    // Only where the picture's bytes beside the edge take this many values
    // or more (of 256 bytes), as a photograph's do: a drawing's or a
    // pattern's few colours meet at edges no neighbour predicts: counted
    // there, a cellular pattern before random bytes was read a row short,
    // behind 84 of its bytes.
    int edgevalues = 48;
    // A reading whose picture starts or ends a byte or more from where the
    // bytes say is less likely by the log odds of those bytes
    // (noiseedge.miss) past noiseedgefree, times noiseedgeweight, up to
    // noiseedgemost: a random byte lies as near its prediction as a
    // picture's one time in some tens, and the priors of rows from the
    // input's start outweigh a byte of such evidence alone (a picture's
    // first random byte after it, by chance, 2 in log odds). At 0.5, 2.5
    // and 2 three photographs more came out right on the tuning files
    // (64 x 22, 72 x 24 and 160 x 120 behind 2, 2 and 1 bytes of text or
    // zeros, before random bytes), none fewer; at 0.7 or 1 two; with
    // nothing free two, a zone plate and two photographs fewer at 1 (their
    // last bytes taken for random ones); at 3.5 free one. At the random
    // bytes a header starts with too, as many came out right as lost their
    // header's end by a byte.
    double noiseedgeweight = 0.5;
    double noiseedgefree = 2.5;
    double noiseedgemost = 2.0;
    // Rows of random bytes at a picture's top are more likely the end of
    // a header of them: without it, the header that the size leaves over
    // whole rows took a long header's last row for the picture's first;
    // -1 to -4 read the tuning files alike.
    double noiserowsontop = -2.0;
    // A header that runs on a block or more past the random bytes it
    // starts with takes the picture's first bytes for its own: the exact
    // fit's header, where the input ends with fill, past a flat top that
    // shows no change where the header ends (a window's title bar). From
    // -1 to -3 two tuning files more came out right, none fewer; a window
    // behind random bytes, with 0xff after it, needs -3.
    double pastnoiseheader = -3.0;
    // Random bytes at its bottom are no more rows of it either, though they
    // follow a busy picture's rows about as closely as its rows follow one
    // another: three photographs of the tuning files took trailing noise
    // for more of their rows. -1 reads them alike, -4 cost a zone plate.
    double noiserowsbelow = -2.0;
    // Other trailing bytes are what is left over whole rows: fill to a
    // block, a footer, a cut. A reading that leaves whole rows of them (a
    // black band at the bottom, taken off the picture for its edge) is less
    // likely than the same reading with all the rows the input holds. At
    // -1.5 a picture fewer came out right on the tuning files than at -3;
    // at -5 as many.
    double wholerowsbelow = -3.0;
    // A header is short and unlike the picture, and the fill an input ends
    // with starts where the picture does: a reading whose last row takes
    // in a pixel or more of the fill, where neither the rest of that row
    // nor the row above holds the fill's value, behind a header of a length
    // no format writes, is less likely than the reading of the same rows a
    // few bytes sooner that leaves all of the fill after them, when that
    // one is offered (geometrysearch.cpp). Without it, the exact fit's
    // prior took a photograph's pale corner for a header 12 bytes long and
    // a checkerboard's first 38 bytes for more of its header. At -0.75 and
    // -1.5 those two came out right on the tuning files, none fewer; at -3
    // a photograph behind 205 bytes lost 12 of them to its rows; without the
    // twin, the header's length or the rest of the last row asked, a
    // fractal carpet's, a cellular pattern's and a photograph's last black
    // or white pixels were taken for fill, one to seventeen files fewer.
    double fillinlastrow = -1.5;
    // A header of zeros (at least zeroheaderbytes of them) ends where they
    // do: a header that runs fewer than zeroheaderbytes on takes the
    // picture's first bytes for its own. A photograph of the tuning files
    // came out right for it; -1 reads them alike. Zeros as many as this,
    // but under a row, are offered as a header of their own
    // (geometrysearch.cpp): seven tuning files more came out right, none
    // fewer. Such a header has neither a format's size (formatheader) nor
    // a measured change (headerchange) for it: a photograph behind 25
    // zeros came out right on the tuning files, none fewer of any kind.
    long long zeroheaderbytes = 16;
    double pastzeroheader = -0.5;
    // Nor a byte or two short of them, within a pixel: the picture's first
    // pixel would be part black, where black first pixels take in whole
    // pixels of the zeros. At -0.5 and -1 a photograph and a test pattern
    // more came out right on the tuning files, none fewer; at -0.25 none
    // moved, at -2 a test pattern was lost.
    double shortofzeroheader = -1.0;
    // Three-byte pixels or component rows showed in the bytes
    // (pixelsize.cpp): the layout that makes them. It is set to outweigh,
    // in most such drawings, how much smoother a near-grey drawing in pixel
    // rows looks read as component rows a third of its stride long, whose
    // neighbouring samples are the near-equal components of one pixel; in
    // some it does not.
    double layoutseen = 3.0;
    // A picture that does not repeat itself is most alike a row below, less
    // two rows below, less again three: its stride dips deepest and its
    // multiples ever shallower. A reading whose rows are a whole multiple
    // of the stride found first, dipping less than this share as deep, is
    // such a multiple (an interface screen read three rows to a row, its
    // flat right edge taken for padding). Pictures that repeat (bars,
    // checkerboards, a hue swept three times across) dip as deep at the
    // multiple: on the tuning files at least 0.74 of the first depth there,
    // and at most 0.56 in all but one picture that does not repeat.
    double multipleshallower = 0.7;
    // Nor does a row dip shallower than a longer lag that is none of its
    // multiples: a multiple of the stride found first dipping less than
    // this share as deep as a longer multiple of it that it does not
    // divide is such a multiple too. A hue swept across a row is its own
    // colours again a third of the row on and a component over, and dips
    // at that third, at the row three of them make, as deep, and at the
    // two thirds between less deep (0.72 of it on the tuning files), whose
    // reading took the zeros of pure hues for padding: two hue sweeps more
    // came out right on the tuning files, none fewer of any kind, at any
    // share from 0.72 to 1; 0.8 stands in the middle.
    double multipleoutdipped = 0.8;
    double shallowmultiple = -2.0;
    // A picture that repeats as alike repeatingrows rows down or more as a
    // row down, or a part of a row on (repeatingpicture), can be read as
    // well at a multiple or a divisor of its width: tiles, a colour table,
    // a fractal. Its lines' raw scores are this share of what the readings'
    // scores alone give. Of the first lines claiming 90% or more on the
    // tuning files, such pictures' were right 86% of the time (65 of 76)
    // and all others' 99%. At 0.7, with the calibration table made anew,
    // they claim 70% to 89% and are right 82% of the time; at 0.5 they
    // claim less than they are right.
    long long repeatingrows = 4;
    double repeatingbelief = 0.7;
    // A reading whose rows are a multiple of another stride found, and
    // whose header or trailing bytes are whole rows of that stride, read an
    // odd number of the stride's rows two or more to a row: an editor's
    // lines of text, alike two rows apart, left one row after its picture.
    // On the tuning files it moves no true reading down; -3, as for whole
    // rows left after a picture, is the one value tried. Not for the lines
    // of text an input starts with (geometrysearch.cpp): a calendar 54 x 56
    // behind 54 bytes of them, its cells 18 pixels wide, came out 18 x 169
    // with the text for its top row; no tuning file came out otherwise.
    double divisorrowsleft = -3.0;
    // The most rows offered as whole multiples of a cell found as a stride
    // (geometrysearch.cpp, readexactmultiples), each filling the input
    // exactly. At 1 the carpet 72 pixels wide lost its row to the multiple
    // of a stride that is none of its cells, found before its own; at 2, 8
    // and 16 the same files came out right. 8 leaves room for a cell that
    // some rows hold in more ways than one.
    int exactmultiples = 8;
    // The largest input whose exact fills from its start are all offered
    // (geometrysearch.cpp, readsmallfills): a frame of 128 x 128 or fewer
    // pixels, whose rows are too few for the lag profile to show. At 12288
    // two games of life (50 x 16, 32 x 16) came out right on the tuning
    // files, none fewer; at 49152 an icon 80 x 56 too; at 196608 the same
    // three.
    long long smallframe = 49152;
    // A width or height that a small frame's fill must be a multiple of
    // (readsmallfills): writers size small frames, icons and tiles in
    // whole multiples of 8, and a small input has many divisors that fill
    // it by chance (2139 bytes, a grey frame between random bytes and
    // zeros, fill 23 x 31 exactly). On the tuning files the same three
    // came out right with it as without it, and five lines more claimed
    // 90% or more, all of them right: the chance fills had been taking
    // confidence from the right lines.
    long long smallframeside = 8;
    // Rows grown one from the row above by a rule (stridesearch.cpp,
    // rulerowstride): the sample's bytes in two values but for this share
    // (a header's or trailing bytes': 128 random bytes before 800 x 600
    // cells), the parts of the stride asked (a third, a half), how much of
    // what the likelier value leaves untold the bytes a part up must tell,
    // and about how many bytes are asked. On the tuning files' drawings and
    // test patterns, parts of a stride that are no row told at most 0.74,
    // the cellular patterns' rows 0.83 (padded with zeros) to 1; at 0.9 six
    // of them more came out right, none fewer of any kind. Counted as a
    // share of all bytes, the parts a third of a row of sparse life cells
    // and of triangles told 0.91 to 0.94, as black alone does.
    double twovaluedshare = 0.99;
    // Or, for the rule (cellvalues), this share of the sample's runs of
    // 64 bytes end to end in the two values alone: a header or row padding
    // of other bytes stands together, away from the cells (a frame of
    // cells behind 64 bytes with 128 of padding to a row of 1920 held
    // 0.94 of its bytes in the two values, 0.92 or so of its runs). At 0.9
    // it came out right on the tuning files and none fewer; at 0.95 it did
    // not, at 0.8 the same files came out right.
    double twovaluedruns = 0.9;
    long long ruleparts = 3;
    double ruletold = 0.9;
    long long rulesamples = 1 << 18;
    // Cells that slant (rulerowstride) can repeat a pixel beside their row;
    // the stride a pixel aside is their row where what its bytes above
    // leave untold is at most this share of what the stride's leave. At
    // their rows the tuning files' slanting automata left 0.02 to about 0.9
    // of it (600 x 352 padded with 0xa2, 0.89); where the rule moves every
    // cell aside (a shift, as of rule 170) both tell all but the cells at
    // the rows' ends, the same to a few in a million, and the stride stays.
    // With the row judged as smooth as the slant (geometrysearch.cpp,
    // judgerulerowsastwin), four cellular patterns more came out right on
    // the tuning files, none fewer of any kind.
    double slantuntold = 0.95;
    // Cells that repeat some rows down a few pixels aside (stridesearch.cpp,
    // driftedrulerow): the most rows a stride found is taken to be, each a
    // pixel aside at most, as a rule of the three cells over each moves a
    // cell. The tuning files' automata repeated two rows down a pixel aside
    // (rules 118, 183) and four rows down four pixels (rule 107); at 4 and 6
    // three cellular patterns more came out right, none fewer of any kind,
    // at 2 and 3 two.
    long long driftrows = 4;
    // Grey pixels (stridesearch.cpp, greypixels): of the threes of bytes
    // at the place modulo 3 where pixels start, at most this share are
    // unlike within of those at the next place. On the tuning files' cell
    // patterns in pixels, 0 to 3 in 10000 were there (a header's or
    // trailing bytes'), 19 in 10000 to over a half at the others; in
    // component rows all three places were alike within a hundredth. At
    // 0.01, 0.05 and 0.5 the same three patterns more came out right
    // (geometrysearch.cpp, where they are taken for pixels), none fewer.
    double greyphase = 0.05;

    // A checkerboard's squares (geometrysearch.cpp, readchecks): the bytes a
    // square across differ by at least checksunlike of what random bytes
    // differ by, those a square down and across by at most checksalike of
    // it, and a row down a pixel either way by as much, within checksslant
    // times; squares of up to largestsquare pixels (the tuning files' run
    // from 2 to 64), fewestsquares or more to a row, in up to checkrepeats
    // of two squares' rows that a stride found holds; a reading at the
    // board's row, filling the input exactly, gains squarechecks, which
    // outweighs the smoothness of the oblong cells at any other row. On
    // the tuning files ten checkerboards more came out right, none fewer,
    // and no file but a checkerboard holds such squares; at 3, 5 and 8 the
    // same ten did, and with fewestsquares 3 or 6 or checkrepeats 2; at
    // checksalike 0.1 a pattern fewer (a stride of stripes passed for the
    // board's). 400 x 573, whose stride found is four squares' rows, wants
    // checkrepeats 2 or more. Read in component rows (a square across
    // being side bytes there), two checkerboards more came out right that
    // had been refused as 2 or 4 bytes a pixel, none fewer. The rows of
    // the boards found on the tuning files differ a row down by 0.93 to
    // 1.02 of what their squares' edges make them differ by (the bytes a
    // square across, a row in side of them); checksbelow 1.25 leaves room
    // above that, and takes a smooth frame of 4-byte pixels behind a text
    // header (a row down 1.52 times that), which the squares would
    // otherwise have handed a command line as a checkerboard in component
    // rows; the tuning files came out the same at 1.5. With the rows
    // below so judged, checksalike 0.06, 0.08 and 0.1 lose no file (0.1
    // lost a pattern before), and a checkerboard
    // more comes out right, 250 x 195 in component rows padded by 2 zeros,
    // whose padding makes the bytes a square down and across differ by
    // 0.057 of random bytes; at 0.08 two more lines of 90% or more, all
    // right. At 0.1 a checkerboard more, 610 x 800 in component rows
    // padded by 20 zeros behind a line of text, at 0.093, whose rows were
    // read as 800 pixels of 630; none fewer. A board before bytes of
    // another kind (a fill, random bytes), at the row its squares say and
    // read as any stride found is, gains squarechecks too: two
    // checkerboards more came out right on the tuning files (48 x 30 had
    // read as 16 x 90, 192 x 84 as 32 x 504), none fewer of any kind.
    // A stride found is asked as the board's row too: a board fewer than
    // two squares' rows tall (256 x 83 of 64-pixel squares, read as 128 x
    // 166) repeats down it at its row alone; a checkerboard more came out
    // right on the tuning files, none fewer of any kind.
    double checksunlike = 0.3;
    double checksalike = 0.1;
    double checksslant = 2.0;
    double checksbelow = 1.25;
    long long largestsquare = 64;
    long long fewestsquares = 4;
    long long checkrepeats = 4;
    double squarechecks = 5.0;
    // A row of cells read at the cell (rowofcells, stridesearch.cpp): the
    // bytes a cell apart differ in one stretch a cell long where a row's
    // last cell meets the next row's first, at least cellseam times as
    // much as elsewhere in the row and cellseamalone times as much as in
    // the cells either side, and so (by cellseamrow) in at least
    // cellseamrows of the rows, of which there must be cellseamfewestrows;
    // a row of up to maxcellsinrow cells. On the tuning files a calendar's
    // week (903 x 33 read at its 129-pixel cell) showed 14 and 5.4, tiles
    // three to a row (48 x 16) stood out without limit, a rainbow three
    // times across (88 x 32) 13 and 6.6, each in more than half of its
    // rows, while pictures of their own width whose stretch stood out 8
    // times showed 1.1 to 2.7 beside it; bands of bars, whose rows change
    // in few places, pass the first two and not the third. A checkerboard
    // repeats along its rows as well, and its squares' rows meet as cells
    // do: where some lag of whole pixels up to alongrowlags bytes (squares
    // up to 128 pixels) has alongrowalike of the first alongrowbytes
    // alike, more than a pixel on, the cell is taken for the row.
    double cellseam = 8.0;
    double cellseamalone = 4.0;
    double cellseamrow = 2.0;
    double cellseamrows = 0.5;
    long long cellseamfewestrows = 8;
    long long maxcellsinrow = 64;
    // A row of cells is tried in full only where the means of its cells
    // allow its seam (mayseam): at this share of cellseam, a bound that
    // the columns' counts at the windows' edges cannot undercut. The
    // tuning files read alike with it and without it.
    double cellseambound = 0.8;
    // The differences a row of cells is looked for in: all of the sample
    // where it holds this many bytes or fewer, else this many in
    // cellseamstretches stretches spread evenly over it, as each row tried
    // is a pass over them. A 6 MB frame, sampled whole, took a second over
    // all of it; the tuning files read alike either way. The first bytes
    // alone hold only a picture's top, where a test card's rows of boxes
    // passed for cells, two to a row, and 16 stretches of 16 KB each a row
    // or less of a frame 1080 wide, where cells of a sparse automaton did.
    long long cellseambytes = 1 << 20;
    long long cellseamstretches = 8;
    double alongrowalike = 0.95;
    long long alongrowlags = 768;
    long long alongrowbytes = 1 << 16;
    // The reading at the row of cells: the smoothness and the priors
    // favour the cell, its rows many times more alike than the picture's
    // and its shape the squarer. At 5, as for a checkerboard's squares,
    // the tiles and the rainbow came out right on the tuning files and
    // the week (a strip 27 times wider than tall, four times as rough as
    // its cell read as rows) came second; at 6.5 it came first, and no
    // tuning file more changed.
    double rowofcells = 6.5;
};

inline constexpr probetuning tuning;

#endif
