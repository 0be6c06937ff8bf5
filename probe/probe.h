// The probe's search: finds the geometry of a raw file (layout, row stride,
// width, padding, header and height) from its bytes alone. It only
// analyses; converting stays with the converter's readers and the library's
// writer. probeinput.h takes the bytes, probecommand.h prints the commands,
// sheet.h draws the sheet.
#ifndef PROBE_H
#define PROBE_H

#include "convsettings.h"

// Bytes taken from the input for the analysis: all of a small file or of a
// stream, or windows spread over a large regular file. The first window
// starts at offset 0 (where the input stood); the last ends at its end.
struct probewindow {
    long long offset;
    const unsigned char *bytes;
    long long length;
};

inline constexpr int maxprobewindows = 10;

struct probesample {
    long long start = 0;        // where a regular file stood when the probe began;
                                // size and every offset count from there
    long long size = 0;         // bytes in the input; for a stream, the bytes read
    bool regularfile = false;   // the input can seek, and size is all of it
    bool streamcut = false;     // a stream held more than the probe reads
    probewindow windows[maxprobewindows] = {};
    int count = 0;
};

// Standard input and other streams that cannot seek are probed on their
// first bytes, at most this many.
inline constexpr long long probestreamlimit = 16 << 20;

// One way to convert the input: the arguments of a conversion, and the
// evidence for them.
struct geometry {
    interleaving interleave = INTERPIXEL;
    int width = 0;
    int height = 0;
    int headerskip = 0;
    int rowskip = 0;
    long long trailing = 0;  // bytes after the last row
    double score = 0;        // the search's belief in it, 0 to 1, before calibration
    int confidence = 0;      // percent: how often lines scored alike were right
};

// Bytes of one image row, padding included: one row of pixels, or three
// component rows.
constexpr long long rowstride(const geometry &g)
{
    return g.interleave == INTERPIXEL ? 3LL * g.width + g.rowskip : 3LL * (g.width + g.rowskip);
}

// What the bytes look like when they hold a picture that ppmwrap cannot
// read: pixels of another size. Sizes not found stay 0; headerskip is -1
// where no header was placed.
struct otherpixels {
    int bytesperpixel = 0;  // 0: nothing like a picture at all
    int width = 0;
    int height = 0;
    long long headerskip = -1;
    const char *what = "";  // what pixels of that size usually are
};

inline constexpr int maxcandidates = 5;

// Finds up to maxcandidates geometries for the sampled input, best first,
// and returns how many; 0 when the bytes show no picture of three bytes a
// pixel. Then other, when given, says what they look like instead.
int findgeometries(const probesample &sampled, geometry candidates[maxcandidates], otherpixels *other = nullptr);


#endif
