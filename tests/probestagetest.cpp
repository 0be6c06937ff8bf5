// The probe's stages one at a time, so that a fault in one shows as that
// stage's failure: text, the size of the pixels, the stride, the layout's
// padding and header, the priors of the scoring, the words of the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "photograph.h"
#include "inmemory.h"
#include "report.h"
#include "search.h"

namespace {

using bytes = std::vector<unsigned char>;

bytes fromtext(const std::string &text)
{
    return bytes(text.begin(), text.end());
}

std::string repeated(const std::string &line, std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += line;
    return text;
}

// A line in code units of 2 or 4 bytes, repeated to some 120000 bytes,
// after a byte-order mark if asked.
bytes widetext(const std::u32string &line, int width, bool bigendian, bool mark)
{
    std::u32string text = mark ? U"\ufeff" : U"";
    while (text.size() * static_cast<std::size_t>(width) < 120000)
        text += line;
    bytes out;
    for (char32_t c : text) {
        // Past the basic plane, UTF-16 takes a surrogate pair.
        std::vector<char32_t> units = {c};
        if (width == 2 && c > 0xffff)
            units = {0xd800 + ((c - 0x10000) >> 10), 0xdc00 + ((c - 0x10000) & 0x3ff)};
        for (char32_t unit : units)
            for (int b = 0; b < width; b++)
                out.push_back(static_cast<unsigned char>(unit >> (8 * (bigendian ? width - 1 - b : b))));
    }
    return out;
}

// Every sample of a picture through a function of its pixel: channels
// turned into pixels of another size.
template <class pixelwriter>
bytes repacked(const bytes &rgb, pixelwriter write)
{
    bytes out;
    for (std::size_t k = 0; k + 2 < rgb.size(); k += 3)
        write(out, rgb[k], rgb[k + 1], rgb[k + 2]);
    return out;
}

// Each component row followed by padding bytes, zeros or noise.
bytes rowinterleaved(const bytes &rgb, int width, int height, int padding = 0, bool noise = false)
{
    bytes out;
    std::mt19937 random(5);
    for (int y = 0; y < height; y++)
        for (int c = 0; c < 3; c++) {
            for (int x = 0; x < width; x++)
                out.push_back(rgb[3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) + static_cast<std::size_t>(c)]);
            for (int k = 0; k < padding; k++)
                out.push_back(noise ? static_cast<unsigned char>(random() & 0xff) : 0);
        }
    return out;
}

// ---- Text ------------------------------------------------------------------

struct textcase {
    const char *name;
    bytes data;
    bool text;
};

std::vector<textcase> textcases()
{
    std::string prose = repeated("Raw frames are rows of samples, one after another.\n", 60000);
    std::string utf8 = repeated("Zählt die Bildzeilen: größer, kleiner, ÿ, 日本語の行。\n", 60000);
    std::string latin1 = repeated("Caf\xe9 cr\xe8me, na\xefve fa\xe7" "ade: des lignes de texte.\n", 60000);
    std::string ansi = repeated("\x1b[32mINFO\x1b[0m frame 12 captured in 33 ms\n", 60000);
    std::string csv = "\xef\xbb\xbf" + repeated("frame,width,height,ms\n12,640,480,33\n", 60000);
    std::u32string latinwide = U"Raw frames are rows of samples, one after another.\n";
    std::u32string scripts = U"Съешь же ещё этих мягких булок. 我能吞下玻璃而不伤身体。 いろはにほへと ちりぬるを 𝄞\n";
    bytes utf16le = widetext(scripts, 2, false, false);
    // Pictures whose every byte is printable, or bright: no text.
    bytes photo = picture(200, 150, 3);
    bytes dim = photo, bright = photo;
    for (unsigned char &b : dim)
        b = static_cast<unsigned char>(40 + b / 4);
    for (unsigned char &b : bright)
        b = static_cast<unsigned char>(128 + b / 2);
    // Opaque pixels of a deep blue: as UTF-16, 0xff beside a dark byte,
    // which full-width punctuation is too.
    bytes argb = repacked(photo, [](bytes &out, unsigned char, unsigned char g, unsigned char b) {
        out.insert(out.end(), {0xff, 12, static_cast<unsigned char>(8 + g / 8), static_cast<unsigned char>(128 + b / 2)});
    });
    // A checkerboard of #533001 and #798526 in BGR: as UTF-16, an
    // ideographic comma, a symbol and an ideograph, over and over.
    bytes checkerboard;
    for (int y = 0; y < 240; y++)
        for (int x = 0; x < 352; x++)
            for (unsigned char b : (x / 16 + y / 16) % 2 == 0 ? bytes{0x01, 0x30, 0x53} : bytes{0x26, 0x85, 0x79})
                checkerboard.push_back(b);
    return {
        {"ascii", fromtext(prose), true},
        {"utf8", fromtext(utf8), true},
        {"latin1", fromtext(latin1), true},
        {"ansicolours", fromtext(ansi), true},
        {"csvwithbyteordermark", fromtext(csv), true},
        {"latin1twoinarow", fromtext(repeated("Gr\xf6\xdf" "e: 3\xd7" "4 m\xb2, Preis: \xa3" "10, ein gutes Angebot f\xfc" "r die ganze Woche im Laden.\r\n", 60000)), true},
        {"utf16le", widetext(latinwide, 2, false, true), true},
        {"utf16bewithoutmark", widetext(latinwide, 2, true, false), true},
        {"utf16beotherscripts", widetext(scripts, 2, true, true), true},
        {"utf16lefromanoddbyte", bytes(utf16le.begin() + 1, utf16le.end()), true},
        {"utf32le", widetext(scripts, 4, false, true), true},
        {"photograph", photo, false},
        {"dimpicture", dim, false},
        {"brightpicture", bright, false},
        {"opaquebluepixels", argb, false},
        {"checkerboardofafewcodeunits", checkerboard, false},
    };
}

TEST(probestagetext, textofanyencodingandnopicture)
{
    for (const textcase &c : textcases())
        EXPECT_EQ(istext(inmemory(c.data)), c.text) << c.name;
}

// ---- Pixel size --------------------------------------------------------------

struct pixelcase {
    const char *name;
    bytes data;
    long long stride;
    pixelverdict verdict;
    int bytesperpixel;  // for OTHERSIZE
};

// A triangle of single grey pixels on black, whose rows double: flat colour
// with sharp edges, where neighbouring bytes are the most alike whatever
// the size of the pixels.
bytes triangle(int width, int height)
{
    bytes out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            out.insert(out.end(), 3, (x & y) == 0 ? 200 : 0);
    return out;
}

// A gradient across whose rows step down it every three or four rows:
// each row repeats the one above byte for byte but where a step falls,
// with no step in the rows above and below it, as in component rows of a
// grey picture; but the steps fall at any row of three.
bytes steppedgradient(int width, int height)
{
    bytes out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const int step = 2 * y / 7;
            out.insert(out.end(), {static_cast<unsigned char>(x + step), static_cast<unsigned char>(200 - x + step),
                                   static_cast<unsigned char>(x / 2 + step)});
        }
    return out;
}

// A picture whose colours follow one another only in part: each a quarter
// its own, so that the same pixel in the next component row is more alike
// than its neighbours there, but not by much.
bytes unlikecolours(int width, int height, unsigned seed)
{
    bytes shared = picture(width, height, seed), green = picture(width, height, seed + 100),
          blue = picture(width, height, seed + 200);
    bytes out(shared.size());
    for (std::size_t k = 0; k + 2 < shared.size(); k += 3) {
        out[k] = shared[k];
        out[k + 1] = static_cast<unsigned char>((3 * shared[k] + green[k]) / 4);
        out[k + 2] = static_cast<unsigned char>((3 * shared[k] + blue[k]) / 4);
    }
    return out;
}

// A photograph's shapes in colours whose levels differ by as much as
// their gamma does (each component the same shapes, bent another way),
// darkening to black at its left and right edges: edges in the same places
// in each component, at levels far apart in the middle tones, and no
// component row ends in a jump.
bytes bentcolours(int width, int height, unsigned seed)
{
    bytes rgb = picture(width, height, seed);
    for (std::size_t k = 0; k + 2 < rgb.size(); k += 3) {
        const double x = static_cast<double>(k / 3 % static_cast<std::size_t>(width)) / (width - 1);
        const double level = rgb[k] / 255.0 * std::sqrt(std::sin(3.14159265 * x));
        rgb[k] = static_cast<unsigned char>(255 * level);
        rgb[k + 1] = static_cast<unsigned char>(255 * level * level);
        rgb[k + 2] = static_cast<unsigned char>(255 * std::sqrt(level));
    }
    return rgb;
}

// A grey frame of stripes whose rows differ on its right only: its columns
// differ in how far a row is from the next; and trailing bytes that make
// evenly spaced stretches fall at the same few columns in every third row.
bytes greystripes(int width, int height)
{
    std::minstd_rand random(5);
    bytes stripes(static_cast<std::size_t>(width)), rowshift(static_cast<std::size_t>(height));
    for (unsigned char &b : stripes)
        b = static_cast<unsigned char>(random() % 100);
    int shift = 10;  // wanders from row to row, as a picture's rows do
    for (unsigned char &b : rowshift) {
        shift = std::clamp(shift + static_cast<int>(random() % 9) - 4, 0, 20);
        b = static_cast<unsigned char>(shift);
    }
    bytes out;
    for (std::size_t y = 0; y < rowshift.size(); y++)
        for (std::size_t x = 0; x < stripes.size(); x++)
            out.push_back(static_cast<unsigned char>(stripes[x] + (x >= stripes.size() * 2 / 5 ? rowshift[y] : 0)));
    out.resize(out.size() + 464, 0);  // stretches 540 bytes apart: four to three rows
    return out;
}

// Bytes behind a header of random bytes.
bytes behindnoise(const bytes &data, std::size_t headerbytes)
{
    std::minstd_rand random(9);
    bytes out;
    for (std::size_t k = 0; k < headerbytes; k++)
        out.push_back(static_cast<unsigned char>(random()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Bytes before trailing random bytes.
bytes beforenoise(const bytes &data, std::size_t trailingbytes)
{
    std::minstd_rand random(8);
    bytes out = data;
    for (std::size_t k = 0; k < trailingbytes; k++)
        out.push_back(static_cast<unsigned char>(random()));
    return out;
}

// Bytes behind a line of text.
bytes behindtext(const bytes &data)
{
    bytes out = fromtext("frame 0001 of a run of rule 110, 120 x 40 cells, seed 1\n");
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A disc of colours far apart (red, its opposite in green, half of it in
// blue) on white: its component rows differ more than its rows do.
bytes colourfuldisc(int width, int height, unsigned seed)
{
    bytes rgb = picture(width, height, seed);
    for (std::size_t k = 0; k + 2 < rgb.size(); k += 3) {
        int x = static_cast<int>(k / 3 % static_cast<std::size_t>(width)) - width / 2;
        int y = static_cast<int>(k / 3 / static_cast<std::size_t>(width)) - height / 2;
        bool inside = x * x + 4 * y * y < width * width / 9;
        int v = rgb[k + 1];
        rgb[k] = static_cast<unsigned char>(inside ? v : 255);
        rgb[k + 1] = static_cast<unsigned char>(inside ? 255 - v : 255);
        rgb[k + 2] = static_cast<unsigned char>(inside ? v / 2 : 255);
    }
    return rgb;
}

// A sky of one colour, its green and blue alike, with a small picture in
// its middle: in component rows, the green and blue rows meet without a
// seam, and the sky, flat, tells nothing else.
bytes flatsky(int width, int height)
{
    bytes rgb = picture(width, height, 17);
    for (std::size_t k = 0; k + 2 < rgb.size(); k += 3) {
        int x = static_cast<int>(k / 3 % static_cast<std::size_t>(width)) - width / 2;
        int y = static_cast<int>(k / 3 / static_cast<std::size_t>(width)) - height / 2;
        if (x * x + y * y < height * height / 64)
            continue;
        rgb[k] = 100;
        rgb[k + 1] = 215;
        rgb[k + 2] = 213;
    }
    return rgb;
}

// A file of tests/data, whole.
bytes testdata(const char *name)
{
    std::ifstream file(std::string(PROBE_TESTDATA) + "/" + name, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// An elementary cellular automaton of the given rule, black and white,
// each row the next generation of the row above (its ends joined) from a
// random first row. Of rule 21 its rows alternate, and the slanting edges
// between runs repeat at many lags.
bytes automaton(int rule, int width, int height, unsigned seed = 2)
{
    std::minstd_rand random(seed);
    std::vector<int> row(static_cast<std::size_t>(width));
    for (int &cell : row)
        cell = static_cast<int>(random() % 2);
    bytes out;
    for (int y = 0; y < height; y++) {
        std::vector<int> next(row.size());
        for (int x = 0; x < width; x++) {
            out.insert(out.end(), 3, row[static_cast<std::size_t>(x)] ? 255 : 0);
            const int left = row[static_cast<std::size_t>((x + width - 1) % width)], right = row[static_cast<std::size_t>((x + 1) % width)];
            next[static_cast<std::size_t>(x)] = (rule >> (left << 2 | row[static_cast<std::size_t>(x)] << 1 | right)) & 1;
        }
        row = next;
    }
    return out;
}

// A very dark, nearly flat blue wallpaper: red all but 0, green a faint
// glow in the top left corner and 0 elsewhere, blue ramping gently.
bytes darkwallpaper(int width, int height)
{
    bytes out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const int green = std::max(0, 16 - x / 4 - y / 2);
            out.insert(out.end(), {1, static_cast<unsigned char>(green), static_cast<unsigned char>(36 + (2 * x + 3 * y) / 61)});
        }
    return out;
}

// Black and white squares side pixels wide, three bytes a pixel.
bytes greycheckerboard(int width, int height, int side)
{
    bytes out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            out.insert(out.end(), 3, (x / side + y / side) % 2 ? 255 : 0);
    return out;
}

std::vector<pixelcase> pixelcases()
{
    const int width = 320, height = 200;
    bytes rgb = picture(width, height, 11);
    bytes desaturated = rgb;
    for (std::size_t k = 0; k + 2 < desaturated.size(); k += 3) {
        int mean = (desaturated[k] + desaturated[k + 1] + desaturated[k + 2]) / 3;
        for (std::size_t c = 0; c < 3; c++)
            desaturated[k + c] = static_cast<unsigned char>((mean * 7 + desaturated[k + c] * 1) / 8);
    }
    auto grey = [](bytes &out, int r, int g, int b) { out.push_back(static_cast<unsigned char>((r + 2 * g + b) / 4)); };
    auto greyrgb = [](bytes &out, int r, int g, int b) {
        unsigned char v = static_cast<unsigned char>((r + 2 * g + b) / 4);
        out.insert(out.end(), {v, v, v});
    };
    auto grey16 = [](bytes &out, int r, int g, int b) {
        unsigned char v = static_cast<unsigned char>((r + 2 * g + b) / 4);
        out.insert(out.end(), {v, v});
    };
    auto bgra = [](bytes &out, int r, int g, int b) {
        out.insert(out.end(), {static_cast<unsigned char>(b), static_cast<unsigned char>(g), static_cast<unsigned char>(r), 255});
    };
    auto rgb48 = [](bytes &out, int r, int g, int b) {
        for (int v : {r, g, b})
            out.insert(out.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v)});
    };
    // A sensor's 16-bit samples: the high byte the picture, the low byte
    // its noise.
    std::minstd_rand noise(3);
    auto sensor48 = [&noise](bytes &out, int r, int g, int b) {
        for (int v : {r, g, b})
            out.insert(out.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(noise())});
    };
    // 16-bit samples scaled from 8 bits by a gain other than 257: the low
    // byte follows the picture, but jumps wherever the high byte steps.
    auto scaled48 = [](bytes &out, int r, int g, int b) {
        for (int v : {r, g, b}) {
            unsigned sample = static_cast<unsigned>(v) * 251 + 1000;
            out.insert(out.end(), {static_cast<unsigned char>(sample >> 8), static_cast<unsigned char>(sample & 0xff)});
        }
    };
    // 12-bit grey in 16-bit little-endian samples: the high byte changes
    // far less often than the low byte.
    auto grey12 = [](bytes &out, int r, int g, int b) {
        const unsigned v = static_cast<unsigned>(r + 2 * g + b) * 4 + 3;
        out.insert(out.end(), {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)});
    };
    auto rgb565 = [](bytes &out, int r, int g, int b) {
        unsigned v = static_cast<unsigned>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
        out.insert(out.end(), {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>(v >> 8)});
    };
    // Black and white as 16-bit grey writes them (white 0xfffb), as YUYV
    // (chroma 128), and RGB with a filler byte of 0.
    auto grey16ofwhite = [](bytes &out, int v, int, int) {
        out.insert(out.end(), {static_cast<unsigned char>(v != 0 ? 0xfb : 0), static_cast<unsigned char>(v)});
    };
    auto yuyvofgrey = [](bytes &out, int v, int, int) { out.insert(out.end(), {static_cast<unsigned char>(v), 128}); };
    auto rgbx = [](bytes &out, int r, int g, int b) {
        out.insert(out.end(), {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b), 0});
    };
    auto argb = [](bytes &out, int r, int g, int b) {
        out.insert(out.end(), {255, static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b)});
    };
    const bytes ca110 = automaton(110, 120, 40, 1);
    return {
        {"rgb", rgb, 3 * width, PIXELROWS, 0},
        {"desaturated", desaturated, 3 * width, PIXELROWS, 0},
        {"greyasrgb", repacked(rgb, greyrgb), 3 * width, PIXELROWS, 0},
        {"rowinterleaved", rowinterleaved(rgb, width, height), 3 * width, COMPONENTROWS, 0},
        // At the stride of one component row, as the stride search may
        // hand it over.
        {"rowinterleavedcolourful", rowinterleaved(colourfuldisc(160, 60, 1), 160, 60), 160, COMPONENTROWS, 0},
        {"rowinterleavedunlikecolours", rowinterleaved(unlikecolours(160, 120, 7), 160, 120), 480, COMPONENTROWS, 0},
        {"rowinterleavedflatsky", rowinterleaved(flatsky(640, 120), 640, 120), 1920, COMPONENTROWS, 0},
        // Too few rows for their classes, no seam where a component row
        // ends, and levels too far apart for a valley a third of a row
        // apart: its edges line up there.
        {"rowinterleavedbentcolours", rowinterleaved(bentcolours(200, 24, 3), 200, 24), 600, COMPONENTROWS, 0},
        {"grey", repacked(rgb, grey), width, OTHERSIZE, 1},
        {"grey16", repacked(rgb, grey16), 2 * width, OTHERSIZE, 2},
        {"rgb565", repacked(rgb, rgb565), 2 * width, OTHERSIZE, 2},
        {"grey12", repacked(rgb, grey12), 2 * width, OTHERSIZE, 2},
        {"bgra", repacked(rgb, bgra), 4 * width, OTHERSIZE, 4},
        {"rgb48", repacked(rgb, rgb48), 6 * width, OTHERSIZE, 6},
        {"sensorrgb48", repacked(rgb, sensor48), 6 * width, OTHERSIZE, 6},
        {"scaledrgb48", repacked(rgb, scaled48), 6 * width, OTHERSIZE, 6},
        // Grey frames whose rows differ in threes only in the columns or
        // the rows that the stretches happen to take.
        {"greystripes", greystripes(720, 576), 720, OTHERSIZE, 1},
        {"greybehindnoise", behindnoise(repacked(picture(144, 144, 23), grey), 1024), 144, OTHERSIZE, 1},
        // Frames of a few rows: too few stretches a row apart, and too few
        // rows for their classes to say anything, whatever the stride.
        {"tinygrey", repacked(picture(40, 16, 13), grey), 40, OTHERSIZE, 1},
        {"tinygreystrideofthree", repacked(picture(54, 32, 4), grey), 54, OTHERSIZE, 1},
        // A grey test pattern of flat patches, whose few edges stand at
        // columns that make the bytes' levels fall into classes modulo 3,
        // but whose steps from one flat run to the next fall at every
        // column alike. (ffmpeg's testsrc at 38 x 22 as gray.)
        {"greytestsrc", testdata("greytestsrc.raw"), 38, OTHERSIZE, 1},
        // Grey bars in three bands, whose rows differ from the next only
        // where the bands meet: at a few rows, which fall in two classes
        // of row modulo 3 as the steps between component rows would.
        // (ffmpeg's smptebars at 66 x 18 as gray.)
        {"greysmptebars", testdata("greysmptebars.raw"), 66, OTHERSIZE, 1},
        // Grey test patterns whose bars' edges all stand at columns of one
        // or two classes modulo 3, as pixels of three bytes would put them,
        // but whose gradient ramps byte by byte: as classes of the bytes'
        // levels, as classes of where the bytes change, and as classes of
        // the few rows that differ from the next, all of which the bars and
        // their bands make. (ffmpeg's testsrc at 84 x 28, 72 x 24 and 60 x
        // 20, its frame 5, as gray.)
        {"greytestsrcramp", testdata("greytestsrcramp.raw"), 84, OTHERSIZE, 1},
        {"greytestsrcrampedges", testdata("greytestsrcrampedges.raw"), 72, OTHERSIZE, 1},
        {"greytestsrcfewrows", testdata("greytestsrcfewrows.raw"), 60, OTHERSIZE, 1},
        // Grey bars whose bytes a third of a row apart are more alike than
        // those a few nearer or farther, as the next component row's are,
        // though their steps between flat runs seldom meet a change there.
        // (ffmpeg's smptebars at 438 x 30 as gray.)
        {"greysmptebarsthirds", testdata("greysmptebarsthirds.raw"), 438, OTHERSIZE, 1},
        // A photograph in NV12 at the stride of its grey plane: its chroma
        // plane, U and V by turns, lines its steps up at every even
        // distance, a third of a row apart too. (ImageMagick's granite at
        // 96 x 72 as nv12.)
        {"graniteinnv12", testdata("graniteinnv12.raw"), 96, OTHERSIZE, 1},
        // A photograph in planar YUV at a stride a byte beside its planes'
        // rows: a third of a row apart its bytes are as unrelated as a few
        // nearer or farther, but for the chance of a shallow valley there.
        // (ImageMagick's wizard at 344 x 80 as yuv444p.)
        {"wizardinplanaryuv", testdata("wizardinplanaryuv.raw"), 345, OTHERSIZE, 1},
        {"tinyrgb", picture(40, 16, 13), 120, PIXELROWS, 0},
        {"tinyrowinterleaved", rowinterleaved(picture(64, 12, 11), 64, 12), 192, COMPONENTROWS, 0},
        // A greyish window with writing, in component rows of 200 bytes,
        // whose rows fall into classes modulo 2 by where its letters stand,
        // though neighbouring bytes are the most alike. (The corpus's
        // interface drawer at 240 x 180, seed 31: its top left 200 x 120.)
        {"windowincomponentrows", testdata("windowincomponentrows.raw"), 200, COMPONENTROWS, 0},
        // A video test pattern drawn for 4:2:0 and decoded from it, in
        // component rows: each colour changes mostly on every second
        // column, where its chroma does, as the halves of 16-bit samples
        // would, but now and then between. (ffmpeg's testsrc2 at 64 x 48,
        // its frame 22, as rgb24, each row put in component rows.)
        {"testsrc2incomponentrows", testdata("testsrc2incomponentrows.raw"), 192, COMPONENTROWS, 0},
        // Bars drawn for 4:2:0 and decoded from it, in component rows, so
        // small that every edge, luma's too, falls on an even column: each
        // byte equals the next on every second column, as the halves of
        // 16-bit samples filled from 8 bits do. A third of a row apart the
        // edges line up, a pixel or a few of 2 bytes aside they do not.
        // The size stays named for the refusal, where no reading in
        // component rows comes out. (ffmpeg's smptebars at 38 x 22 through
        // yuv420p as rgb24, each row put in component rows.)
        {"smptebarsincomponentrows", testdata("smptebarsincomponentrows.raw"), 114, COMPONENTROWS, 2},
        // A grey console in component rows, at the stride of one of them:
        // its glyph cells, 9 pixels wide, make the columns fall into
        // classes modulo 3 as pixels' bytes would, but its rows fall into
        // classes modulo 3 far more. (The corpus's console drawer at 261 x
        // 344, seed 33: its top left 108 x 64.)
        {"greyconsoleincomponentrows", testdata("greyconsoleincomponentrows.raw"), 108, COMPONENTROWS, 0},
        // A grey console of one glyph on a dark ground, each row padded
        // with zeros: too few columns change for the classes' shares to
        // say anything, but every byte that changes stands where a pixel
        // starts, as no picture of one byte a pixel puts all its edges.
        // (The corpus's console drawer at 38 x 16, seed 1, 6 bytes of
        // padding to each row.)
        {"greyconsolepadded", testdata("greyconsolepadded.raw"), 120, PIXELROWS, 0},
        // At the stride it repeats at, 32 rows, most of its columns are flat.
        {"triangle", triangle(64, 74), 32 * 64 * 3, PIXELROWS, 0},
        // Cellular automata, black and white cells, in pixels of other
        // sizes: too sparse for stretches of detail, they show their pixels
        // where the colours change, always a whole pixel at a time. In
        // 16-bit RGB each pixel's six bytes are alike.
        {"cellsgrey16", repacked(ca110, grey16ofwhite), 240, OTHERSIZE, 2},
        {"cellsrgb565", repacked(ca110, rgb565), 240, OTHERSIZE, 2},
        {"cellsyuyv", repacked(ca110, yuyvofgrey), 240, OTHERSIZE, 2},
        {"cellsbgra", repacked(ca110, bgra), 480, OTHERSIZE, 4},
        {"cellsrgbx", repacked(ca110, rgbx), 480, OTHERSIZE, 4},
        {"cellsrgb48", repacked(ca110, rgb48), 720, OTHERSIZE, 6},
        // The same behind a header or before trailing bytes, whose units
        // change in any of their bytes and in many kinds.
        {"cellsgrey16behindnoise", behindnoise(repacked(ca110, grey16ofwhite), 1024), 240, OTHERSIZE, 2},
        {"cellsyuyvbeforenoise", beforenoise(repacked(ca110, yuyvofgrey), 2000), 240, OTHERSIZE, 2},
        {"cellsbgrabehindtext", behindtext(repacked(ca110, bgra)), 480, OTHERSIZE, 4},
        {"cellsargbbehindnoise", behindnoise(repacked(ca110, argb), 300), 480, OTHERSIZE, 4},
        {"cellsrgb48betweennoise", beforenoise(behindnoise(repacked(ca110, rgb48), 100), 700), 720, OTHERSIZE, 6},
        // The same in three-byte pixels; and squares two pixels wide, the
        // same bytes as squares one pixel of six bytes wide, but every six
        // bytes differ from the six before.
        {"cells", ca110, 360, PIXELROWS, 0},
        {"cellsbetweennoise", beforenoise(behindnoise(ca110, 1024), 2000), 360, PIXELROWS, 0},
        // A small logo, much of it flat, whose one run of 47 changes of two
        // bytes each in two kinds stands between runs of a few: too few for
        // a frame behind a header. (ImageMagick's logo at 41 x 50, its
        // colours stored green, blue, red, each row padded with a zero.)
        {"smalllogo", testdata("smalllogo.raw"), 124, PIXELROWS, 0},
        // A calendar's lower rows, whose grid and flat days hold runs of
        // hundreds of such changes at 6 bytes apart, but more than one:
        // bytes behind a header change so for a few units at a time. (The
        // corpus's calendar drawer at 350 x 107, seed 31: its last 57 rows,
        // its colours stored blue, red, green.)
        {"calendarfoot", testdata("calendarfoot.raw"), 1050, PIXELROWS, 0},
        {"checkerboardoftwo", greycheckerboard(120, 40, 2), 360, PIXELROWS, 0},
        // High-definition bars in component rows: each byte equals the
        // next on every second column, and the ramp's steps stand two bytes
        // apart, as cells of 16-bit pixels one pixel wide would; but in
        // dozens of colours, not a few. (ffmpeg's smptehdbars at 64 x 36 as
        // rgb24, each row put in component rows.)
        {"smptehdbarsincomponentrows", testdata("smptehdbarsincomponentrows.raw"), 192, COMPONENTROWS, 2},
        // Its rows repeat but where a step falls, in any row of three.
        {"steppedgradient", steppedgradient(160, 120), 480, PIXELROWS, 0},
        // A grey triangle in component rows, at the stride of one of them:
        // its columns fall into classes modulo 2 as those of 2-byte pixels
        // would, but each row is the row above byte for byte, but for every
        // third.
        {"triangleincomponentrows", rowinterleaved(triangle(160, 120), 160, 120), 160, COMPONENTROWS, 0},
        // The same with each component row padded with noise, which
        // changes in every row.
        {"triangleincomponentrowspaddedwithnoise", rowinterleaved(triangle(1000, 120), 1000, 120, 24, true), 1024, COMPONENTROWS, 0},
        // Component rows padded with zeros to four bytes, of a picture so
        // dark and flat that they meet the zeros without a seam.
        {"darkpaddedcomponentrows", rowinterleaved(darkwallpaper(201, 37), 201, 37, 3), 612, COMPONENTROWS, 0},
    };
}

