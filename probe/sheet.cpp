// The contact sheet. Rows come in through the converter's row reader, in
// the plain order (red, green and blue are the 1st, 2nd and 3rd sample),
// and each tile reorders the shrunk pixels as its order says.
#include "sheet.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "probeinput.h"
#include "rowreaders.h"

namespace {

// One pixel of white parts the tiles, across and down; a label is white on
// black, which stands out on any picture but a black and white one.
constexpr int linewidth = 1;
constexpr pixel linecolour = {255, 255, 255};
constexpr pixel boxcolour = {0, 0, 0};
constexpr pixel inkcolour = {255, 255, 255};

// The labels' font: 5 x 8 pixels a character, each of the 8 rows a 5-bit
// pattern with the leftmost pixel in bit 4; small letters stand on row 6,
// and g and p reach down to row 7. It holds what the labels write: the
// order options and " (top)".
constexpr int glyphwidth = 5;
constexpr int glyphheight = 8;

struct glyph {
    char character;
    unsigned char rows[glyphheight];
};

constexpr glyph font[] = {
    {' ', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    {'-', {0x00, 0x00, 0x00, 0x00, 0x1f, 0x00, 0x00, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'b', {0x10, 0x10, 0x1e, 0x11, 0x11, 0x11, 0x1e, 0x00}},
    {'g', {0x00, 0x00, 0x0f, 0x11, 0x11, 0x0f, 0x01, 0x0e}},
    {'o', {0x00, 0x00, 0x0e, 0x11, 0x11, 0x11, 0x0e, 0x00}},
    {'p', {0x00, 0x00, 0x1e, 0x11, 0x11, 0x1e, 0x10, 0x10}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10, 0x00}},
    {'t', {0x08, 0x08, 0x1c, 0x08, 0x08, 0x09, 0x06, 0x00}},
};

const glyph &glyphof(char character)
{
    for (const glyph &g : font)
        if (g.character == character)
            return g;
    return font[0];  // a character the font lacks stays blank
}

// A label sits in the top left corner of its tile: its text, margin pixels
// in from each edge of a box, one pixel between characters; all of it
// scaled up by a whole factor on wide tiles. The box is clipped to the tile.
constexpr int labelmargin = 2;

struct label {
    std::string text;
    int scale;
    int width;   // of the box, before clipping
    int height;
};

label makelabel(const char *option, bool cut, int tilewidth)
{
    label l;
    l.text = option;
    if (cut)
        l.text += " (top)";
    l.scale = tilewidth >= 256 ? 2 : 1;
    int characters = static_cast<int>(l.text.size());
    l.width = l.scale * (characters * (glyphwidth + 1) - 1 + 2 * labelmargin);
    l.height = l.scale * (glyphheight + 2 * labelmargin);
    return l;
}

// Whether pixel x, y of the label's box is a pixel of its text.
bool inkat(const label &l, int x, int y)
{
    int column = x / l.scale - labelmargin;
    int row = y / l.scale - labelmargin;
    if (column < 0 || row < 0 || row >= glyphheight)
        return false;
    std::size_t character = static_cast<std::size_t>(column / (glyphwidth + 1));
    int across = column % (glyphwidth + 1);
    if (character >= l.text.size() || across == glyphwidth)
        return false;
    return (glyphof(l.text[character]).rows[row] >> (glyphwidth - 1 - across) & 1) != 0;
}

// Row y of a tile gets the part of the label that falls on it.
void drawlabelrow(const label &l, int y, pixel *tilerow, int tilewidth)
{
    if (y >= l.height)
        return;
    for (int x = 0; x < std::min(l.width, tilewidth); x++)
        tilerow[x] = inkat(l, x, y) ? inkcolour : boxcolour;
}

// How the image goes onto the sheet: shrunk by one whole factor so that
// three tiles and the lines between them fit sheetmaxwidth, and cut to its
// top when two tiles and a line are still taller than sheetmaxheight.
struct sheetplan {
    int factor;      // each tile pixel is the mean of a factor x factor block
    int tilewidth;
    int tileheight;
    int imagerows;   // the image rows the tiles show
    bool cut;        // the image is taller: the tiles show its top
};

sheetplan plansheet(const geometry &g)
{
    const long long widesttile = (sheetmaxwidth - 2 * linewidth) / 3;
    const long long tallesttile = (sheetmaxheight - linewidth) / 2;
    sheetplan plan;
    plan.factor = static_cast<int>((g.width + widesttile - 1) / widesttile);
    plan.tilewidth = (g.width + plan.factor - 1) / plan.factor;
    long long wholeheight = (g.height + plan.factor - 1LL) / plan.factor;
    plan.cut = wholeheight > tallesttile;
    plan.tileheight = static_cast<int>(std::min(wholeheight, tallesttile));
    plan.imagerows = static_cast<int>(std::min<long long>(g.height, plan.tileheight * static_cast<long long>(plan.factor)));
    return plan;
}

// Reads the next rows image rows and sums each colour over each block of
// factor columns.
void sumblocks(rowreader &reader, int rows, int factor, std::vector<unsigned long long> &sums)
{
    std::fill(sums.begin(), sums.end(), 0ULL);
    for (int r = 0; r < rows; r++) {
        readrow(reader);
        for (int x = 0; x < reader.settings.width; x++) {
            unsigned long long *block = &sums[3 * static_cast<std::size_t>(x / factor)];
            block[0] += static_cast<unsigned long long>(reader.pixelrow[x].r);
            block[1] += static_cast<unsigned long long>(reader.pixelrow[x].g);
            block[2] += static_cast<unsigned long long>(reader.pixelrow[x].b);
        }
    }
}

// Puts the rounded mean of each block, as each of the three orders of this
// half of the sheet reads it, into its tile's part of the sheet row. The
// last block of a row may be narrower, as rows may be fewer than factor.
void placeblocks(const std::vector<unsigned long long> &sums, int rows, int width, const sheetplan &plan, int half,
                 std::vector<pixel> &sheetrow)
{
    for (int block = 0; block < plan.tilewidth; block++) {
        unsigned long long count = static_cast<unsigned long long>(rows) *
                                   static_cast<unsigned long long>(std::min(plan.factor, width - block * plan.factor));
        sample mean[3];
        for (std::size_t k = 0; k < 3; k++)
            mean[k] = static_cast<sample>((sums[3 * static_cast<std::size_t>(block) + k] + count / 2) / count);
        for (int tile = 0; tile < 3; tile++) {
            componentsource source = componentorders[3 * half + tile].source;
            sheetrow[static_cast<std::size_t>(tile * (plan.tilewidth + linewidth) + block)] = {
                mean[source.redindex], mean[source.greenindex], mean[source.blueindex]};
        }
    }
}

}  // namespace

convsettings settingsof(const geometry &g, std::FILE *input)
{
    convsettings settings;
    settings.width = g.width;
    settings.height = g.height;
    settings.headerskip = g.headerskip;
    settings.rowskip = g.rowskip;
    settings.interleave = g.interleave;
    settings.input = input;
    return settings;
}

void writesheet(std::FILE *input, const geometry &g, std::FILE *out)
{
    const sheetplan plan = plansheet(g);
    const int sheetwidth = 3 * plan.tilewidth + 2 * linewidth;
    const int sheetheight = 2 * plan.tileheight + linewidth;
    ppm_writeppminit(out, sheetwidth, sheetheight, 255, 0);

    const long long start = inputposition(input);
    rowreader reader = makerowreader(settingsof(g, input));
    std::vector<unsigned long long> sums(3 * static_cast<std::size_t>(plan.tilewidth));
    // The columns between tiles keep the line's colour in every row.
    std::vector<pixel> sheetrow(static_cast<std::size_t>(sheetwidth), linecolour);
    const std::vector<pixel> line(static_cast<std::size_t>(sheetwidth), linecolour);

    // The top three tiles, then the bottom three: the image is read twice.
    for (int half = 0; half < 2; half++) {
        if (half == 1)
            ppm_writeppmrow(out, line.data(), sheetwidth, 255, 0);
        label labels[3];
        for (int tile = 0; tile < 3; tile++)
            labels[tile] = makelabel(componentorders[3 * half + tile].option, plan.cut, plan.tilewidth);
        if (!seekinput(input, start))
            pm_error("EOF / read error");
        skipbytes(input, g.headerskip);
        for (int blockrow = 0; blockrow < plan.tileheight; blockrow++) {
            int rows = std::min(plan.factor, plan.imagerows - blockrow * plan.factor);
            sumblocks(reader, rows, plan.factor, sums);
            placeblocks(sums, rows, g.width, plan, half, sheetrow);
            for (int tile = 0; tile < 3; tile++)
                drawlabelrow(labels[tile], blockrow, &sheetrow[static_cast<std::size_t>(tile * (plan.tilewidth + linewidth))],
                             plan.tilewidth);
            ppm_writeppmrow(out, sheetrow.data(), sheetwidth, 255, 0);
        }
    }
    freerowreader(reader);
}