TEST(probestagepixels, sizeofthepixels)
{
    for (const pixelcase &c : pixelcases()) {
        otherpixels other;
        EXPECT_EQ(classifypixels(inmemory(c.data), c.stride, randomdifference(inmemory(c.data)), other), c.verdict)
            << c.name;
        EXPECT_EQ(other.bytesperpixel, c.bytesperpixel) << c.name;
    }
}

// Grey in three-byte pixels steps from one flat run to the next only where
// a pixel starts, at even and odd columns by turns. Cells in 16-bit RGB,
// six equal bytes a pixel, step only where a pixel starts too, but all in
// one class of column modulo 6; cells of one byte a pixel step at any
// column.
TEST(probestagepixels, greyinthreebytepixels)
{
    auto rgb48 = [](bytes &out, int r, int g, int b) {
        for (int v : {r, g, b})
            out.insert(out.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>(v)});
    };
    auto grey = [](bytes &out, int r, int, int) { out.push_back(static_cast<unsigned char>(r)); };
    const bytes cells = automaton(110, 120, 40, 1);
    struct greycase {
        const char *name;
        bytes data;
        long long stride;
        bool grey;
    };
    const greycase cases[] = {
        {"cells", cells, 360, true},
        {"cellsrgb48", repacked(cells, rgb48), 720, false},
        {"cellsgrey", repacked(cells, grey), 120, false},
    };
    for (const greycase &c : cases)
        EXPECT_EQ(greyinthreebytepixels(inmemory(c.data), c.stride), c.grey) << c.name;
}

// Rows of a grey picture one byte a pixel, read three to a row as
// component rows: each is like the next wherever it falls in the three,
// and less like the row three on. A grey picture in component rows (the
// three rows of a row the same) and a colour picture's component rows
// meet a row unlike them once in every three, also behind a header that
// is no whole component row; flat rows say nothing.
TEST(probestagepixels, greyrowsinthrees)
{
    auto grey = [](bytes &out, int, int g, int) { out.push_back(static_cast<unsigned char>(g)); };
    auto greyed = [](bytes &out, int, int g, int) { out.insert(out.end(), 3, static_cast<unsigned char>(g)); };
    const bytes colour = picture(80, 180, 7);
    bytes behind(37, 200);
    const bytes greyrows = rowinterleaved(repacked(colour, greyed), 80, 180);
    behind.insert(behind.end(), greyrows.begin(), greyrows.end());
    struct threescase {
        const char *name;
        bytes data;
        int headerskip;
        bool grey;
    };
    const threescase cases[] = {
        {"grey rows in threes", repacked(colour, grey), 0, true},
        {"grey in component rows", greyrows, 0, false},
        {"grey in component rows behind 37 bytes", behind, 37, false},
        {"colour in component rows", rowinterleaved(colour, 80, 180), 0, false},
        {"flat", bytes(80 * 180 * 3, 90), 0, false},
    };
    for (const threescase &c : cases) {
        geometry g;
        g.interleave = INTERROW;
        g.width = 80;
        g.height = c.grey ? 60 : 180;
        g.headerskip = c.headerskip;
        EXPECT_EQ(greyrowsinthrees(inmemory(c.data), g), c.grey) << c.name;
    }
    // ffmpeg's testsrc at 36 x 180 and smptebars at 39 x 243, as grey: the
    // bars' few edges across made the three rows of a row look like its
    // components, and a line was given. The refusal names the grey rows.
    struct framecase {
        const char *name;
        int width, height;
    };
    for (const framecase &c : {framecase{"greytestsrcinthrees.raw", 36, 180}, framecase{"greysmptebarsinthrees.raw", 39, 243}}) {
        geometry candidates[maxcandidates];
        otherpixels other;
        EXPECT_EQ(findgeometries(inmemory(testdata(c.name)), candidates, &other), 0) << c.name;
        EXPECT_EQ(other.bytesperpixel, 1) << c.name;
        EXPECT_EQ(other.width, c.width) << c.name;
        EXPECT_EQ(other.height, c.height) << c.name;
        EXPECT_EQ(other.headerskip, 0) << c.name;
    }
}

// A framebuffer dump says what it holds, and its size: no command line.
TEST(probestagepixels, otherpixelsarereportednotconverted)
{
    bytes bgra = repacked(picture(400, 300, 5), [](bytes &out, int r, int g, int b) {
        out.insert(out.end(), {static_cast<unsigned char>(b), static_cast<unsigned char>(g), static_cast<unsigned char>(r), 255});
    });
    geometry candidates[maxcandidates];
    otherpixels other;
    EXPECT_EQ(findgeometries(inmemory(bgra), candidates, &other), 0);
    EXPECT_EQ(other.bytesperpixel, 4);
    EXPECT_EQ(other.width, 400);
    EXPECT_EQ(other.height, 300);
    EXPECT_EQ(other.headerskip, 0);
    EXPECT_NE(std::string(other.what).find("always 255"), std::string::npos);
}

// Every hue from left to right, darkening from top to bottom.
bytes huesdarkening(int width, int height)
{
    bytes out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const double t = 6.0 * x / width, f = t - static_cast<int>(t), k = 255.0 * (1.0 - double(y) / height);
            const double ramps[6][3] = {{1, f, 0}, {1 - f, 1, 0}, {0, 1, f}, {0, 1 - f, 1}, {f, 0, 1}, {1, 0, 1 - f}};
            for (double v : ramps[static_cast<int>(t) % 6])
                out.push_back(static_cast<unsigned char>(k * v));
        }
    return out;
}

// A smooth frame of BGRA behind lines of text reads as squares of two
// pixels in rows of 1923 bytes: two of them are three of its rows and a
// pixel and a half, a square down and across, of like bytes, and the
// bytes a square aside are other components. But a row down is as unlike
// as a square aside, where a checkerboard's rows differ only at its
// squares' edges. No command.
TEST(probestagepixels, asmoothframeoffourbytepixelsisnocheckerboard)
{
    bytes input;
    for (int k = 0; k < 64; k++)
        for (char c : std::string("# frame\n"))
            input.push_back(static_cast<unsigned char>(c));
    const bytes bgra = repacked(huesdarkening(320, 240), [](bytes &out, int r, int g, int b) {
        out.insert(out.end(), {static_cast<unsigned char>(b), static_cast<unsigned char>(g), static_cast<unsigned char>(r), 255});
    });
    input.insert(input.end(), bgra.begin(), bgra.end());
    geometry candidates[maxcandidates];
    otherpixels other;
    EXPECT_EQ(findgeometries(inmemory(input), candidates, &other), 0);
    EXPECT_EQ(other.bytesperpixel, 4);
}

// A cellular automaton in RGBx is refused as pixels of four bytes, one of
// them the filler that its cells leave alone.
TEST(probestagepixels, cellsinfourbytesnametheirfiller)
{
    const bytes rgbx = repacked(automaton(110, 120, 40, 1), [](bytes &out, int r, int g, int b) {
        out.insert(out.end(), {static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b), 0});
    });
    geometry candidates[maxcandidates];
    otherpixels other;
    EXPECT_EQ(findgeometries(inmemory(rgbx), candidates, &other), 0);
    EXPECT_EQ(other.bytesperpixel, 4);
    EXPECT_NE(std::string(other.what).find("always 0"), std::string::npos);
}

// A small frame of 4-byte pixels that looks like pixels of 2 bytes (ffmpeg's
// cellauto at 54 x 16, rule 110, as BGRA: black and white cells): its rows
// break into three at seams and dip a third of a row apart as component
// rows would, but its edges line up there no better than a few pixels
// aside. No command.
TEST(probestagepixels, pairedbytesofwiderpixelsarenotcomponentrows)
{
    geometry candidates[maxcandidates];
    otherpixels other;
    EXPECT_EQ(findgeometries(inmemory(testdata("cellautoinbgra.raw")), candidates, &other), 0);
    EXPECT_GT(other.bytesperpixel, 1);
}

// Component rows of a picture that runs on a slant (each row the one above
// it moved a pixel along, and alike down the slant for eight rows) are most
// alike a byte beside the stride, where a stride looks like one-byte
// pixels; the stride of whole component rows beside it shows them.
TEST(probestagepixels, slantedcomponentrowsarenotonebytepixels)
{
    const int width = 100, height = 72;
    const bytes photo = picture(width + height, height / 8 + 1, 6);
    bytes slanted;
    for (int y = 0; y < height; y++) {
        auto row = photo.begin() + 3L * ((y / 8) * (width + height) + y);
        slanted.insert(slanted.end(), row, row + 3L * width);
    }
    geometry candidates[maxcandidates];
    otherpixels other;
    ASSERT_GE(findgeometries(inmemory(rowinterleaved(slanted, width, height)), candidates, &other), 1) << other.what;
    EXPECT_EQ(candidates[0].interleave, INTERROW);
    EXPECT_EQ(candidates[0].width, width);
    EXPECT_EQ(candidates[0].height, height);
}

// ---- Stride search ----------------------------------------------------------

// A picture whose rows repeat every few rows (bands of colour bars) dips as
// deep at every multiple of the stride; the stride is the smallest.
bytes bands(int width, int height, int rowsperband)
{
    bytes out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            int bar = (x * 7 / width + y / rowsperband) % 7;
            out.insert(out.end(), {static_cast<unsigned char>(bar & 1 ? 191 : 16), static_cast<unsigned char>(bar & 2 ? 191 : 16),
                                   static_cast<unsigned char>(bar & 4 ? 191 : 16)});
        }
    return out;
}

// Flat cells about five scattered points, each row padded with 0xff: the
// cells' edges slant, so that on the busiest runs the rows are alike a
// pixel aside as often as straight below.
bytes cells(int width, int height, int padding, unsigned seed)
{
    std::minstd_rand random(seed);
    struct point {
        int x, y;
        unsigned char rgb[3];
    };
    point points[5];
    for (point &p : points) {
        p.x = static_cast<int>(random() % static_cast<unsigned>(width));
        p.y = static_cast<int>(random() % static_cast<unsigned>(height));
        for (unsigned char &c : p.rgb)
            c = static_cast<unsigned char>(random());
    }
    auto distance = [](const point &p, int x, int y) { return (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y); };
    bytes out;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const point *nearest = points;
            for (const point &p : points)
                if (distance(p, x, y) < distance(*nearest, x, y))
                    nearest = &p;
            out.insert(out.end(), nearest->rgb, nearest->rgb + 3);
        }
        out.insert(out.end(), static_cast<std::size_t>(padding), 0xff);
    }
    return out;
}

// A picture whose top half is flat ground, all its detail below (an icon
// low on its canvas).
bytes flattop(int width, int height, unsigned seed)
{
    bytes out = picture(width, height, seed);
    std::fill(out.begin(), out.begin() + 3LL * width * (height / 2 + 1), 0xe8);
    return out;
}

// A smooth gradient from dark blue to brick red, slanting a little: nearly
// as alike a pixel aside as a row below.
bytes slantedgradient(int width, int height)
{
    const double from[3] = {10, 8, 71}, to[3] = {188, 69, 62};
    const double across = std::sin(-0.2), down = std::cos(-0.2);
    const double low = across * (width - 1), high = down * (height - 1);
    bytes out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const double t = (y * down + x * across - low) / (high - low);
            for (int c = 0; c < 3; c++)
                out.push_back(static_cast<unsigned char>(std::lround(from[c] * (1 - t) + to[c] * t)));
        }
    return out;
}

// A strip of a diagram a few dozen rows high: lines two rows thick that
// slant gently across a pale ground, and a few flat boxes of dark upright
// strokes. A line a row below lies some thirty pixels aside, as unlike its
// own pixel below as a pixel aside, so over most of the bytes the row
// hardly dips; only the strokes, on the busiest runs, run straight down.
bytes slantinglines(int width, int height, unsigned seed)
{
    std::minstd_rand random(seed);
    auto below = [&](int most) { return static_cast<int>(random() % static_cast<unsigned>(most)); };
    bytes out;
    for (int k = 0; k < width * height; k++)
        out.insert(out.end(), {245, 251, 247});
    auto paint = [&](int x, int y, const unsigned char *rgb) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            std::copy(rgb, rgb + 3, out.begin() + 3 * (static_cast<std::ptrdiff_t>(y) * width + x));
    };
    const unsigned char stroke[3] = {51, 51, 51}, line[3] = {85, 85, 85};
    for (int box = 0; box < 4; box++) {
        const int boxwidth = 40 + below(80), boxheight = 4 + below(3), left = below(width - boxwidth), top = below(height - boxheight);
        const unsigned char fill[3] = {static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
                                       static_cast<unsigned char>(random())};
        for (int y = top; y < top + boxheight; y++)
            for (int x = left; x < left + boxwidth; x++)
                paint(x, y, (x - left) % 4 == 3 && x < left + boxwidth / 2 && y > top && y < top + boxheight - 1 ? stroke : fill);
    }
    for (int drawn = 0; drawn < 6; drawn++) {
        const int from = below(width / 4), to = width - 1 - below(width / 4), top = below(height / 2);
        const int drop = height / 3 + below(height / 6);
        for (int x = from; x < to; x++)
            for (int thick = 0; thick < 2; thick++)
                paint(x, top + drop * (x - from) / (to - from) + thick, line);
    }
    return out;
}

// Grey cells, black or white, each row written colours times over (three
// for component rows), every row grown from the row above by an
// elementary rule (30) from a random first row, wrapping at the row's
// ends: a byte differs from its neighbours as often as in noise, and in
// component rows is the same again a component row on, where the same
// row's next colour is; in one byte a pixel only partly alike a row on.
bytes rulecells(int width, int height, unsigned seed, int colours = 3)
{
    std::minstd_rand random(seed);
    bytes row, out;
    for (int x = 0; x < width; x++)
        row.push_back(random() % 2 == 0 ? 0x00 : 0xff);
    for (int y = 0; y < height; y++) {
        for (int colour = 0; colour < colours; colour++)
            out.insert(out.end(), row.begin(), row.end());
        bytes next;
        const std::size_t cells = row.size();
        for (std::size_t x = 0; x < cells; x++) {
            const int pattern = (row[(x + cells - 1) % cells] != 0) * 4 + (row[x] != 0) * 2 + (row[(x + 1) % cells] != 0);
            next.push_back((30 >> pattern) & 1 ? 0xff : 0x00);
        }
        row = next;
    }
    return out;
}

TEST(probestagestrides, thestrideandnotitsmultiple)
{
    struct stridecase {
        const char *name;
        bytes data;
        long long stride;
    };
    const stridecase cases[] = {
        {"photograph", picture(300, 120, 2), 900},
        {"bars", bands(352, 288, 1000), 1056},
        {"bandsofbars", bands(208, 366, 40), 624},
        {"flatcells", cells(856, 656, 7, 2), 2575},
        {"detailbelowaflattop", flattop(96, 70, 4), 288},
        {"slantedgradient", slantedgradient(120, 80), 360},
        {"slantinglinesonastrip", slantinglines(869, 38, 1), 2607},
        {"cellsgrownbyaruleincomponentrows", rulecells(448, 100, 3), 448},
    };
    for (const stridecase &c : cases) {
        probesample sampled = inmemory(c.data);
        workspace work = makeworkspace(laststrideof(sampled));
        dip strides[maxdips];
        ASSERT_GE(findstrides(sampled, laststrideof(sampled), randomdifference(sampled), work, strides), 1) << c.name;
        EXPECT_EQ(strides[0].lag, c.stride) << c.name;
    }
}

// Frames whose every run changes as much as noise and that are no picture
// of three-byte pixels show no stride: cells of one byte a pixel grown by
// a rule (ffmpeg's rule 30 at 60 x 18, as grey), partly alike a row on and
// never the same bytes again, and a tiny frame of bars in pixels of two
// bytes (ffmpeg's testsrc at 32 x 16 as YUYV), whose rows repeat exactly
// but whose bytes change far less than at random.
TEST(probestagestrides, noiselikeframesofotherpixelsshownostride)
{
    for (const char *name : {"greyrule30cells.raw", "testsrcyuyv32x16.raw"}) {
        const bytes data = testdata(name);
        probesample sampled = inmemory(data);
        workspace work = makeworkspace(laststrideof(sampled));
        dip strides[maxdips];
        EXPECT_EQ(findstrides(sampled, laststrideof(sampled), randomdifference(sampled), work, strides), 0) << name;
    }
}

// A self-similar triangle, light where a pixel's column and row share no
// bit: its rows are more alike two, four and eight rows apart than one,
// and the stride it dips deepest at is some rows long, whose divisors are
// not as alike as it, nor the half of it that explains it at times; at
// 344 x 336 (and 188 x 276) eight rows are more alike than sixteen, and
// one than four, on the way down. Its own row is offered beside them.
// White on black behind 8 bytes, 188 x 276 differs so much a row down
// that no divisor of its deepest stride (128 rows) is nearly as alike as
// it, yet each halving down to its row dips.
TEST(probestagestrides, aselfsimilartriangleatitsownrow)
{
    struct trianglecase {
        int width, height, shift;  // shift: of the columns and rows counted
        int header;                // bytes before the first row
        bool stark;                // white on black
    };
    const trianglecase cases[] = {{32, 38, 0, 0, false},   {78, 40, 1, 0, false},   {58, 40, 0, 0, false},
                                  {100, 60, 0, 0, false},  {90, 50, 1, 0, false},   {344, 336, 1, 0, false},
                                  {188, 276, 0, 0, false}, {188, 276, 0, 8, true}};
    for (const trianglecase &c : cases) {
        const bytes light = c.stark ? bytes{0xff, 0xff, 0xff} : bytes{0xf0, 0xe8, 0xff};
        const bytes dark = c.stark ? bytes{0x00, 0x00, 0x00} : bytes{0x10, 0x20, 0x08};
        bytes rgb(static_cast<std::size_t>(c.header), 'P');
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
                for (unsigned char b : ((x + c.shift) & (y + c.shift)) == 0 ? light : dark)
                    rgb.push_back(b);
        probesample sampled = inmemory(rgb);
        workspace work = makeworkspace(laststrideof(sampled));
        dip strides[maxdips];
        const int count = findstrides(sampled, laststrideof(sampled), randomdifference(sampled), work, strides);
        EXPECT_TRUE(holdsstride(strides, count, 3 * c.width))
            << c.width << " x " << c.height << " shift " << c.shift << " header " << c.header;
    }
}

// The same triangle in grey, each row padded with two bytes of noise: it
// dips as deep at sixteen rows as at its own, and there its bytes look
// like one byte a pixel; at its own row they are three-byte pixels, and it
// is read there. (As ffmpeg's sierpinski triangle at 122 x 48.)
TEST(probestagestrides, agreytriangleisreadatitsownrow)
{
    struct trianglecase {
        int width, height, shift;
    };
    const trianglecase cases[] = {{122, 48, 0}, {90, 50, 0}, {140, 60, 0}, {90, 50, 1}};
    for (const trianglecase &c : cases) {
        std::minstd_rand noise(5);
        bytes raw;
        for (int y = 0; y < c.height; y++) {
            for (int x = 0; x < c.width; x++)
                raw.insert(raw.end(), 3, ((x + c.shift) & (y + c.shift)) == 0 ? 0xff : 0x00);
            for (int k = 0; k < 2; k++)
                raw.push_back(static_cast<unsigned char>(noise()));
        }
        geometry candidates[maxcandidates];
        ASSERT_GE(findgeometries(inmemory(raw), candidates), 1) << c.width << " " << c.shift;
        EXPECT_EQ(candidates[0].width, c.width) << c.width;
        EXPECT_EQ(candidates[0].rowskip, 2) << c.width;
    }
}

// A grey gradient of one byte a pixel bends its lags where it runs along
// them, a row below and some pixels aside, as a colour gradient bends them
// at its stride; but there its neighbouring bytes are as alike as those
// three apart, and it is no picture of three-byte pixels. (ffmpeg's linear
// gradients at 120 x 40, as grey.)
TEST(probestagestrides, agreygradientbendsnorowofpixels)
{
    geometry candidates[maxcandidates];
    EXPECT_EQ(findgeometries(inmemory(testdata("greygradient.raw")), candidates), 0);
}

// A cross-hatch tiled every eight pixels, in component rows: the bytes
// repeat a few apart, so dips stand at the shortest lags searched, and
// their neighbourhoods are measured again at the very start of the
// profile.
TEST(probestagestrides, crosshatchrepeatingeveryfewbytes)
{
    const int width = 64, height = 43;
    const unsigned char ink[3] = {0x65, 0xfe, 0xc8}, ground[3] = {0x6e, 0x63, 0x87};
    bytes rgb;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const bool line = x % 8 == y % 8 || x % 8 == 7 - y % 8;
            rgb.insert(rgb.end(), line ? ink : ground, (line ? ink : ground) + 3);
        }
    const bytes rows = rowinterleaved(rgb, width, height);
    probesample sampled = inmemory(rows);
    const long long last = laststrideof(sampled);
    workspace work = makeworkspace(last);
    dip strides[maxdips];
    const int count = findstrides(sampled, last, randomdifference(sampled), work, strides);
    for (int i = 0; i < count; i++) {
        EXPECT_GE(strides[i].lag, minstride);
        EXPECT_LE(strides[i].lag, last);
    }
}

// Flat rows (a gradient from top to bottom) are alike at every lag of
// whole pixels; where their rows start shows the stride, behind a header
// and with padding too.
TEST(probestagestrides, flatrowsbywheretheychange)
{
    auto gradient = [](int width, int height, int header, int padding) {
        bytes out(static_cast<std::size_t>(header), 7);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++)
                out.insert(out.end(), {static_cast<unsigned char>(210 - y * 150 / height), static_cast<unsigned char>(180 - y * 20 / height),
                                       static_cast<unsigned char>(88 + y * 95 / height)});
            out.insert(out.end(), static_cast<std::size_t>(padding), 0);
        }
        return out;
    };
    struct flatcase {
        const char *name;
        bytes data;
        long long stride;
    };
    const flatcase cases[] = {
        {"gradient", gradient(416, 285, 0, 0), 1248},
        {"behindaheader", gradient(67, 523, 32, 3), 204},
    };
    for (const flatcase &c : cases) {
        probesample sampled = inmemory(c.data);
        EXPECT_EQ(flatrowstride(sampled, laststrideof(sampled)).lag, c.stride) << c.name;
    }
    EXPECT_EQ(flatrowstride(inmemory(picture(300, 120, 2)), 1 << 17).lag, 0) << "a photograph";
    geometry candidates[maxcandidates];
    ASSERT_GE(findgeometries(inmemory(cases[0].data), candidates), 1);
    EXPECT_EQ(candidates[0].width, 416);
    EXPECT_EQ(candidates[0].height, 285);
}

// A gradient from top to bottom of two colours, a row of one colour
// stepping to the next by less than a level a row, shows no stride: every
// lag of whole pixels is as alike, and the standard sizes and exact fits
// offered instead must be told apart by where the colour changes, at the
// start of the row alone (a 512 x 561 reading fits 704 x 408 exactly).
TEST(probestagestrides, flatrowschangewheretheystart)
{
    auto gradient = [](int width, int height, const unsigned char top[3], const unsigned char bottom[3]) {
        bytes out;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                for (int c = 0; c < 3; c++)
                    out.push_back(static_cast<unsigned char>(top[c] + (bottom[c] - top[c]) * y / (height - 1)));
        return out;
    };
    struct seamcase {
        int width, height;
        unsigned char top[3], bottom[3];
    };
    const seamcase cases[] = {
        {704, 408, {0x14, 0x0a, 0xb7}, {0xe5, 0xc0, 0x76}},
        {300, 92, {0x72, 0xc2, 0xed}, {0x71, 0x32, 0x33}},
        // Red of 9 and 10 on top: rows of tabs and line feeds, no label.
        {244, 312, {0x09, 0x35, 0x23}, {0x2b, 0xae, 0x8d}},
    };
    for (const seamcase &c : cases) {
        geometry candidates[maxcandidates];
        ASSERT_GE(findgeometries(inmemory(gradient(c.width, c.height, c.top, c.bottom)), candidates), 1) << c.width;
        EXPECT_EQ(candidates[0].width, c.width);
        EXPECT_EQ(candidates[0].height, c.height);
        EXPECT_EQ(candidates[0].headerskip, 0) << c.width;
    }
}

// A label of many text lines before a short picture: its lines repeat at
// their own lengths and would pass for rows. The rows are looked for after
// the label's last line, and the header holds it all.
TEST(probestagestrides, alonglabelisheadernotrows)
{
    std::string label;
    for (int k = 0; label.size() < 7000; k++)
        label += "field" + std::to_string(k % 7) + " = " + std::to_string(k * 7919 % 100000) + "\n";
    bytes data = fromtext(label);
    bytes rgb = picture(104, 36, 3);
    data.insert(data.end(), rgb.begin(), rgb.end());
    geometry candidates[maxcandidates];
    ASSERT_GE(findgeometries(inmemory(data), candidates), 1);
    EXPECT_EQ(candidates[0].width, 104);
    EXPECT_EQ(candidates[0].height, 36);
    EXPECT_EQ(candidates[0].headerskip, static_cast<int>(label.size()));
}

// Every lag-difference path against sums made byte by byte here: over no
// run, one, and more than a vector path takes at once; for ranges of lags
// of every length up to past two blocks of lags, so that each block and the
// lags left after the last are checked, from lags that start inside the
// run and far past it. Runs of random bytes, and runs that differ by the
// most a byte can, where a sum too narrow would overflow.
TEST(probestagestrides, everylagdifferencepathaddsexactly)
{
    bytes random(4096), extremes(4096);
    std::minstd_rand generator(11);
    for (std::size_t k = 0; k < random.size(); k++) {
        random[k] = static_cast<unsigned char>(generator());
        extremes[k] = k / 7 % 2 == 0 ? 0 : 255;
    }
    for (const bytes *data : {&random, &extremes}) {
        for (int count : {0, 1, 3, 64, 1024}) {
            std::vector<const unsigned char *> runs;
            for (int r = 0; r < count; r++)
                runs.push_back(data->data() + (r * 37) % 1500);
            for (long long first : {1LL, 5LL, 63LL, 64LL, 1000LL}) {
                for (long long last = first; last <= first + 10; last++) {
                    std::vector<unsigned long long> expected;
                    for (long long lag = first; lag <= last; lag++) {
                        unsigned long long total = 0;
                        for (const unsigned char *run : runs)
                            for (int k = 0; k < runbytes; k++)
                                total += static_cast<unsigned long long>(std::abs(run[k] - run[k + lag]));
                        expected.push_back(total);
                    }
                    for (const lagdifferencepath &path : lagdifferencepaths()) {
                        SCOPED_TRACE(std::string(path.name) + " runs " + std::to_string(count) + " lags " +
                                     std::to_string(first) + " to " + std::to_string(last));
                        std::vector<unsigned long long> totals(expected.size() + 1, 12345);
                        path.lagdifferences(runs.data(), count, first, last, totals.data());
                        EXPECT_EQ(totals.back(), 12345u) << "wrote past the last lag";
                        totals.pop_back();
                        EXPECT_EQ(totals, expected);
                    }
                }
            }
        }
    }
}

// ---- Layout fit ----------------------------------------------------------------

// Rows of a photograph padded with bytes of one kind, behind a header.
bytes padded(int width, int height, int header, int padding, unsigned char fill, bool noise)
{
    bytes rgb = picture(width, height, 9);
    std::minstd_rand random(4);
    auto padbyte = [&] { return noise ? static_cast<unsigned char>(random()) : fill; };
    bytes out(static_cast<std::size_t>(header), 0);
    for (int y = 0; y < height; y++) {
        auto row = rgb.begin() + 3 * static_cast<long>(y) * width;
        out.insert(out.end(), row, row + 3 * width);
        for (int k = 0; k < padding; k++)
            out.push_back(padbyte());
    }
    return out;
}

// The geometry of the first line the probe finds for data; one of no width
// where it finds none.
geometry firstreading(const bytes &data)
{
    geometry candidates[maxcandidates];
    return findgeometries(inmemory(data), candidates) >= 1 ? candidates[0] : geometry{};
}

// The priors of the reading of data as 90 rows of 300 pixels behind header,
// the bytes changing at changepoint.
double headerprior(const bytes &data, const zeroends &ends, int header, long long changepoint = -1)
{
    layoutfit fit;
    fit.g.width = 300;
    fit.g.height = 90;
    fit.g.headerskip = header;
    fit.g.trailing = static_cast<long long>(data.size()) - header - 90 * 900;
    fit.changepoint = changepoint;
    fit.changescore = changepoint >= 0 ? 1 : 0;
    return priorscore(inmemory(data), fit, pixelsseen{}, ends, 1);
}

// A drawing of flat cells two rows high, black or white, with
// padding of random bytes: the cells' edges make the bytes differ from the
// row below half the time, by as much as random bytes do.
bytes noisypaddedcells(int width, int height, int padding)
{
    static const unsigned char colours[2][3] = {{255, 255, 255}, {20, 20, 20}};
    std::minstd_rand random(6);
    bytes data;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const unsigned cell = static_cast<unsigned>((x / 5) * 7919 + (y / 2) * 104729);
            const unsigned char *colour = colours[(cell ^ (cell >> 5)) % 2];
            data.insert(data.end(), colour, colour + 3);
        }
        for (int k = 0; k < padding; k++)
            data.push_back(static_cast<unsigned char>(random()));
    }
    return data;
}

// One value behind a header longer than the picture (a photograph 100 x 31,
// padded by 20 bytes of 0x2c, behind 6893 random bytes) holds one value in
// every row below the header: counted over the header's rows too, which
// outnumber the picture's, it held none, and the reading that took the
// padding for a flat edge of the picture won.
TEST(probestagelayout, paddingofeverykindandtheheader)
{
    struct fitcase {
        const char *name;
        bytes data;
        int width, headerskip, rowskip;
        bool onevalue;  // the padding holds one value other than zero
    };
    const fitcase cases[] = {
        {"zeros", padded(301, 100, 54, 1, 0, false), 301, 54, 1, false},
        {"erasedflash", padded(350, 100, 0, 2, 0xff, false), 350, 0, 2, true},
        {"noise", padded(200, 100, 512, 13, 0, true), 200, 512, 13, false},
        {"noise beside a busy drawing", noisypaddedcells(176, 144, 16), 176, 0, 16, false},
        {"one value behind a long header", behindnoise(padded(100, 31, 0, 20, 0x2c, false), 6893), 100, 6893, 20, true},
    };
    for (const fitcase &c : cases) {
        probesample sampled = inmemory(c.data);
        workspace work = makeworkspace(laststrideof(sampled));
        layoutfit fits[maxfits];
        long long stride = 3LL * c.width + c.rowskip;
        ASSERT_GE(fitlayout(sampled, {INTERPIXEL, stride}, 0, work, fits), 1) << c.name;
        EXPECT_EQ(fits[0].g.width, c.width) << c.name;
        EXPECT_EQ(fits[0].g.rowskip, c.rowskip) << c.name;
        EXPECT_EQ(fits[0].g.headerskip, c.headerskip) << c.name;
        EXPECT_NE(fits[0].padding, NOPADDING) << c.name;
        EXPECT_EQ(fits[0].paddingonevalue, c.onevalue) << c.name;
    }
}

// A photograph whose right edge is a band of pure red, in component rows
// padded with zeros to 256 samples: the green and blue rows run from the
// band's zeros into the padding's, but the red rows do not, and a pixel's
// colours stand apart from the padding where any of them does.
TEST(probestagelayout, zeropaddingbesideacolouredgeincomponentrows)
{
    const int width = 240, height = 120, padding = 16;
    bytes rgb = picture(width, height, 5);
    for (std::size_t k = 0; k < rgb.size(); k += 3)
        if (k / 3 % width >= width - 30)
            rgb[k] = 255, rgb[k + 1] = 0, rgb[k + 2] = 0;
    bytes data;
    const bytes rows = rowinterleaved(rgb, width, height);
    for (std::size_t at = 0; at < rows.size(); at += width) {
        data.insert(data.end(), rows.begin() + static_cast<long>(at), rows.begin() + static_cast<long>(at) + width);
        data.insert(data.end(), padding, 0);
    }
    const geometry first = firstreading(data);
    EXPECT_EQ(first.interleave, INTERROW);
    EXPECT_EQ(first.width, width);
    EXPECT_EQ(first.rowskip, padding);
}

// A picture in less than a quarter of each row, the rest zeros: at half
// the stride, a period holds zeros and then the picture every other row,
// which differs from the zeros below it as random bytes would, but not from
// its own neighbours as they would. It is no noisy padding.
TEST(probestagelayout, apicturealternatingwithzerosisnotnoisypadding)
{
    const bytes data = padded(500, 40, 0, 4644, 0, false);
    probesample sampled = inmemory(data);
    workspace work = makeworkspace(laststrideof(sampled));
    layoutfit fits[maxfits];
    const int count = fitlayout(sampled, {INTERPIXEL, 3072}, 0, work, fits);
    for (int k = 0; k < count; k++)
        EXPECT_FALSE(fits[k].padding == NOISYPADDING && fits[k].g.rowskip >= 1500) << fits[k].g.width;
}

// Hard edges across the picture's last rows (a roof line, say) make them
// unlike the rows above, but far less than trailing noise is: they stay
// rows of the picture. Noise after a busy picture (grain of +-30, whose
// rows differ by some 25) is trailing bytes all the same, though every
// byte of it differs from the row above by hardly more than the picture's
// own bytes often do.
TEST(probestagelayout, trailingbytesandthepicturesownlastrows)
{
    bytes edge = padded(300, 100, 0, 0, 0, false);
    for (std::size_t k = 97 * 900; k < edge.size(); k++)
        if (k / 900 != 98)
            edge[k] = static_cast<unsigned char>(std::min(255, edge[k] + 42));
    bytes busy = padded(300, 100, 0, 0, 0, false);
    std::minstd_rand random(7);
    for (unsigned char &b : busy)
        b = static_cast<unsigned char>(std::clamp(static_cast<int>(b) + static_cast<int>(random() % 61) - 30, 0, 255));
    for (int k = 0; k < 900 + 200; k++)
        busy.push_back(static_cast<unsigned char>(random()));
    bytes fill = padded(300, 100, 0, 0, 0, false);
    fill.insert(fill.end(), 2 * 900 + 100, 0xff);
    const struct {
        const char *name;
        bytes data;
    } cases[] = {{"hard edges in the last rows", edge}, {"noise after a busy picture", busy}, {"rows of fill", fill}};
    for (const auto &c : cases) {
        probesample sampled = inmemory(c.data);
        workspace work = makeworkspace(laststrideof(sampled));
        layoutfit fits[maxfits];
        ASSERT_GE(fitlayout(sampled, {INTERPIXEL, 900}, 0, work, fits), 1) << c.name;
        EXPECT_EQ(fits[0].g.height, 100) << c.name;
    }
}

// Rows of a photograph whose columns colourof(x) names a colour for are
// that flat colour instead, each row padded with padding bytes of value.
template <typename colouring>
bytes flatcolumnspadded(int width, int height, unsigned seed, colouring colourof, int padding, unsigned char value)
{
    const bytes photo = picture(width, height, seed);
    bytes data;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const unsigned char *colour = colourof(x);
            for (std::size_t c = 0; c < 3; c++)
                data.push_back(colour != nullptr ? colour[c] : photo[3 * static_cast<std::size_t>(y * width + x) + c]);
        }
        data.insert(data.end(), static_cast<std::size_t>(padding), value);
    }
    return data;
}

// A console: lines of white letters, nine rows high with three black rows
// between them, over the left third of a black screen.
bytes console(int width, int height)
{
    std::minstd_rand random(3);
    bytes data(3 * static_cast<std::size_t>(width * height), 0);
    for (int y = 0; y < height; y++)
        for (int x = 4; x < width / 3 && y % 12 < 9; x++)
            if (random() % 2 == 0)
                std::fill_n(data.begin() + 3 * (y * width + x), 3, 255);
    return data;
}

// Whether the layout of width pixels and padding a row is read with that
// padding and height among its fits, the padding standing apart from the
// picture where apart asks for it.
bool readswithpadding(const bytes &data, int width, int padding, int height, bool apart)
{
    probesample sampled = inmemory(data);
    workspace work = makeworkspace(laststrideof(sampled));
    layoutfit fits[maxfits];
    const int count = fitlayout(sampled, {INTERPIXEL, 3LL * width + padding}, 0, work, fits);
    return std::any_of(fits, fits + count, [&](const layoutfit &fit) {
        return fit.g.width == width && fit.g.rowskip == padding && fit.g.height == height && (!apart || fit.paddingapart);
    });
}

// A screen of a photograph and a wide flat panel of one colour, its rows
// padded with one value: the panel's bytes are as alike down the rows as
// padding and make the longest such stretch, but only the padding holds
// one value in each row, as a writer pads.
TEST(probestagelayout, paddingofonevalueapartfromawiderflatpanel)
{
    static const unsigned char panel[3] = {232, 238, 247};
    const bytes data =
        flatcolumnspadded(200, 60, 5, [](int x) { return x >= 50 && x < 150 ? panel : nullptr; }, 61, 149);
    EXPECT_TRUE(readswithpadding(data, 200, 61, 60, false));
}

// A console 352 pixels wide, its rows padded with zeros to a pitch of 1280
// bytes: its black ground runs into the padding, so the zeros found reach
// far into the picture, and on it the bytes change from unlike to like the
// row below at no clear row. The standard width is offered, its rows
// filling the input.
TEST(probestagelayout, astandardwidthwhereaflatedgerunsintothepadding)
{
    const bytes rows = console(352, 288);
    bytes data;
    for (std::size_t k = 0; k < rows.size(); k += 3 * 352) {
        data.insert(data.end(), rows.begin() + static_cast<long>(k), rows.begin() + static_cast<long>(k + 3 * 352));
        data.insert(data.end(), 224, 0);
    }
    EXPECT_TRUE(readswithpadding(data, 352, 224, 288, false));
    // Behind a block of zeros, which its black top runs on from: the rows
    // that fill the input after the header its size leaves make no
    // standard size, but those behind the zeros do.
    const bytes lines = console(320, 240);
    bytes behindzeros(2048, 0);
    for (std::size_t k = 0; k < lines.size(); k += 3 * 320) {
        behindzeros.insert(behindzeros.end(), lines.begin() + static_cast<long>(k), lines.begin() + static_cast<long>(k + 3 * 320));
        behindzeros.insert(behindzeros.end(), 64, 0);
    }
    EXPECT_TRUE(readswithpadding(behindzeros, 320, 64, 240, false));
    // A screen turned on its side, 240 pixels wide and 320 high, padded
    // with zeros to a pitch of 256: its width is a standard height.
    const bytes portrait = console(240, 320);
    bytes turned;
    for (std::size_t k = 0; k < portrait.size(); k += 3 * 240) {
        turned.insert(turned.end(), portrait.begin() + static_cast<long>(k), portrait.begin() + static_cast<long>(k + 3 * 240));
        turned.insert(turned.end(), 48, 0);
    }
    EXPECT_TRUE(readswithpadding(turned, 240, 48, 320, false));
    // White padding that a white right edge runs into, with bytes after
    // the last row: the rows and their padding are where the rows start,
    // not where the input's end puts them.
    bytes whiteedge = padded(320, 200, 0, 24, 0xff, false);
    for (int y = 0; y < 200; y++)
        std::fill_n(whiteedge.begin() + y * 984 + 900, 60, 255);
    whiteedge.insert(whiteedge.end(), 6, 0xff);
    EXPECT_TRUE(readswithpadding(whiteedge, 320, 24, 200, false));
}

// Padding that is exactly the bytes the same a row below in every row
// that changes. A console whose lines reach its right edge in some rows,
// behind a black left margin of four pixels, padded with zeros to a pitch
// of 928: the zeros run on into the margin, and rows start where the
// input does, not past the margin. Bars in three bands of rows, padded
// with 0xff to a pitch of 2048: the rows change only where the bands
// meet, which the profile leaves out as unlike the rows about them, so
// every byte is as constant as padding there.
TEST(probestagelayout, paddingexactlywhatissteadyineveryrow)
{
    struct steadycase {
        const char *name;
        bytes data;
        int width, padding, height;
    };
    auto padrows = [](const bytes &rgb, int width, int padding, unsigned char value) {
        bytes data;
        for (std::size_t k = 0; k < rgb.size(); k += 3 * static_cast<std::size_t>(width)) {
            data.insert(data.end(), rgb.begin() + static_cast<long>(k), rgb.begin() + static_cast<long>(k) + 3 * width);
            data.insert(data.end(), static_cast<std::size_t>(padding), value);
        }
        return data;
    };
    std::minstd_rand random(5);
    bytes screen(3 * 299 * 290, 0);
    for (int y = 0; y < 290; y++)
        for (int x = 4; x < (y % 36 < 12 ? 299 : 150) && y % 12 < 9; x++)
            if (random() % 2 == 0)
                std::fill_n(screen.begin() + 3 * (y * 299 + x), 3, 255);
    bytes bars(3 * 480 * 320);
    for (int y = 0; y < 320; y++)
        for (int x = 0; x < 480; x++)
            for (int c = 0; c < 3; c++)
                bars[static_cast<std::size_t>(3 * (y * 480 + x) + c)] =
                    static_cast<unsigned char>((x / 60 + c) % 3 == 0 ? 40 + 60 * (y / 110) : 200 - 30 * (x / 60));
    const steadycase cases[] = {
        {"console behind a black margin", padrows(screen, 299, 31, 0), 299, 31, 290},
        {"bars in bands of rows", padrows(bars, 480, 608, 0xff), 480, 608, 320},
    };
    for (const steadycase &c : cases) {
        probesample sampled = inmemory(c.data);
        workspace work = makeworkspace(laststrideof(sampled));
        layoutfit fits[maxfits];
        const int count = fitlayout(sampled, {INTERPIXEL, 3LL * c.width + c.padding}, 0, work, fits);
        EXPECT_TRUE(std::any_of(fits, fits + count, [&](const layoutfit &fit) {
            return fit.g.width == c.width && fit.g.rowskip == c.padding && fit.g.height == c.height &&
                   fit.g.headerskip == 0;
        })) << c.name;
    }
}

// A small drawing of flat bands, a narrow one blinking from one grey to
// another row by row, sixteen rows padded with zeros and zeros after the last: the
// rows are more alike than not, the last unlike the zeros below it, so the
// bytes change from unlike to like most clearly past the last row. The
// header is looked for where two rows still follow it.
TEST(probestagelayout, zeropaddingofafewflatrowsbeforetrailingzeros)
{
    static const unsigned char bands[3][3] = {{200, 40, 40}, {40, 180, 60}, {230, 230, 90}};
    bytes data;
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 43; x++) {
            const unsigned char blink = y % 2 == 0 ? 32 : 72;
            const unsigned char pixel[3] = {blink, blink, blink};
            const unsigned char *colour = x >= 20 && x < 27 ? pixel : bands[x / 15];
            data.insert(data.end(), colour, colour + 3);
        }
        data.insert(data.end(), 15, 0);
    }
    data.insert(data.end(), 200, 0);
    EXPECT_TRUE(readswithpadding(data, 43, 15, 16, false));
}

// Bars down a picture beside a photograph, the last magenta, and rows
// padded with 0xff: the bars are as alike down the rows as the padding,
// and the magenta's last byte runs into it, so the padding is one stretch
// of one value that starts a byte before the picture's last pixel ends.
TEST(probestagelayout, paddingofonevalueafterbarsendinginitsvalue)
{
    static const unsigned char green[3] = {0, 200, 0}, magenta[3] = {255, 0, 255};
    const bytes data = flatcolumnspadded(
        160, 60, 7, [](int x) { return x < 40 ? nullptr : x < 100 ? green : magenta; }, 128, 255);
    EXPECT_TRUE(readswithpadding(data, 160, 128, 60, true));
}

// Rows padded from a buffer of whole rows: each row's padding repeats the
// first bytes of the row after it, which read as picture make a column as
// smooth as the one beside it. A frame of one colour at both sides ends
// each row in bytes like the next row's start too, and is picture.
TEST(probestagelayout, paddingcopiedfromthenextrow)
{
    const int width = 300, height = 100;
    const bytes rgb = picture(width, height, 6);
    bytes copied;
    for (int y = 0; y < height; y++) {
        const auto row = rgb.begin() + 3 * width * y;
        copied.insert(copied.end(), row, row + 3 * width);
        if (y + 1 < height)
            copied.insert(copied.end(), row + 3 * width, row + 3 * width + 3);
        else
            copied.insert(copied.end(), 3, 0);
    }
    bytes framed = rgb;
    for (int y = 0; y < height; y++)
        for (int x : {0, width - 1})
            std::fill_n(framed.begin() + 3 * (y * width + x), 3, 0x5a);
    const geometry fromcopied = firstreading(copied), fromframed = firstreading(framed);
    EXPECT_EQ(fromcopied.width, width);
    EXPECT_EQ(fromcopied.rowskip, 3);
    EXPECT_EQ(fromframed.width, width);
    EXPECT_EQ(fromframed.rowskip, 0);
    // Flat rows of 9 bytes from the very start of the input: every copy
    // matches, and the bytes before the longest would lie before the
    // input. Rows so short are not looked at.
    geometry narrow;
    narrow.width = 3;
    narrow.height = 64;
    const bytes flat(9 * 64, 0x40);
    EXPECT_EQ(copiedpadding(inmemory(flat), narrow), 0);
}

// ---- Scoring -------------------------------------------------------------------

// Black and white pixels at random, stored as RGB, over enough bytes that
// roughness judges every third byte or so. Read as component rows, each
// sample's neighbour is another colour of its own pixel two times in
// three, which grey makes equal, and of the next pixel the third: half as
// rough again as the pixels read as pixels (grey as they are, at half
// their roughness), however the offsets it is judged at fall.
TEST(probestagescoring, componentrowsofgreypixelsarejudgedonallcolours)
{
    const int width = 120, height = 300;
    std::minstd_rand random(3);
    bytes data;
    for (int k = 0; k < width * height; k++)
        data.insert(data.end(), 3, random() % 2 ? 0xff : 0);
    geometry pixels;
    pixels.width = width;
    pixels.height = height;
    geometry componentrows = pixels;
    componentrows.interleave = INTERROW;
    const probesample sampled = inmemory(data);
    const double aspixels = roughness(sampled, pixels, 3 * width, pixelsseen{}, 3 * width);
    const double ascomponentrows = roughness(sampled, componentrows, 3 * width, pixelsseen{}, 3 * width);
    EXPECT_NEAR(aspixels, 127.5 / 2, 8);
    EXPECT_NEAR(ascomponentrows, (127.5 / 3 + 127.5) / 2, 8);
}

// A photograph whose last rows are black, and nothing after them: the band
// stands out from the rows above it as trailing bytes would, but a file of
// header and rows leaves none, and no writer leaves whole rows of them.
TEST(probestagescoring, ablackbandatthebottomstaysinthepicture)
{
    struct bandcase {
        int width, height, bandrows;
        unsigned seed;
    };
    for (const bandcase &c : {bandcase{300, 60, 2, 1}, bandcase{56, 19, 1, 2}, bandcase{40, 60, 4, 2}}) {
        bytes data = picture(c.width, c.height, c.seed);
        std::fill(data.end() - 3 * c.width * c.bandrows, data.end(), 0);
        const geometry g = firstreading(data);
        EXPECT_EQ(g.width, c.width) << c.width;
        EXPECT_EQ(g.height, c.height) << c.width;
        EXPECT_EQ(g.trailing, 0) << c.width;
    }
}

// A white triangle on black, light where a pixel's column and row share no
// bit, behind a line of text: its rows differ much from the row below, as
// much as a header's bytes from the picture's, so that a header of its
// first 117 rows was likelier than the line; but those rows are alike
// rows 128 below, as no header's fields are, and the whole picture is read.
TEST(probestagescoring, atrianglesrowsarenoheader)
{
    struct trianglecase {
        int width, height;
        std::string header;
    };
    for (const trianglecase &c : {trianglecase{188, 276, "RGB 188\n"}}) {
        bytes data(c.header.begin(), c.header.end());
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++)
                data.insert(data.end(), 3, (x & y) == 0 ? 0xff : 0x00);
        const geometry g = firstreading(data);
        EXPECT_EQ(g.width, c.width) << c.width;
        EXPECT_EQ(g.headerskip, static_cast<long long>(c.header.size())) << c.width;
    }
}

// A photograph whose every other row is a shade darker, an odd number of
// rows and nothing else: two rows are more alike than one, but read two to
// a row the picture leaves one row over, the size of the stride found.
TEST(probestagescoring, rowsofastridefoundarenotleftover)
{
    struct sizecase {
        int width, height;
    };
    for (const sizecase &c : {sizecase{100, 81}, sizecase{120, 81}, sizecase{128, 97}}) {
        bytes data = picture(c.width, c.height, 3);
        for (int y = 1; y < c.height; y += 2)
            for (int k = 0; k < 3 * c.width; k++) {
                unsigned char &b = data[static_cast<std::size_t>(3 * c.width * y + k)];
                b = static_cast<unsigned char>(b * 85 / 100);
            }
        const geometry g = firstreading(data);
        EXPECT_EQ(g.width, c.width) << c.width;
        EXPECT_EQ(g.height, c.height) << c.width;
    }
}

// A white right edge that the picture's white left edge runs into (paper
// with margins) is as constant as padding; with a stride of whole pixels
// the file is more likely rows exactly, and the exact fit wins, as it does
// for a flat edge of a colour, which no writer pads with. The same white
// bytes where whole pixels need them are padding, and so are white bytes
// that the picture's bytes on both sides differ from in every row, whole
// pixels or not: no flat edge of the picture runs into them. Where a
// standard size's rows end within the white, the rest is padding, also
// where a flat panel before it reads as padding with it.
TEST(probestagescoring, flatedgeorpaddingasthepriorssay)
{
    struct rightedgecase {
        const char *name;
        bytes data;
        int width, rowskip;
    };
    bytes margins = padded(300, 100, 0, 0, 0, false);
    for (int y = 0; y < 100; y++) {
        std::fill_n(margins.begin() + y * 900, 30, 255);
        std::fill_n(margins.begin() + y * 900 + 870, 30, 255);
    }
    bytes colouredge = padded(480, 100, 0, 0, 0, false);
    const unsigned char colour[3] = {0x87, 0x4a, 0x20};
    for (int y = 0; y < 100; y++)
        for (int x = 476; x < 480; x++)
            std::copy_n(colour, 3, colouredge.begin() + 3 * (y * 480 + x));
    bytes standard = padded(320, 200, 0, 24, 0xff, false);
    for (int y = 0; y < 200; y++) {
        std::fill_n(standard.begin() + y * 984, 30, 255);
        std::fill_n(standard.begin() + y * 984 + 900, 60, 255);
    }
    bytes paddedmargins = padded(100, 100, 0, 4, 0xff, false);
    for (int y = 0; y < 100; y++) {
        std::fill_n(paddedmargins.begin() + y * 304, 30, 255);
        std::fill_n(paddedmargins.begin() + y * 304 + 270, 30, 255);
    }
    static const unsigned char white[3] = {255, 255, 255}, panel[3] = {0x2b, 0x2b, 0x2b}, darkgrey[3] = {0x0c, 0x0c, 0x0c};
    static const unsigned char bars[8][3] = {{255, 255, 255}, {0, 190, 192}, {189, 190, 0}, {0, 188, 0},
                                             {191, 0, 190},   {0, 0, 191},   {191, 0, 0},   {0, 0, 0}};
    const bytes panelled = flatcolumnspadded(
        352, 288, 2, [](int x) { return x < 10 ? white : x >= 232 ? panel : nullptr; }, 4, 255);
    // Seven bars of 14 pixels and the 6 black ones left over, as ffmpeg
    // draws them; the same bars above a strip of a photograph, padded.
    bytes barsabovephoto = flatcolumnspadded(98, 136, 1, [](int x) { return bars[x / 14]; }, 18, 0);
    const bytes strip = padded(98, 34, 0, 18, 0, false);
    std::copy(strip.begin(), strip.end(), barsabovephoto.end() - static_cast<long>(strip.size()));
    const rightedgecase cases[] = {
        {"a console's black ground beyond its lines of text", console(320, 240), 320, 0},
        {"a console's lines, some running off its right edge", testdata("console.raw"), 129, 0},
        {"a dark grey ground past a standard width", flatcolumnspadded(
             690, 360, 4, [](int x) { return x >= 300 ? darkgrey : nullptr; }, 0, 0), 690, 0},
        {"colour bars ending in black", flatcolumnspadded(
             110, 48, 1, [](int x) { return bars[x * 8 / 110]; }, 0, 0), 110, 0},
        {"colour bars ending in a narrower black bar", flatcolumnspadded(
             104, 136, 1, [](int x) { return bars[std::min(7, x / 14)]; }, 0, 0), 104, 0},
        {"colour bars above a photograph, zeros by an odd amount", barsabovephoto, 98, 18},
        {"a wide black right edge, then zeros to 4 bytes", flatcolumnspadded(
             322, 40, 3, [](int x) { return x >= 225 ? bars[7] : nullptr; }, 2, 0), 322, 2},
        {"white margins on both sides", margins, 300, 0},
        {"a dark panel before white padding, to a standard size", panelled, 352, 4},
        {"white margins and padding, to a standard size", standard, 320, 24},
        {"a flat edge of a colour, not of one value", colouredge, 480, 0},
        {"white padding to whole pixels that stands apart", padded(290, 100, 0, 30, 0xff, false), 290, 30},
        {"white padding of a byte more than whole pixels", padded(300, 100, 0, 4, 0xff, false), 300, 4},
        {"white margins and white padding to 8 bytes, a round width", paddedmargins, 100, 4},
        {"zeros to a round pitch, a third of each row", padded(700, 100, 0, 972, 0, false), 700, 972},
        {"zeros to a page, more than a quarter of each row", padded(1000, 60, 0, 1096, 0, false), 1000, 1096},
        {"zeros to a pitch of 1024 pixels", padded(680, 200, 0, 1032, 0, false), 680, 1032},
        {"zeros to a pitch of 1024 bytes, more than the picture", padded(100, 240, 0, 724, 0, false), 100, 724},
        {"zeros to a page, most of each row", padded(333, 20, 0, 3097, 0, false), 333, 3097},
    };
    geometry candidates[maxcandidates];
    for (const rightedgecase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(findgeometries(inmemory(c.data), candidates), 1);
        EXPECT_EQ(candidates[0].width, c.width);
        EXPECT_EQ(candidates[0].rowskip, c.rowskip);
    }
    // Zeros after every component row, by an amount no alignment asks
    // for: rare, but a photograph that ends in six black columns is rarer.
    const bytes components = rowinterleaved(picture(209, 267, 9), 209, 267);
    auto paddedcomponents = [&](std::size_t count, unsigned char value) {
        bytes out;
        for (std::size_t k = 0; k < components.size(); k += 209) {
            out.insert(out.end(), components.begin() + static_cast<long>(k), components.begin() + static_cast<long>(k + 209));
            out.insert(out.end(), count, value);
        }
        return out;
    };
    ASSERT_GE(findgeometries(inmemory(paddedcomponents(18, 0)), candidates), 1);
    EXPECT_EQ(candidates[0].width, 209);
    EXPECT_EQ(candidates[0].rowskip, 18);
    // Component rows laid in a buffer 2048 samples wide: more padding than
    // picture, as the buffer has to spare.
    const bytes wide = rowinterleaved(picture(1000, 60, 9), 1000, 60);
    bytes buffered;
    for (std::size_t k = 0; k < wide.size(); k += 1000) {
        buffered.insert(buffered.end(), wide.begin() + static_cast<long>(k), wide.begin() + static_cast<long>(k + 1000));
        buffered.insert(buffered.end(), 1048, 0);
    }
    ASSERT_GE(findgeometries(inmemory(buffered), candidates), 1);
    EXPECT_EQ(candidates[0].interleave, INTERROW);
    EXPECT_EQ(candidates[0].width, 1000);
    EXPECT_EQ(candidates[0].rowskip, 1048);
    // Another value by an odd amount, unlike the photograph's bytes on both
    // sides in every row: no flat edge runs into it, so it is as sure as
    // zeros.
    ASSERT_GE(findgeometries(inmemory(paddedcomponents(11, 0xc3)), candidates), 1);
    EXPECT_EQ(candidates[0].width, 209);
    EXPECT_EQ(candidates[0].rowskip, 11);
}

// Black bands at both sides of a picture (a pillarbox, a frame) come as
// wide as each other: zero padding after the right one reads as padding,
// and a frame with none reads as picture, not as a narrower picture with
// padding. So too padding by an amount no alignment explains, after a
// pillarbox's bands (at the sides alone), behind a header of zeros.
TEST(probestagescoring, sidebandsasaframehasthem)
{
    struct bandcase {
        const char *name;
        bool interrow, sidesonly;
        int width, band, padding, header;
    };
    const bandcase cases[] = {
        {"pixel rows padded", false, false, 124, 10, 12, 0},
        {"component rows padded", true, false, 176, 18, 16, 0},
        {"pixel rows framed", false, false, 128, 10, 0, 0},
        {"pixel rows pillarboxed, padded oddly behind zeros", false, true, 130, 16, 24, 1115},
    };
    for (const bandcase &c : cases) {
        SCOPED_TRACE(c.name);
        bytes rgb = picture(c.width, 90, 9);
        for (int y = 0; y < 90; y++)
            for (int x = 0; x < c.width; x++)
                if (x < c.band || x >= c.width - c.band || (!c.sidesonly && (y < c.band || y >= 90 - c.band)))
                    std::fill_n(rgb.begin() + 3 * (y * c.width + x), 3, 0);
        const long run = c.interrow ? c.width : 3 * c.width;  // bytes of a row, or of a component row
        const bytes rows = c.interrow ? rowinterleaved(rgb, c.width, 90) : rgb;
        bytes data(static_cast<std::size_t>(c.header), 0);
        for (auto at = rows.begin(); at != rows.end(); at += run) {
            data.insert(data.end(), at, at + run);
            data.insert(data.end(), static_cast<std::size_t>(c.padding), 0);
        }
        geometry candidates[maxcandidates];
        ASSERT_GE(findgeometries(inmemory(data), candidates), 1);
        EXPECT_EQ(candidates[0].interleave, c.interrow ? INTERROW : INTERPIXEL);
        EXPECT_EQ(candidates[0].width, c.width);
        EXPECT_EQ(candidates[0].rowskip, c.padding);
        EXPECT_EQ(candidates[0].headerskip, c.header);
    }
}

// Zero padding, and the first row of a white picture unlike the second
// in a busy stretch at its right edge, as a header would be: the padded
// rows line up with the input's size all the same, and the lines offer
// all of them too.
TEST(probestagescoring, paddedrowsthatfittheinputareoffered)
{
    bytes data = padded(209, 144, 0, 15, 0, false);
    for (std::size_t y = 0; y < 144; y++)
        std::fill_n(data.begin() + static_cast<long>(y * 642), 3 * 190, 255);
    for (std::size_t k = 3 * 150; k < 3 * 209; k++)
        data[k] = static_cast<unsigned char>(255 - data[k]);
    geometry candidates[maxcandidates];
    const int count = findgeometries(inmemory(data), candidates);
    ASSERT_GE(count, 1);
    EXPECT_TRUE(std::any_of(candidates, candidates + count, [](const geometry &g) {
        return g.width == 209 && g.rowskip == 15 && g.headerskip == 0 && g.height == 144;
    }));
}

// Padding of one value after a flat edge of another colour: the bytes are
// constant across both, but change from the one to the other at the same
// place in every row, where the padding starts. A flat left margin with a
// few marks in one row adds seams that the stretch's far end shows, which
// must not hide the padding's own. In component rows the edge's colour is
// one value in each, but not the same in all three, as the padding is.
// Black bands at both sides (a pillarboxed frame) read with the padding
// between them as one stretch of mostly zeros, which is no padding of
// zeros: the padding is the 0xff within it.
TEST(probestagescoring, paddingstartswheretheflatedgechanges)
{
    struct edgecase {
        const char *name;
        bool marked, interrow, blackbands;
        int padding;
    };
    const edgecase cases[] = {
        {"pixel rows", false, false, false, 4},
        {"pixel rows past marks in the margin", true, false, false, 4},
        {"component rows", false, true, false, 20},
        {"pixel rows between black bands", false, false, true, 12},
        {"component rows between black bands", false, true, true, 8},
    };
    const unsigned char edge[3] = {0x20, 0x4a, 0x87}, margin[3] = {0x20, 0x60, 0x30}, black[3] = {0, 0, 0};
    for (const edgecase &c : cases) {
        bytes rgb = picture(300, 100, 9);
        for (int y = 0; y < 100; y++) {
            for (int x = 270; x < 300; x++)
                std::copy_n(c.blackbands ? black : edge, 3, rgb.begin() + 3 * (y * 300 + x));
            for (int x = 0; c.marked && x < 20; x++)
                std::copy_n(margin, 3, rgb.begin() + 3 * (y * 300 + x));
            for (int x = 0; c.blackbands && x < 30; x++)
                std::copy_n(black, 3, rgb.begin() + 3 * (y * 300 + x));
        }
        for (int x = 2; c.marked && x < 20; x += 4)
            rgb[static_cast<std::size_t>(3 * (50 * 300 + x))] = 0xff;
        const long run = c.interrow ? 300 : 900;  // bytes of a row, or of a component row
        const bytes rows = c.interrow ? rowinterleaved(rgb, 300, 100) : rgb;
        bytes data;
        for (auto at = rows.begin(); at != rows.end(); at += run) {
            data.insert(data.end(), at, at + run);
            data.insert(data.end(), static_cast<std::size_t>(c.padding), 0xff);
        }
        geometry candidates[maxcandidates];
        ASSERT_GE(findgeometries(inmemory(data), candidates), 1) << c.name;
        EXPECT_EQ(candidates[0].interleave, c.interrow ? INTERROW : INTERPIXEL) << c.name;
        EXPECT_EQ(candidates[0].width, 300) << c.name;
        EXPECT_EQ(candidates[0].rowskip, c.padding) << c.name;
    }
}

// Stripes on a slant, each row the row above a pixel to the right, are
// alike a pixel past the stride, and not at the stride itself; the rows
// exactly filling the input are a pixel shorter. So are a photograph's,
// with fine grain on such a slant, after no header and after a PPM's
// lines of text alike.
TEST(probestagescoring, stripesonaslantattheirownstride)
{
    const int width = 100, height = 60;
    bytes stripes;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const int v = static_cast<int>(128 + 100 * std::sin((x - y) / 7.0));
            stripes.insert(stripes.end(), {static_cast<unsigned char>(v), static_cast<unsigned char>((3 * v + y) & 0xff),
                                           static_cast<unsigned char>(255 - v)});
        }
    bytes grain = picture(80, 40, 6);
    for (std::size_t k = 0; k < grain.size(); k++) {
        const double x = static_cast<double>(k / 3 % 80), y = static_cast<double>(k / 240), c = static_cast<double>(k % 3);
        grain[k] = static_cast<unsigned char>(std::clamp(grain[k] + 40 * std::sin((x - y) / 3.0 + c), 0.0, 255.0));
    }
    struct slantcase {
        const char *name;
        const bytes &rgb;
        int width, height;
        std::string header;
    };
    const slantcase cases[] = {
        {"stripes", stripes, width, height, ""},
        {"grain", grain, 80, 40, ""},
        {"grain behind a PPM header", grain, 80, 40, "P6\n80 40\n255\n"},
    };
    for (const slantcase &c : cases) {
        bytes data = fromtext(c.header);
        data.insert(data.end(), c.rgb.begin(), c.rgb.end());
        const geometry first = firstreading(data);
        EXPECT_EQ(first.width, c.width) << c.name;
        EXPECT_EQ(first.height, c.height) << c.name;
        EXPECT_EQ(first.headerskip, static_cast<int>(c.header.size())) << c.name;
    }
}

// A checkerboard repeats across its rows every two squares, and reads as
// smooth at any multiple of that as at its width: 640 x 480 read 128
// pixels wide is a strip 2400 rows tall, and its own standard size is the
// likelier.
TEST(probestagescoring, acheckerboardatitsstandardsize)
{
    const int sizes[][3] = {{640, 480, 16}, {768, 576, 32}};
    for (const auto &size : sizes) {
        const int width = size[0], height = size[1], square = size[2];
        bytes rgb;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                for (unsigned char b : (x / square + y / square) % 2 == 0 ? bytes{0x36, 0x72, 0xf6} : bytes{0xf0, 0x0f, 0xb0})
                    rgb.push_back(b);
        const geometry first = firstreading(rgb);
        EXPECT_EQ(first.width, width) << width;
        EXPECT_EQ(first.height, height) << width;
    }
}

// Black bands across a picture's top and bottom, as letterboxed video and
// framed pictures have, next to a header or trailing bytes of zeros (or
// fill of 0xff), or behind a header of fields that ends in zeros: the
// bytes cannot tell the top band from the header, so the bands of one
// height decide. A band at the bottom alone leaves the header to its edge.
TEST(probestagescoring, blackbandsofoneheightattopandbottom)
{
    struct bandcase {
        const char *name;
        int header, topband, bottomband, trailing;
        unsigned char fill;
        int fields;  // the header's first bytes, not zeros
    };
    const bandcase cases[] = {
        {"letterbox", 0, 15, 15, 0, 0, 0},
        {"letterbox after a header of zeros", 2048, 15, 15, 0, 0, 0},
        {"letterbox before trailing zeros", 0, 15, 15, 266, 0, 0},
        {"letterbox before fill of 0xff", 0, 15, 15, 266, 0xff, 0},
        {"a bottom band after a header of zeros", 2048, 0, 15, 0, 0, 0},
        {"letterbox after a header of fields", 572, 4, 4, 0, 0, 500},
    };
    for (const bandcase &c : cases) {
        bytes rgb = picture(200, 150, 9);
        std::fill_n(rgb.begin(), 600 * c.topband, 0);
        std::fill_n(rgb.end() - 600 * c.bottomband, 600 * c.bottomband, 0);
        bytes data(static_cast<std::size_t>(c.header), 0);
        for (int k = 0; k < c.fields; k++)
            data[static_cast<std::size_t>(k)] = static_cast<unsigned char>(37 * k + 11);
        data.insert(data.end(), rgb.begin(), rgb.end());
        data.insert(data.end(), static_cast<std::size_t>(c.trailing), c.fill);
        geometry candidates[maxcandidates];
        ASSERT_GE(findgeometries(inmemory(data), candidates), 1) << c.name;
        EXPECT_EQ(candidates[0].width, 200) << c.name;
        EXPECT_EQ(candidates[0].headerskip, c.header) << c.name;
        EXPECT_EQ(candidates[0].height, 150) << c.name;
    }
}

// A console whose black top and bottom, of unlike heights, fill the input
// exactly with no header: a header of zeros and trailing zeros would leave
// black bands of one height, but the rows beside them are lines of text on
// the same black ground, no letterbox's picture.
TEST(probestagescoring, aconsolesblacktopisnoband)
{
    bytes data = console(150, 100);
    for (int y = 0; y < 100; y++)
        std::fill_n(data.begin() + 450 * y + 447, 3, 128);
    std::fill_n(data.begin(), 1450, 0);
    std::fill_n(data.end() - 1142, 1142, 0);
    const geometry g = firstreading(data);
    EXPECT_EQ(g.width, 150);
    EXPECT_EQ(g.headerskip, 0);
    EXPECT_EQ(g.height, 100);
}

// A cellular automaton of rule 109 from random cells, the row wrapping
// round at its ends, white cells on black: its rows run on from one to the
// next with no edge between them, and it changes at no clear row. Its last
// pixel is black, before zeros that fill the input's last block; the run
// of zeros the input ends with takes in that pixel, so the header that
// whole rows and that run leave was three bytes short of a row, and the
// rows that start with the input were not read: the zeros were taken for
// a header.
TEST(probestagescoring, zerofillafterablackpixel)
{
    const int width = 160, height = 120;
    std::minstd_rand random(1);
    std::vector<int> cells(width), next(width);
    for (int &cell : cells)
        cell = static_cast<int>(random() % 2);
    bytes data;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            data.insert(data.end(), 3, cells[static_cast<std::size_t>(x)] ? 255 : 0);
            const int left = cells[static_cast<std::size_t>((x + width - 1) % width)];
            const int right = cells[static_cast<std::size_t>((x + 1) % width)];
            next[static_cast<std::size_t>(x)] = 109 >> (4 * left + 2 * cells[static_cast<std::size_t>(x)] + right) & 1;
        }
        cells.swap(next);
    }
    std::fill(data.end() - 3, data.end(), 0);
    data.insert(data.end(), 200, 0);
    const geometry g = firstreading(data);
    EXPECT_EQ(g.width, width);
    EXPECT_EQ(g.headerskip, 0);
    EXPECT_EQ(g.height, height);
}

// A photograph whose last rows are dark, and then more zeros than a row to
// fill the input's last block, or whose last rows are pale before as much
// 0xff: its last row differs from the fill by less than trailing bytes
// do, so a row of the fill was taken for the picture's (behind a header
// where that left too few bytes after it).
TEST(probestagescoring, filllongerthanarowafterthepicturesownshade)
{
    const int width = 100, height = 80, stride = 3 * width;
    for (const int fill : {0x00, 0xff}) {
        bytes data = padded(width, height, 0, 0, 0, false);
        for (auto at = data.end() - 10 * stride; at != data.end(); ++at)
            *at = static_cast<unsigned char>(fill == 0 ? *at / 8 : 255 - *at / 8);
        data.insert(data.end(), 2 * stride - 50, static_cast<unsigned char>(fill));
        const geometry g = firstreading(data);
        EXPECT_EQ(g.width, width) << fill;
        EXPECT_EQ(g.headerskip, 0) << fill;
        EXPECT_EQ(g.height, height) << fill;
    }
}

// A photograph with black bands at both sides, then more zeros than a row
// to fill the input's last block: the run of zeros the input ends with
// takes in the last row's right band, and the rows from the input's start
// were read only as many as the input holds, a row of the fill among them.
TEST(probestagescoring, fillafterapillarbox)
{
    static const unsigned char black[3] = {0, 0, 0};
    bytes data = flatcolumnspadded(91, 32, 6, [](int x) { return x < 10 || x >= 81 ? black : nullptr; }, 0, 0);
    data.insert(data.end(), 379, 0);
    const geometry g = firstreading(data);
    EXPECT_EQ(g.width, 91);
    EXPECT_EQ(g.headerskip, 0);
    EXPECT_EQ(g.height, 32);
}

// A grey picture in component rows: its three rows of one picture row are
// the same bytes, so a third of the stride is as alike as the stride. Only
// the whole stride makes grey pixels, as grey data always does.
TEST(probestagescoring, greycomponentrowsatthewholestride)
{
    bytes grey = picture(240, 200, 5);
    for (std::size_t k = 0; k + 2 < grey.size(); k += 3)
        std::fill_n(grey.begin() + static_cast<long>(k), 3, grey[k + 1]);
    geometry candidates[maxcandidates];
    ASSERT_GE(findgeometries(inmemory(rowinterleaved(grey, 240, 200)), candidates), 1);
    EXPECT_EQ(candidates[0].interleave, INTERROW);
    EXPECT_EQ(candidates[0].width, 240);
    EXPECT_EQ(candidates[0].height, 200);
}

// A window as a screen shows it: a grey ground, a blue title bar, a side
// list of rows in white and pale blue, and writing. Its rows and stretches
// are alike below and beside each other, so a reading that takes its
// components from rows or stretches comes out grey nearly everywhere,
// though a tenth of the window is not; and in component rows, each row all
// but the same three times over, it is as smooth read in component rows a
// third as long.
bytes window(int width, int height, unsigned seed)
{
    std::minstd_rand random(seed);
    bytes rgb;
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint32_t colour) {
        for (int y = std::max(0, y0); y < std::min(height, y1); y++)
            for (int x = std::max(0, x0); x < std::min(width, x1); x++)
                for (int c = 0; c < 3; c++)
                    rgb[3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) + static_cast<std::size_t>(c)] =
                        static_cast<unsigned char>(colour >> (16 - 8 * c));
    };
    // Each draw in a statement of its own, so that every compiler makes the
    // same window.
    auto any = [&](unsigned below) { return static_cast<int>(random() % below); };
    // Writing as a screen draws it: strokes a pixel wide, in shades of grey
    // where they cover part of a pixel.
    auto write = [&](int x, int y, int letters) {
        for (int k = 0; k < letters; k++)
            for (int dy = -9; dy < 0; dy++)
                for (int dx = 0; dx < 6; dx++)
                    if (any(3) == 0) {
                        const std::uint32_t shade = 0x101010 * static_cast<std::uint32_t>(2 + any(12));
                        fill(x + 7 * k + dx, y + dy, x + 7 * k + dx + 1, y + dy + 1, shade);
                    }
    };
    rgb.assign(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xf0);
    const int bar = 20, side = width / 4;
    fill(0, 0, width, bar, 0x3c6eb4);
    write(6, bar - 5, 12);
    for (int row = bar, n = 0; row < height; row += bar, n++) {
        fill(0, row, side, row + bar, n % 2 ? 0xe8eef7 : 0xffffff);
        write(4, row + bar - 5, 8);
    }
    for (int button = 0; button < 5; button++) {
        const int x = side + 10 + any(static_cast<unsigned>(width - side - 90));
        const int y = bar + 10 + any(static_cast<unsigned>(height - 2 * bar - 10));
        fill(x, y, x + 70, y + bar, 0xd6d6d6);
        write(x + 6, y + bar - 5, 6);
    }
    return rgb;
}

TEST(probestagescoring, awindowisnotgreyinthewronglayout)
{
    geometry candidates[maxcandidates];
    for (int width : {300, 480}) {
        const int height = width * 3 / 4;
        ASSERT_GE(findgeometries(inmemory(rowinterleaved(window(width, height, 1), width, height)), candidates), 1);
        EXPECT_EQ(candidates[0].interleave, INTERROW) << width;
        EXPECT_EQ(candidates[0].width, width);
        EXPECT_EQ(candidates[0].height, height);
    }
}

// Drawings from the corpus's drawers, each read as it was written.
// - A month, 86 x 44 in component rows, each padded with two zeros: a grid
//   of day cells on a pale ground, with the days written at the same place
//   in each. Its cells repeat across the rows, so its bytes are most alike
//   a cell apart, and there a cell's writing falls into classes of column
//   modulo 3 as pixels would; at its rows' stride they do not. Where the
//   two strides disagree, the pixels are unsure.
// - A window, 81 x 83 and then 182 bytes of 0xff. It does not repeat
//   itself, so its bytes two rows apart are less alike than one row apart;
//   read two rows to a row, its flat right edge would pass for padding.
// - A console, 84 x 62 in component rows, and then 46 random bytes: below
//   its black top, each line of text is as unlike the row below as a
//   header, so the bytes seem to change a row or more into the picture,
//   and the rows that fill the input up to the random bytes start where
//   none does.
// - An editor's corner, 55 x 27, its rows padded with three zeros, and
//   then 80 zeros: the same for rows whose padding says where they start,
//   which start a whole number of rows before the header found.
// - A console, 240 x 50 below a black top of four rows, and then 302 bytes
//   of 0xff: the top of its first line is as unlike the row below as a
//   header, and the bytes seemed to change within that line, seven rows
//   in; they change past the zeros the input starts with, which are a
//   header of zeros or the picture's black top.
// - A console, 177 x 91 in component rows, each padded with a zero,
//   behind a block of 512 bytes, a few fields and then zeros: its ground is
//   so dark that the zeros are as like the rows below them as the
//   picture's own bytes, and the rows were read from the first component
//   row start after the fields, two component rows early. The header that
//   the input's size leaves, with the padding where those rows put it,
//   lies at another phase of the whole row, and was not offered.
// - A grey console, 110 x 96 behind 512 random bytes, a few of its lines
//   in colour: its pixels are grey but for those, fewer than one in
//   twenty, and it is grey for that; the header's random bytes, counted
//   with them, made it look no grey picture, and read a third as wide in
//   component rows, where neighbouring bytes are a pixel's, it came out
//   smoother.
// - A diagram, 96 x 32 in component rows, and then 287 bytes of 0xff: its
//   ground is white, so the fill runs on from its last row, and its first
//   287 bytes, as like the row below as any of its bytes, were read as a
//   header that left the rows filling the input exactly.
// - A console, 128 x 128, its top and bottom rows black, and then 27
//   zeros: read behind a header of 27 zeros, which its black top runs on
//   from, the rows filled the input exactly.
// - A window's corner, 128 x 24 behind a header of 122 zeros, and then
//   118 bytes of 0xff: its last row ends white, so the fill runs on from
//   it, and its title bar is flat, so its first 118 bytes after the zeros,
//   as like the row below as any of its bytes, were read as more of the
//   header, which left the rows filling the input exactly.
// - A wallpaper's fine grain on smooth green ground, 288 x 33, behind 20
//   zeros and before 407: a pixel aside is all but as alike as the row
//   below, which dipped less than a fiftieth, too little to explain the
//   two rows found deeper, and it was read 576 x 16.
// And test patterns that repeat, which read as smooth at a multiple of
// their stride, where only the priors tell the width: pictures are seldom
// more than four times wider than tall.
// - A Sierpinski carpet, 64 x 72 (ffmpeg's sierpinski, seed 676645862):
//   alike three rows down as one, it was read 192 x 24.
// - Another, 80 x 60 (ffmpeg's sierpinski, seed 1): as alike one row down
//   as 3, 9 or 27, but a pixel aside, rows 27 apart are far less alike
//   than the row below, so 27 rows dip more than twice as deep as one; the
//   row was not taken for what explains them, and it was read 240 x 20.
// - A Sierpinski carpet, 72 x 22 (ffmpeg's sierpinski, type carpet, seed
//   1): its deepest triangles, 18 pixels wide, repeat across the row, and
//   the row, four of them, was dropped as their multiple: it was read
//   18 x 88.
// - The carpet of 80 x 60 again, in component rows: black and white, each
//   component row the one above byte for byte but one in three. Its
//   columns fall into classes modulo 3 as pixels' bytes would, and read as
//   rows of pixels a component row long, two rows in three the same as
//   the next, it came out smoother: it was read 26 x 180 with 2 bytes of
//   padding.
// - A cellular automaton whose rows are all alike, 88 x 70 (ffmpeg's
//   cellauto, rule 220, seed 1734947026, started full): it was read
//   176 x 35.
// - Colour bars, 64 x 48 (ffmpeg's smptebars, each pixel written blue,
//   red, green) behind 29 zeros, with 90 zeros after them: each row ends
//   in the last bar's blue, two zeros a row below the header's last two,
//   which said nothing of where the header ends, yet counted as bytes like
//   the row below, and the header was read two bytes short.
// - A test pattern, 146 x 32 (ffmpeg's testsrc, frame 42) behind 138 bytes
//   of text: its left edge is dark, its first bytes zeros in most rows but
//   not nearly all, and a pixel of them was taken for padding of zeros,
//   seen as such, at the end of rows 145 pixels wide.
// - A console, 300 x 40, behind a device's header of 4096 bytes, a magic
//   word and fields then zeros, which its black top runs on from: the
//   header was read to where the zeros end, three rows of the picture on.
// - Ramps of red, green and blue, 64 x 48 (ffmpeg's rgbtestsrc, each pixel
//   written red, blue, green) behind 103 bytes of text: each row starts
//   with a black pixel, taken for padding of zeros, and the rows from the
//   end of the text, a pixel later, kept that padding's credit for zeros
//   seen, though theirs is the row's last pixel, and were read 63 wide.
// - A game of life, 160 x 120 of white cells on black, in a buffer 256
//   pixels wide, the rest zeros: its ground runs into the zeros, which did
//   not stand apart, and the reading that took them for picture, the
//   smoother for their flat bytes, read it 256 wide.
// - A letterboxed photograph, 48 x 24 in component rows, behind 27 bytes
//   of fields and zeros, its black bands two rows high: the header's bytes
//   are as alike the top band as its rows are, which said nothing of where
//   the header ends, yet counted against it, and the top band was read as
//   more of the header.
// - A grey photograph stored as three-byte pixels, 73 x 32, each row
//   padded by 37 bytes of 0xff to 256: its rows are alike a pixel past the
//   stride, which was found in its place, and at the stride beside it only
//   the exact fit was read, 85 pixels wide, the padding but its last byte
//   taken for a white right edge.
// - A photograph pillarboxed in white, 36 x 32 in component rows, behind
//   12 random bytes: each row's right band and the next one's left band
//   read as padding of 0xff between rows 30 wide, as black bands of one
//   width at the sides were not.
// - A diagram, 32 x 16 in component rows, 227 bytes after them: its three
//   component rows are as alike as a row's three tiles, and meet the next
//   row's as tiles do; the row of them read as pixels was put first.
// - Small frames of a game of life, 48 x 16 and 64 x 16, nothing before or
//   after them: 16 rows make no dip at the row, and the strides found
//   were other lags that fit a few rows: they were read 31 x 24, and
//   73 x 14 behind 6 bytes taken for a header.
TEST(probestagescoring, drawingsandpatternsreadastheywerewritten)
{
    const struct {
        const char *file;
        interleaving layout;
        int width, height, headerskip, rowskip;
    } cases[] = {
        {"calendar.raw", INTERROW, 86, 44, 0, 2},
        {"windowbeforefill.raw", INTERPIXEL, 81, 83, 0, 0},
        {"consolebeforenoise.raw", INTERROW, 84, 62, 0, 0},
        {"editorbeforezeros.raw", INTERPIXEL, 55, 27, 0, 3},
        {"consolebeforefill.raw", INTERPIXEL, 240, 50, 0, 0},
        {"consolebehindablock.raw", INTERROW, 177, 91, 512, 1},
        {"consolebehindfieldsandzeros.raw", INTERPIXEL, 300, 40, 4096, 0},
        {"greyconsolebehindnoise.raw", INTERPIXEL, 110, 96, 512, 0},
        {"diagrambeforefill.raw", INTERROW, 96, 32, 0, 0},
        {"consolebeforezeros.raw", INTERPIXEL, 128, 128, 0, 0},
        {"windowbehindzerosbeforefill.raw", INTERPIXEL, 128, 24, 122, 0},
        {"grainywallpaper.raw", INTERPIXEL, 288, 33, 20, 0},
        {"carpet.raw", INTERPIXEL, 64, 72, 0, 0},
        {"carpet80x60.raw", INTERPIXEL, 80, 60, 0, 0},
        {"carpet72x22.raw", INTERPIXEL, 72, 22, 0, 0},
        {"carpetincomponentrows.raw", INTERROW, 80, 60, 0, 0},
        {"cellauto.raw", INTERPIXEL, 88, 70, 0, 0},
        {"smptebarsbehindzeros.raw", INTERPIXEL, 64, 48, 29, 0},
        {"testsrcbehindtext.raw", INTERPIXEL, 146, 32, 138, 0},
        {"rgbtestsrcbehindtext.raw", INTERPIXEL, 64, 48, 103, 0},
        {"lifepaddedtoabuffer.raw", INTERPIXEL, 160, 120, 0, 288},
        {"letterboxbehindfields.raw", INTERROW, 48, 24, 27, 0},
        {"greyphotographpaddedwithff.raw", INTERPIXEL, 73, 32, 0, 37},
        {"whitepillarboxincomponentrows.raw", INTERROW, 36, 32, 12, 0},
        {"diagramincomponentrows.raw", INTERROW, 32, 16, 0, 0},
        {"life48x16.raw", INTERPIXEL, 48, 16, 0, 0},
        {"life64x16.raw", INTERPIXEL, 64, 16, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const geometry g = firstreading(testdata(c.file));
        EXPECT_EQ(g.interleave, c.layout);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.headerskip, c.headerskip);
        EXPECT_EQ(g.rowskip, c.rowskip);
    }
}

// Such a pattern repeats at so many strides that their readings ran past
// the room the search kept for them, and the standard size's stride, which
// comes after those the bytes show, went unread: it was read 639 x 120.
TEST(probestagescoring, manystridesleaveroomforthestandardsize)
{
    const geometry g = firstreading(automaton(21, 320, 240));
    EXPECT_EQ(g.interleave, INTERPIXEL);
    EXPECT_EQ(g.width, 320);
    EXPECT_EQ(g.height, 240);
    EXPECT_EQ(g.headerskip, 0);
}

// Automata whose rows repeat two rows down: of rules 55, 1 and 19 each
// row turns (nearly) every cell of the row above over, of rule 95 the
// rows two apart are the same and those one apart no more alike than any.
// Their stride is two rows, read as one, the smoothest, and they were
// read twice as wide and half as tall (200 x 120 as 400 x 60). A picture
// whose bytes take two values and whose every byte the three a row up
// tell is read at that row. At 128 x 80 the reading that took the last
// two pixels for padding was judged as smooth as the whole rows; behind
// 128 random bytes, 320 x 240 in component rows as smooth as pixels;
// behind 2048, 200 x 120 was read with no rule, its bytes not two-valued.
// Cells that slant (rules 16, 66, 2, 116) repeat a pixel beside their
// row, and were read a pixel wider or narrower behind a header cut out of
// their first rows, or in component rows; of rule 229, which slants and
// repeats two rows down, two rows a pixel aside were read as one (200 x
// 120 as 402 x 59). Their row, as smooth as the slant, is judged so:
// padded with bytes of neither cell's value, a pixel wider takes in the
// padding. Of rules 183 and 7 the rows two down are a pixel aside, of rule
// 107 four down four pixels: the stride found was that, read as one row
// (46 x 44 as 92 x 22, 64 x 28 as 128 x 14, 100 x 64 as 202 x 31).
TEST(probestagescoring, rowsgrownbyarulereadattheirownrow)
{
    const struct {
        int rule, width, height, header, padding = 0;  // padding: bytes of 0xa2 after each row
    } cases[] = {{55, 200, 120, 0}, {55, 128, 80, 0},   {1, 160, 96, 0},    {19, 128, 80, 0},
                 {95, 200, 120, 0}, {55, 320, 240, 128}, {16, 200, 120, 0},  {66, 300, 80, 0},
                 {2, 300, 80, 0},   {116, 300, 80, 0, 9}, {229, 200, 120, 0}, {183, 46, 44, 0},
                 {107, 100, 64, 0}, {7, 64, 28, 0},     {55, 200, 120, 2048}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        SCOPED_TRACE(c.width);
        std::minstd_rand random(5);
        bytes data;
        for (int k = 0; k < c.header; k++)
            data.push_back(static_cast<unsigned char>(random()));
        const bytes picture = automaton(c.rule, c.width, c.height);
        const std::size_t row = static_cast<std::size_t>(3 * c.width);
        for (std::size_t at = 0; at < picture.size(); at += row) {
            data.insert(data.end(), picture.begin() + static_cast<std::ptrdiff_t>(at),
                        picture.begin() + static_cast<std::ptrdiff_t>(at + row));
            data.insert(data.end(), static_cast<std::size_t>(c.padding), 0xa2);
        }
        const geometry g = firstreading(data);
        EXPECT_EQ(g.interleave, INTERPIXEL);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.headerskip, c.header);
        EXPECT_EQ(g.rowskip, c.padding);
    }
}

// The row of such an automaton is the part of two of its rows that the
// bytes a row up tell. Sparse white cells scattered on black at random are
// told by black alone nearly everywhere, and the bytes above tell nothing
// more: they grow by no rule, and their stride stays. A photograph has
// more than two values. Of cells that slant a pixel a row (rule 16) the
// stride found is a pixel past the row, where the bytes above tell less;
// of rule 229, two rows and two pixels. Where the rule moves every cell a
// pixel (170) they tell as much at any slant, and the stride stays.
TEST(probestagestrides, rulerowsbywhatthebytesabovetell)
{
    std::minstd_rand random(3);
    bytes sparse;
    for (int k = 0; k < 240 * 160; k++)
        sparse.insert(sparse.end(), 3, random() % 20 == 0 ? 255 : 0);
    const struct {
        const char *name;
        bytes data;
        long long stride, row;
    } cases[] = {
        {"automaton", automaton(55, 200, 120), 1200, 600},
        {"sparse cells", sparse, 1440, 0},
        {"photograph", picture(300, 120, 2), 1800, 0},
        {"slanting cells", automaton(16, 200, 120), 603, 600},
        {"slanting cells two rows apart", automaton(229, 200, 120), 1206, 600},
        {"shifting cells", automaton(170, 200, 120), 597, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rulerowstride(inmemory(c.data), c.stride), c.row) << c.name;
}

// A picture of count tiles side by side, each the same tile of width
// pixels, its rows in turn.
bytes tiledacross(const bytes &tile, int width, int height, int count)
{
    bytes out;
    const std::size_t row = static_cast<std::size_t>(3 * width);
    for (std::size_t at = 0; at < static_cast<std::size_t>(height) * row; at += row)
        for (int k = 0; k < count; k++)
            out.insert(out.end(), tile.begin() + static_cast<std::ptrdiff_t>(at),
                       tile.begin() + static_cast<std::ptrdiff_t>(at + row));
    return out;
}

// A row of tiles side by side (a calendar's week of days, a pattern's
// tiles three across) read at one tile is many rows of a tile each, and
// the bytes a tile apart differ only where one row's last tile meets the
// next row's first: the row of tiles is told by that. A photograph at its
// own row, a checkerboard (whose squares repeat along its rows as well)
// and bands of bars (whose rows change in few places) show no such row.
TEST(probestagestrides, arowoftilestoldwheretheymeet)
{
    const struct {
        const char *name;
        bytes data;
        long long cell, row;
    } cases[] = {
        {"triangles three across", tiledacross(triangle(16, 48), 16, 48, 3), 48, 144},
        {"cells seven across", tiledacross(cells(40, 30, 0, 4), 40, 30, 7), 120, 840},
        {"photograph", picture(60, 150, 2), 180, 0},
        {"checkerboard", greycheckerboard(64, 150, 4), 192, 0},
        {"bands", bands(60, 150, 30), 180, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rowofcells(inmemory(c.data), c.cell), c.row) << c.name;
}

// Such rows read at one tile are the smoother by far, and the squarer:
// triangles three across (48 x 16) were read 16 x 48, a week of cells 280
// x 30 as 40 x 210.
TEST(probestagescoring, arowoftilesreadatitsrow)
{
    const struct {
        const char *name;
        bytes data;
        int width, height;
    } cases[] = {
        {"triangles three across", tiledacross(triangle(16, 16), 16, 16, 3), 48, 16},
        {"cells seven across", tiledacross(cells(40, 30, 0, 4), 40, 30, 7), 280, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const geometry g = firstreading(c.data);
        EXPECT_EQ(g.interleave, INTERPIXEL);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.headerskip, 0);
    }
}

// Grey pixels of two values are three bytes alike from where each pixel
// starts, and their cells' edges split threes that start anywhere else:
// so an automaton's rows, however the cells lie, and not the same rows
// in component rows, where each cell is one sample of a component, nor a
// photograph, of more values than two.
TEST(probestagepixels, greypixelsbywheretheirthreesfall)
{
    const struct {
        const char *name;
        bytes data;
        bool grey;
    } cases[] = {
        {"automaton", automaton(76, 200, 120), true},
        {"automaton in component rows", rowinterleaved(automaton(76, 200, 120), 200, 120), false},
        {"photograph", picture(300, 120, 2), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(greypixels(inmemory(c.data)), c.grey) << c.name;
}

// Cells of rules 76 and 250, whose columns fall in no classes of pixel,
// read as smooth in component rows of a third of a row or as a stride
// found, each sample three times over (200 x 120 as 600 x 40 in component
// rows): their grey pixels say they are pixels. Rule 4's lone cells, alike
// all the way down, fall into classes, and read at their own row in
// component rows a third as long they were smoother than as pixels.
TEST(probestagescoring, greycellsarereadaspixels)
{
    const struct {
        int rule, width, height;
    } cases[] = {{76, 200, 120}, {250, 320, 240}, {4, 320, 240}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rule);
        const geometry g = firstreading(automaton(c.rule, c.width, c.height));
        EXPECT_EQ(g.interleave, INTERPIXEL);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.headerskip, 0);
    }
}

// A checkerboard of squares side pixels wide in two colours, of one of
// three pairs of them.
bytes checkerboard(int width, int height, int side, int pair = 0)
{
    const bytes pairs[3][2] = {{{0xf1, 0x7f, 0xb1}, {0x66, 0x1d, 0xa4}},
                               {{0x59, 0xcc, 0x82}, {0x8f, 0x46, 0xd0}},
                               {{0xf2, 0x40, 0x2e}, {0x2f, 0xd2, 0x3b}}};
    const bytes(&colours)[2] = pairs[pair];
    bytes out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const bytes &colour = colours[(x / side + y / side) % 2];
            out.insert(out.end(), colour.begin(), colour.end());
        }
    return out;
}

// rows of length bytes each, each followed by padding bytes of value.
bytes paddedrows(const bytes &rows, int length, int padding, unsigned char value = 0)
{
    bytes out;
    for (std::size_t at = 0; at < rows.size(); at += static_cast<std::size_t>(length)) {
        out.insert(out.end(), rows.begin() + static_cast<long>(at), rows.begin() + static_cast<long>(at) + length);
        out.insert(out.end(), static_cast<std::size_t>(padding), value);
    }
    return out;
}

// rgb's rows as component rows, each followed by padding zeros.
bytes paddedcomponentrows(const bytes &rgb, int width, int height, int padding)
{
    return paddedrows(rowinterleaved(rgb, width, height), width, padding);
}

// A checkerboard is as alike two squares on as a row down, and its row, a
// multiple of them, is no stride the bytes show: 400 x 573 was read as a
// strip 16 pixels wide. Where a standard size fills the input, its row is
// offered already, and a multiple of the squares that fills it on its side
// (576 x 720 for 720 x 576) reads the smoother. Its rows of oblong cells,
// two squares across or some rows of the board to a row, read smoother
// still: 125 x 136 read 1000 x 17, 288 x 91 as 48 x 546, 320 x 480 as
// 480 x 320; only at the board's own row are its squares square. In
// component rows its units of 2 or 4 bytes change as a picture's of such
// pixels in cells do (400 x 300 was refused as 2 bytes a pixel, 320 x 240
// padded by 64 as 4), and its squares are square only read that way.
// Bytes after the board leave no writer's header before rows that fill
// the input, and its squares say its row all the same: 48 x 30 before 4
// bytes of 0xff read as 16 x 90, 192 x 84 before 505 random bytes as
// 32 x 504. A board fewer than two squares' rows tall repeats down it at
// its row alone: 256 x 83 of 64-pixel squares read as 128 x 166. Pixel
// rows padded to a round pitch hold the same squares at the padded row:
// 200 x 94 padded by 168 bytes of 0x8a to 256 pixels read as 256 x 94.
TEST(probestagescoring, acheckerboardatthewholerowofsquares)
{
    const struct {
        int width, height, side, zeros = 0;  // zeros: a header of them
        interleaving interleave = INTERPIXEL;
        int padding = 0;  // zeros after each component row
        int pair = 0;     // of colours
        const char *line = "";  // a header of one line of text
        int fill = 0;    // bytes of 0xff after the board
        int noise = 0;   // random bytes after the board (and the fill)
        int padvalue = 0;  // of the padding after each row
    } cases[] = {{400, 573, 2},  {720, 576, 2},   {125, 136, 4},       {150, 50, 4},
                 {288, 91, 8},   {320, 480, 16},  {640, 360, 64},      {854, 480, 2},
                 {256, 206, 4, 230}, {400, 300, 4, 0, INTERROW}, {320, 240, 2, 0, INTERROW, 64},
                 {250, 195, 2, 0, INTERROW, 2, 1}, {610, 200, 8, 0, INTERROW, 20, 2, "#\n"},
                 {48, 30, 8, 0, INTERPIXEL, 0, 1, "P6 48 30 255 # a header of a line of text\n", 4},
                 {192, 84, 16, 0, INTERPIXEL, 0, 2, "", 0, 505}, {256, 83, 64},
                 {200, 94, 4, 0, INTERPIXEL, 168, 0, "", 0, 0, 0x8a}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        bytes input(static_cast<std::size_t>(c.zeros), 0);
        input.insert(input.end(), c.line, c.line + std::strlen(c.line));
        const bytes rgb = checkerboard(c.width, c.height, c.side, c.pair);
        const bytes board = c.interleave == INTERROW
                                ? paddedcomponentrows(rgb, c.width, c.height, c.padding)
                                : paddedrows(rgb, 3 * c.width, c.padding, static_cast<unsigned char>(c.padvalue));
        input.insert(input.end(), board.begin(), board.end());
        input.insert(input.end(), static_cast<std::size_t>(c.fill), 0xff);
        std::minstd_rand random(7);
        for (int k = 0; k < c.noise; k++)
            input.push_back(static_cast<unsigned char>(random()));
        const geometry g = firstreading(input);
        EXPECT_EQ(g.interleave, c.interleave);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.headerskip, c.zeros + static_cast<int>(std::strlen(c.line)));
        EXPECT_EQ(g.rowskip, c.padding);
    }
}

// A hue swept once across each row, from red to red, each component
// rising and falling smoothly, fading to black down the rows.
bytes huesweep(int width, int height)
{
    bytes out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const double hue = 6.0 * x / (width - 1), value = 255.0 * (height - y) / height;
            const int sector = std::min(static_cast<int>(hue), 5);
            const double part = hue - sector, rise = part * part * (3 - 2 * part);
            const double up = value * rise, down = value * (1 - rise);
            const double rgb[6][3] = {{value, up, 0}, {down, value, 0}, {0, value, up},
                                      {0, down, value}, {up, 0, value}, {value, 0, down}};
            for (double c : rgb[sector])
                out.push_back(static_cast<unsigned char>(c + 0.5));
        }
    return out;
}

// A hue swept across a row is its own colours again a third of the row
// on and a component over: its bytes dip at that third, as deep at the
// row, and less deep at the two thirds between, whose reading, its rows
// of a byte or two short of whole pixels, takes the zeros of pure hues
// for padding: 100 x 128 read as 66 x 192 padded by 2, 64 x 98 as 42 x
// 147.
TEST(probestagescoring, ahuesweepatitsrow)
{
    const struct {
        int width, height;
    } cases[] = {{100, 128}, {64, 98}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const geometry g = firstreading(huesweep(c.width, c.height));
        EXPECT_EQ(g.interleave, INTERPIXEL);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.rowskip, 0);
    }
}

// A frame of a standard size stood on its side holds as many bytes as the
// size the usual way up, whose row is offered whatever the bytes show: a
// self-similar triangle 120 x 160 or 144 x 176, whose own row the bytes
// show no dip at, was read 160 x 120 or 176 x 144, its columns running on
// from row to row. Read on its side it is clearly the smoother. A
// checkerboard, whose squares repeat along its rows, reads about as smooth
// either way up, and stays the usual way up.
TEST(probestagescoring, astandardsizestoodonitsside)
{
    const struct {
        const char *name;
        bytes data;
        int width, height;
    } cases[] = {
        {"triangle on its side", triangle(120, 160), 120, 160},
        {"another", triangle(144, 176), 144, 176},
        {"checkerboard", checkerboard(160, 120, 4), 160, 120},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const geometry g = firstreading(c.data);
        EXPECT_EQ(g.interleave, INTERPIXEL);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.headerskip, 0);
    }
}

// A photograph whose first row starts unlike the second, as a header's
// end would, with noise after its last row: the picture's left edge, clear
// in every row, says the rows start at the file's start all the same.
TEST(probestagescoring, theleftedgeoverrulesatopedgelikeaheader)
{
    bytes data = padded(320, 240, 0, 0, 0, false);
    for (std::size_t k = 0; k < 24; k++)
        data[k] = static_cast<unsigned char>(255 - data[k]);
    std::minstd_rand random(6);
    for (int k = 0; k < 198; k++)
        data.push_back(static_cast<unsigned char>(random()));
    geometry candidates[maxcandidates];
    ASSERT_GE(findgeometries(inmemory(data), candidates), 1);
    EXPECT_EQ(candidates[0].width, 320);
    EXPECT_EQ(candidates[0].headerskip, 0);
    EXPECT_EQ(candidates[0].height, 240);
}

// A header of zeros ends where they do, not a few bytes of the picture on,
// though the bytes alone hardly tell: so few say little either way. Nor a
// byte or two short of them, which would start the picture with a pixel
// part black.
TEST(probestagescoring, aheaderofzerosendswiththem)
{
    bytes data(100, 0);
    const bytes rgb = picture(300, 90, 9);
    data.insert(data.end(), rgb.begin(), rgb.end());
    data.resize(data.size() + 50, 0x40);
    const zeroends ends = findzeroends(inmemory(data));
    EXPECT_GT(headerprior(data, ends, 100), headerprior(data, ends, 106));
    EXPECT_GT(headerprior(data, ends, 100), headerprior(data, ends, 98));
    EXPECT_GT(headerprior(data, ends, 100), headerprior(data, ends, 99));
}

// Nor where a format's size or a measured change falls a byte past them: a
// photograph behind 25 zeros was read behind 26 bytes, the size of a
// format's header, where the bytes seemed to change.
TEST(probestagescoring, aheaderofzerosendswiththematasizeorachange)
{
    bytes data(25, 0);
    const bytes rgb = picture(300, 90, 9);
    data.insert(data.end(), rgb.begin(), rgb.end());
    const zeroends ends = findzeroends(inmemory(data));
    for (long long change : {-1LL, 26LL})
        EXPECT_GT(headerprior(data, ends, 25, change), headerprior(data, ends, 26, change)) << change;
}

// Colour bars at 75% over a strip of bars in reverse and a bottom of
// dark blue, white, purple and black, each pixel written blue, red,
// green: the bars' last, blue, ends their rows in two zeros.
bytes colourbars(int width, int height)
{
    const unsigned char top[7][3] = {{191, 191, 191}, {191, 191, 0}, {0, 191, 191}, {0, 191, 0},
                                     {191, 0, 191},   {191, 0, 0},   {0, 0, 191}};
    const unsigned char strip[7][3] = {{0, 0, 191}, {0, 0, 0}, {191, 0, 191}, {0, 0, 0},
                                       {0, 191, 191}, {0, 0, 0}, {191, 191, 191}};
    const unsigned char bottom[4][3] = {{0, 33, 76}, {255, 255, 255}, {50, 0, 106}, {0, 0, 0}};
    bytes out;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const unsigned char *rgb = y < height * 2 / 3   ? top[x * 7 / width]
                                       : y < height * 3 / 4 ? strip[x * 7 / width]
                                                            : bottom[std::min(x * 6 / width, 3)];
            out.insert(out.end(), {rgb[2], rgb[0], rgb[1]});
        }
    return out;
}

// A header of zeros shorter than a row, before colour bars and zeros that
// do not fill a row: the header ends where its zeros do. No reading ended
// there, the zeros being under a row: the bars were read from the input's
// start, the header's zeros taken for black in their first row.
TEST(probestagescoring, aheaderofzerosshorterthanarowendswiththem)
{
    bytes data(61, 0);
    const bytes bars = colourbars(160, 120);
    data.insert(data.end(), bars.begin(), bars.end());
    data.resize(data.size() + 363, 0);
    const geometry g = firstreading(data);
    EXPECT_EQ(g.width, 160);
    EXPECT_EQ(g.height, 120);
    EXPECT_EQ(g.headerskip, 61);
}

// A device's header: a magic word and a few fields, then zeros to the end
// of its block, before a picture of a few rows under a dark sky. Its zeros
// are a header of zeros as much as those a file starts with: the picture
// starts where they end, not rows of them earlier (as the rows that
// exactly fill the file would have it), nor the dark sky's rows later.
TEST(probestagescoring, theheaderofadevicetakesinitszeros)
{
    bytes data = {'I', 'M', 'G', '1', 210, 0, 0, 0, 15, 0, 0, 0, 24, 0, 0, 0};
    data.resize(2904, 0);
    bytes rgb = picture(210, 15, 12);
    for (std::size_t k = 0; k < 3 * 210 * 3; k++)  // a dark sky at the top
        rgb[k] = static_cast<unsigned char>(1 + rgb[k] / 4);
    data.insert(data.end(), rgb.begin(), rgb.end());
    EXPECT_EQ(findzeroends(inmemory(data)).top, 2904);
    const geometry first = firstreading(data);
    EXPECT_EQ(first.width, 210);
    EXPECT_EQ(first.headerskip, 2904);
    EXPECT_EQ(first.height, 15);
}

// A capture's header of 256 bytes: a few fields, then zeros, before colour
// bars that end in a black one. Its zeros, under a device's block of
// them, are a header of zeros all the same: no reading ended the header
// where they do, and the bars were read two rows to a row.
TEST(probestagescoring, aheaderoffieldsandzerosbeforebars)
{
    const unsigned char colours[8][3] = {{255, 255, 255}, {0, 192, 190}, {189, 0, 190}, {0, 0, 188},
                                         {191, 190, 0},   {0, 191, 0},   {191, 0, 0},   {0, 0, 0}};
    bytes data = {'F', 'R', 'M', 1, 64, 0, 0, 0, 20, 0, 0, 0, 24, 0, 0, 0, 192, 0, 0, 0, 0, 0, 0, 0, 0, 0, 123, 163};
    data.resize(256, 0);
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 64; x++)
            data.insert(data.end(), colours[x / 8], colours[x / 8] + 3);
    EXPECT_EQ(findzeroends(inmemory(data)).top, 256);
    const geometry first = firstreading(data);
    EXPECT_EQ(first.width, 64);
    EXPECT_EQ(first.headerskip, 256);
    EXPECT_EQ(first.height, 20);
}

// Where the bytes cannot tell one header from another (a flat grey file),
// the sizes formats write (BMP, blocks of a power of two) weigh
// more than a size a few bytes off.
TEST(probestagescoring, headersofthesizesformatswrite)
{
    const bytes data(8192 + 300 * 100 * 3, 0x80);
    const zeroends ends = findzeroends(inmemory(data));
    const int pairs[][2] = {{54, 52}, {122, 124}, {138, 134}, {128, 130}, {512, 500}, {4096, 4000}};
    for (const auto &pair : pairs)
        EXPECT_NEAR(headerprior(data, ends, pair[0]) - headerprior(data, ends, pair[1]), tuning.formatheader, 1e-9)
            << pair[0];
}

// A grainy texture: random levels, each pixel the mean of four, as rough
// beside and below as a granite stone's surface.
TEST(probestagescoring, agrainytextureisapicture)
{
    const int width = 160, height = 120;
    std::minstd_rand random(5);
    std::vector<int> noise(static_cast<std::size_t>((width + 1) * (height + 1)));
    for (int &level : noise)
        level = static_cast<int>(random() % 256);
    auto at = [&](int x, int y) { return noise[static_cast<std::size_t>(y * (width + 1) + x)]; };
    bytes rgb;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const int level = (at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1)) / 4;
            for (int c = 0; c < 3; c++)
                rgb.push_back(static_cast<unsigned char>(level * (6 + c) / 8));
        }
    const geometry first = firstreading(rgb);
    EXPECT_EQ(first.width, width);
    EXPECT_EQ(first.height, height);
}

// A zone plate: rings whose frequency grows with the distance from the
// centre, rough along its rows and down its columns alike, but the stride
// dips deep, as noise never does: one whose rings reach half a cycle a
// pixel at the corners, and one past it, aliased into rings about its
// edges (as ImageMagick's at 222 x 162), whose stride dips less deep.
TEST(probestagescoring, azoneplateisapicturehoweverrough)
{
    struct zoneplate {
        int width, height;
        double rate;  // of the phase, by the square of the distance from the centre
    };
    const zoneplate cases[] = {{640, 360, 3.14159 * 0.5 / std::hypot(320.0, 180.0)}, {222, 162, 0.0134}};
    const int from[3] = {0x80, 0x27, 0xcf}, to[3] = {0xd6, 0xa7, 0x0f};
    for (const zoneplate &c : cases) {
        bytes rgb;
        for (int y = 0; y < c.height; y++)
            for (int x = 0; x < c.width; x++) {
                const double dx = x - c.width / 2.0, dy = y - c.height / 2.0;
                const double level = 0.5 + 0.5 * std::cos(c.rate * (dx * dx + dy * dy));
                for (int k = 0; k < 3; k++)
                    rgb.push_back(static_cast<unsigned char>(from[k] * level + to[k] * (1 - level)));
            }
        geometry candidates[maxcandidates];
        ASSERT_GE(findgeometries(inmemory(rgb), candidates), 1) << c.width;
        EXPECT_EQ(candidates[0].width, c.width);
        EXPECT_EQ(candidates[0].height, c.height);
    }
}

// A checkerboard of 16-pixel squares, rows exactly: every 32 rows repeat
// the first, so a stride of 32 rows reads as smooth as the picture itself,
// as a strip 746 times wider than tall; no picture is made that way.
TEST(probestagescoring, arepeatingpictureisnotalongstrip)
{
    const int width = 70, height = 96;
    const unsigned char colours[2][3] = {{0x9a, 0xf6, 0x85}, {0x8b, 0x48, 0x2d}};
    bytes rgb;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const unsigned char *colour = colours[(x / 16 + y / 16) % 2];
            rgb.insert(rgb.end(), colour, colour + 3);
        }
    const geometry first = firstreading(rgb);
    EXPECT_EQ(first.width, width);
    EXPECT_EQ(first.height, height);
}

// Tiles of a photograph, six across: read six times as tall and a sixth
// as wide, the bytes make as smooth a picture, so the line claims no more
// than the priors can tell. A photograph that does not repeat is surer,
// and so are component rows, though a row's three are as alike as three
// tiles.
TEST(probestagescoring, arepeatingpicturelineclaimsless)
{
    const int tile = 16, across = 6, height = 24;
    const bytes photograph = picture(tile, height, 5);
    bytes tiles;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < across; x++)
            tiles.insert(tiles.end(), photograph.begin() + 3 * tile * y, photograph.begin() + 3 * tile * (y + 1));
    geometry candidates[maxcandidates];
    ASSERT_GE(findgeometries(inmemory(tiles), candidates), 1);
    EXPECT_LE(candidates[0].score, tuning.repeatingbelief);
    ASSERT_GE(findgeometries(inmemory(picture(tile * across, height, 5)), candidates), 1);
    EXPECT_GT(candidates[0].score, tuning.repeatingbelief);
    ASSERT_GE(findgeometries(inmemory(testdata("diagramincomponentrows.raw")), candidates), 1);
    EXPECT_EQ(candidates[0].interleave, INTERROW);
    EXPECT_GT(candidates[0].score, tuning.repeatingbelief);
}

// A picture on white, rows exactly, then fill of 0xff: read with the fill
// taken for a header, the rows fit the input exactly and the white top
// looks as much like the fill as the white bottom does. A writer's header
// holds fields, not the fill, so the fill trails the picture. (Where the
// white bottom ends and the fill starts, no byte tells.) A small
// photograph and a run of zeros or 0xff after it, shorter than a row, is
// rows and fill exactly, as much as the same rows behind a header of the
// fill's length would be header and rows: that header would be the
// photograph's first bytes, which continue it.
TEST(probestagescoring, fillafterthepictureisnotaheader)
{
    const int width = 320, height = 120;
    const bytes photograph = picture(width, height / 2, 3);
    bytes rgb(static_cast<std::size_t>(3 * width * height + 238), 0xff);
    std::copy(photograph.begin(), photograph.end(), rgb.begin() + 3 * width * height / 4);
    const geometry first = firstreading(rgb);
    EXPECT_EQ(first.width, width);
    EXPECT_EQ(first.headerskip, 0);

    struct fillcase {
        int fill;
        unsigned char value;
    };
    for (const fillcase &c : {fillcase{20, 0}, fillcase{36, 0xff}, fillcase{63, 0}}) {
        bytes data = picture(32, 40, 1);
        data.insert(data.end(), static_cast<std::size_t>(c.fill), c.value);
        const geometry g = firstreading(data);
        EXPECT_EQ(g.width, 32) << c.fill;
        EXPECT_EQ(g.height, 40) << c.fill;
        EXPECT_EQ(g.headerskip, 0) << c.fill;
        EXPECT_EQ(g.trailing, c.fill) << c.fill;
    }
    // A photograph 36 x 16 whose first pixels are a pale corner, unlike
    // the row below as a header's bytes are, before 63 zeros: the rows
    // moved on four pixels, into the zeros, fit the input no worse, and
    // took the corner for a header 12 bytes long.
    const geometry corner = firstreading(testdata("palecornerbeforezeros.raw"));
    EXPECT_EQ(corner.width, 36);
    EXPECT_EQ(corner.height, 16);
    EXPECT_EQ(corner.headerskip, 0);
}

// A short picture behind a header of zeros many rows long, not whole rows
// of it: the zeros say nothing of where the picture starts, but a writer's
// header of zeros takes them all in, and the rows then fit the input.
TEST(probestagescoring, aheaderofzerostakesinthezeros)
{
    const bytes photograph = picture(500, 14, 5);
    bytes data(7000, 0);
    for (int y = 0; y < 14; y++) {
        data.insert(data.end(), photograph.begin() + 1500 * y, photograph.begin() + 1500 * (y + 1));
        data.push_back(0xff);
    }
    const geometry first = firstreading(data);
    EXPECT_EQ(first.width, 500);
    EXPECT_EQ(first.headerskip, 7000);
    EXPECT_EQ(first.height, 14);
}

// A header of zeros or random bytes longer than the picture hides its
// stride until it is left out, and reads no more as the picture's top
// than as a header.
TEST(probestagescoring, ashortpicturebehindalongheader)
{
    const bytes cases[] = {padded(100, 20, 8000, 0, 0, false), behindnoise(padded(100, 20, 0, 0, 0, false), 8000)};
    for (const bytes &data : cases) {
        const geometry first = firstreading(data);
        EXPECT_EQ(first.width, 100);
        EXPECT_EQ(first.headerskip, 8000);
        EXPECT_EQ(first.height, 20);
    }
}

// A header of zeros before a picture whose first row starts black, and
// fill of 0xff after it: the zeros run on past the header, and the size
// left over counts the fill as header too. The rows that end where the
// fill starts are offered among the lines, padded rows too.
TEST(probestagescoring, theheaderbeforerowsandfill)
{
    bytes rgb = picture(100, 60, 3);
    std::fill_n(rgb.begin(), 90, 0);
    bytes data(40, 0);
    data.insert(data.end(), rgb.begin(), rgb.end());
    data.insert(data.end(), 100, 0xff);
    geometry candidates[maxcandidates];
    const int count = findgeometries(inmemory(data), candidates);
    EXPECT_TRUE(std::any_of(candidates, candidates + count, [](const geometry &g) {
        return g.width == 100 && g.height == 60 && g.headerskip == 40 && g.rowskip == 0;
    }));
    // So are padded rows, here of a photograph in a black frame: the
    // header's zeros run on into the frame's top.
    bytes paddedrows = padded(200, 72, 293, 40, 0xee, false);
    for (int y = 0; y < 72; y++)
        for (int x = 0; x < 200; x++)
            if (y < 6 || y >= 66 || x < 10 || x >= 190)
                std::fill_n(paddedrows.begin() + 293 + y * 640 + 3 * x, 3, 0);
    paddedrows.insert(paddedrows.end(), 76, 0xff);
    const geometry first = firstreading(paddedrows);
    EXPECT_EQ(first.width, 200);
    EXPECT_EQ(first.rowskip, 40);
    EXPECT_EQ(first.headerskip, 293);
    EXPECT_EQ(first.height, 72);
}

// Where the random bytes an input starts with end, to within a block: none in a
// photograph, nor in saturated colours, whose neighbouring bytes differ by
// all a byte can but repeat a pixel on. A picture whose first row is the
// header's random bytes is less likely than the one after them, and so is
// a header that runs on past them.
TEST(probestagescoring, aheaderofrandombytesendswiththem)
{
    bytes red;
    for (int k = 0; k < 3000; k++)
        red.insert(red.end(), {0xff, 0, 0});
    EXPECT_EQ(findzeroends(inmemory(picture(300, 90, 9))).noise, 0);
    EXPECT_EQ(findzeroends(inmemory(red)).noise, 0);
    const bytes data = behindnoise(bytes(300 * 90 * 3, 0x80), 3000);
    const zeroends ends = findzeroends(inmemory(data));
    EXPECT_NEAR(static_cast<double>(ends.noise), 3000.0, static_cast<double>(noiseblock));
    EXPECT_GE(headerprior(data, ends, 3000) - headerprior(data, ends, 2100), -tuning.noiserowsontop);
    // Nor does the header run on into the picture, where the input's size
    // less the fill after the picture puts it a few hundred bytes into a
    // window's flat title bar.
    bytes screen = behindnoise(window(320, 200, 3), 1420);
    screen.insert(screen.end(), 397, 0xff);
    const geometry first = firstreading(screen);
    EXPECT_EQ(first.width, 320);
    EXPECT_EQ(first.headerskip, 1420);
}

// Where the random bytes an input ends with start, to within a block: none
// after a photograph, nor in black and white pixels at random, as unlike
// at every lag but of two values. A picture whose last rows are those
// random bytes is less likely than the one that ends before them, though
// that leaves bytes after its last row.
TEST(probestagescoring, trailingrandombytesdonotendthepicture)
{
    std::minstd_rand random(4);
    bytes cells;
    for (int k = 0; k < 9000; k++)
        cells.insert(cells.end(), 3, random() % 2 == 0 ? 0 : 0xff);
    EXPECT_EQ(findzeroends(inmemory(picture(300, 90, 9))).tailnoise, LLONG_MAX);
    EXPECT_EQ(findzeroends(inmemory(cells)).tailnoise, LLONG_MAX);
    EXPECT_EQ(findzeroends(inmemory(cells)).noise, 0);
    bytes data = picture(300, 90, 9);
    for (int k = 0; k < 1800; k++)
        data.push_back(static_cast<unsigned char>(random()));
    const zeroends ends = findzeroends(inmemory(data));
    EXPECT_NEAR(static_cast<double>(ends.tailnoise), 300.0 * 90 * 3, static_cast<double>(noiseblock));
    auto prior = [&](int height) {
        layoutfit fit;
        fit.g.width = 300;
        fit.g.height = height;
        fit.g.trailing = static_cast<long long>(data.size()) - height * 900;
        fit.changepoint = -1;
        // As rough as a busy photograph, beside which noise looks like
        // more of its rows.
        return priorscore(inmemory(data), fit, pixelsseen{}, ends, 20);
    };
    EXPECT_GT(prior(90), prior(92));
}

// Photographs from the corpus's drawers, 50 x 40 and, in component rows,
// 60 x 16, each before random bytes more than a row long: the rows that
// fill the input from its start reach a row into them, and the rows that
// end before them were offered only behind the header that leaves them,
// bytes into the picture (two and twelve). And a photograph, 100 x 30
// padded by 4 bytes of 0xff, whose top row is dark: unlike the row below,
// it passed for a header of a row, though it ends in the rows' padding.
TEST(probestagescoring, rowsfromthestartendbeforetherandombytes)
{
    const struct {
        const char *file;
        interleaving layout;
        int width, height;
    } cases[] = {
        {"photographbeforenoise.raw", INTERPIXEL, 50, 40},
        {"photographincomponentrowsbeforenoise.raw", INTERROW, 60, 16},
        {"photographdarktoprowpadded.raw", INTERPIXEL, 100, 30},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const geometry g = firstreading(testdata(c.file));
        EXPECT_EQ(g.interleave, c.layout);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.headerskip, 0);
    }
}

// Pictures behind the lines of text their input starts with, from the
// corpus's drawers:
// - A photograph, 64 x 24 behind 193 bytes: beside its rough rows the
//   text's lines look as alike as picture, which held against the header
//   that ends with them.
// - A calendar, 54 x 56 behind 54 bytes: its cells, 18 pixels wide, are
//   as alike a cell across as a row down, and the header is a row of such
//   cells, which held against it as rows of a divisor left over; it was
//   read 18 x 169, the text its top row.
// - A grainy photograph, 80 x 60 behind 111 bytes of fields that end with
//   a writer's name and its zero byte: the name's letters are as like the
//   picture a row below as its own bytes, and the change fell within the
//   name; read from there, it was 79 x 61 behind 54 bytes.
// - A photograph, 80 x 60 behind 274 bytes of lines, whose first byte is a
//   line feed (a dark pixel's 10): the text seemed to end a byte later, and
//   the rows that fill the input after it started a row later still.
TEST(probestagescoring, behindthelinesoftextthatstarttheinput)
{
    const struct {
        const char *file;
        int width, height, headerskip;
    } cases[] = {
        {"photographbehindtextlines.raw", 64, 24, 193},
        {"calendarbehindtextlines.raw", 54, 56, 54},
        {"photographbehindfieldsandname.raw", 80, 60, 111},
        {"photographbehindtextlinesfromalinefeed.raw", 80, 60, 274},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const geometry g = firstreading(testdata(c.file));
        EXPECT_EQ(g.interleave, INTERPIXEL);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.headerskip, c.headerskip);
        EXPECT_EQ(g.rowskip, 0);
    }
}

// Photographs from the corpus's drawers behind a header of two bytes of
// text (64 x 22) and, in component rows, of one (160 x 40), each before
// random bytes: nothing after whole rows shows the header, and the rows
// read from the input's start, their last byte or two taken for random
// ones, won for having no header, or were all that was offered.
TEST(probestagescoring, theheaderendswherethebytessaybeforerandombytes)
{
    const struct {
        const char *file;
        interleaving layout;
        int width, height, header;
    } cases[] = {
        {"photographbehindtwobytesbeforenoise.raw", INTERPIXEL, 64, 22, 2},
        {"photographincomponentrowsbehindabytebeforenoise.raw", INTERROW, 160, 40, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const geometry g = firstreading(testdata(c.file));
        EXPECT_EQ(g.interleave, c.layout);
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.headerskip, c.header);
    }
}

// Drawings from the corpus's drawers behind a header of one byte: a
// bordered drawing, 56 x 16, and an editor, 75 x 36 before random bytes.
// The header's byte is as unlike the row below as any longer header's
// last, and counts for as much. Counted as nothing, it was no change at
// all: the editor was read with no header, and the drawing's white border
// taken for padding of 0xff, 49 pixels wide.
TEST(probestagescoring, aheaderofonebyte)
{
    const struct {
        const char *file;
        int width, height;
    } cases[] = {
        {"drawingbehindabyte.raw", 56, 16},
        {"editorbehindabytebeforenoise.raw", 75, 36},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const geometry g = firstreading(testdata(c.file));
        EXPECT_EQ(g.width, c.width);
        EXPECT_EQ(g.height, c.height);
        EXPECT_EQ(g.headerskip, 1);
    }
}

// A drawing of flat blocks on grey behind a header of zeros: read two
// pixels wide, the rest of each row taken for padding, its rows come out
// smoother than any picture, and every reading of enough columns to say
// anything looked equally rough beside it; the priors then took a stride
// of three rows.
TEST(probestagescoring, afewcolumnssaylittleofsmoothness)
{
    std::minstd_rand random(1);
    const unsigned char colours[5][3] = {{0, 0, 0xcc}, {0, 0, 0x99}, {0x10, 0x10, 0x10}, {0xff, 0xff, 0xff}, {0x33, 0x66, 0x99}};
    const int width = 160, height = 174;
    bytes rgb(3 * width * height, 0xc0);
    for (int k = 0; k < 12; k++) {
        const int x0 = static_cast<int>(random() % width), y0 = static_cast<int>(random() % height);
        const int x1 = std::min(width, x0 + 10 + static_cast<int>(random() % 70));
        const int y1 = std::min(height, y0 + 10 + static_cast<int>(random() % 70));
        const unsigned char *colour = colours[random() % 5];
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                std::copy(colour, colour + 3, rgb.begin() + 3 * (y * width + x));
    }
    bytes data(4096 + rgb.size(), 0);
    std::copy(rgb.begin(), rgb.end(), data.begin() + 4096);
    const geometry first = firstreading(data);
    EXPECT_EQ(first.width, width);
    EXPECT_EQ(first.height, height);
}

// A header of text is lines of text: where the input starts with two lines
// or more, the header that ends with the last of them (not a byte into the
// picture, whose first bytes may be printable too) counts for more. A dark
// picture's pixels may be tabs and line feeds, lines of the same bytes
// three by three, which no text is.
TEST(probestagescoring, aheaderoftextendswithitslastline)
{
    const std::string lines = "# dump 3.8\ncamera=56137\ngain=723\n";
    // Pixels of one colour whose bytes are printable: no lines of text.
    auto pixels = [](const std::string &pixel, int count) {
        std::string out;
        for (int k = 0; k < count; k++)
            out += pixel;
        return out;
    };
    const struct {
        std::string start;
        long long end;
    } cases[] = {
        {lines + "\x1f\x1e)\x1b", static_cast<long long>(lines.size())},
        {lines + "AB\nC\x90", static_cast<long long>(lines.size()) + 3},
        {"P6 300 100 255 \x90", 0},
        {"\x90\x80" + lines, 0},
        {pixels("\t5#", 900) + pixels("\n5#", 900) + "\x0b5#", 0},
    };
    for (const auto &c : cases) {
        bytes data(c.start.begin(), c.start.end());
        data.resize(data.size() + 9000, 0x90);
        EXPECT_EQ(textlinesend(inmemory(data)), c.end) << c.start;
    }
    bytes data(lines.begin(), lines.end());
    data.resize(lines.size() + 300 * 90 * 3 + 100, 0x80);
    zeroends ends = findzeroends(inmemory(data));
    ends.textlines = textlinesend(inmemory(data));
    const int header = static_cast<int>(lines.size());
    EXPECT_NEAR(headerprior(data, ends, header) - headerprior(data, ends, header + 3), tuning.textheader, 1e-9);
}

// ---- Report ----------------------------------------------------------------------

TEST(probestagereport, wordsforpaddingandheader)
{
    bytes zeros = padded(100, 20, 16, 3, 0, false);
    bytes flash = padded(100, 20, 16, 3, 0xff, false);
    bytes noise = padded(100, 20, 16, 3, 0, true);
    bytes copied = padded(100, 20, 16, 3, 0, false);
    for (std::size_t row = 16; row + 2 * 303 <= copied.size(); row += 303)
        std::copy_n(copied.begin() + static_cast<long>(row + 303), 3, copied.begin() + static_cast<long>(row + 300));
    std::string header = "P6 header text..";
    std::copy(header.begin(), header.end(), noise.begin());
    geometry g;
    g.width = 100;
    g.height = 20;
    g.headerskip = 16;
    g.rowskip = 3;
    EXPECT_EQ(paddingwords(inmemory(zeros), g), " (zeros)");
    EXPECT_EQ(headerwords(inmemory(zeros), g), " (zeros)");
    EXPECT_EQ(paddingwords(inmemory(flash), g), " (0xff)");
    EXPECT_EQ(paddingwords(inmemory(noise), g), " (other bytes)");
    EXPECT_EQ(paddingwords(inmemory(copied), g), " (next row's start)");
    EXPECT_EQ(headerwords(inmemory(noise), g), " (text)");
    g.confidence = 49;
    EXPECT_NE(confidencewords(g).find("unsure"), std::string::npos);
    g.confidence = 50;
    EXPECT_EQ(confidencewords(g).find("unsure"), std::string::npos);
}

}  // namespace
