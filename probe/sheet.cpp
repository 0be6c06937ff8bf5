// The contact sheet: the best geometry converted in all six component
// orders side by side, so that the eye picks the order the bytes cannot
// tell. Rows come in through the converter's own readers, in the plain
// order (red, green and blue are the 1st, 2nd and 3rd sample), and each
// tile reorders the shrunk pixels as its order says.
#include <algorithm>
#include <cstdlib>

#include "probe.h"

void writesheet(std::FILE *input, const geometry &g, std::FILE *out)
{
    const int factor = static_cast<int>((3LL * g.width + sheetmaxwidth - 1) / sheetmaxwidth);
    const int tilewidth = (g.width + factor - 1) / factor;
    const int tileheight = static_cast<int>((static_cast<long long>(g.height) + factor - 1) / factor);
    ppm_writeppminit(out, 3 * tilewidth, 2 * tileheight, 255, 0);

    convsettings settings;
    settings.width = g.width;
    settings.height = g.height;
    settings.headerskip = g.headerskip;
    settings.rowskip = g.rowskip;
    settings.interleave = g.interleave;
    settings.input = input;
    pixel *pixelrow = static_cast<pixel *>(pm_allocrow(g.width, sizeof(pixel)));
    sample *componentrows[3] = {nullptr, nullptr, nullptr};
    if (g.interleave == INTERROW)
        for (sample *&row : componentrows)
            row = static_cast<sample *>(pm_allocrow(g.width, sizeof(sample)));
    unsigned *sums = static_cast<unsigned *>(pm_allocrow(3 * tilewidth, sizeof(unsigned)));
    pixel *sheetrow = static_cast<pixel *>(pm_allocrow(3 * tilewidth, sizeof(pixel)));

    // The top three tiles, then the bottom three: the image is read twice.
    for (int half = 0; half < 2; half++) {
        std::rewind(input);
        skipbytes(input, settings.headerskip);
        for (int blockrow = 0; blockrow < tileheight; blockrow++) {
            std::fill(sums, sums + 3 * tilewidth, 0u);
            int rows = std::min(factor, g.height - blockrow * factor);
            for (int r = 0; r < rows; r++) {
                if (g.interleave == INTERROW)
                    readcomponentrows(input, settings, componentrows, pixelrow);
                else
                    readpixelrow(input, settings, pixelrow);
                for (int x = 0; x < g.width; x++) {
                    unsigned *block = sums + 3 * (x / factor);
                    block[0] += static_cast<unsigned>(pixelrow[x].r);
                    block[1] += static_cast<unsigned>(pixelrow[x].g);
                    block[2] += static_cast<unsigned>(pixelrow[x].b);
                }
            }
            for (int block = 0; block < tilewidth; block++) {
                unsigned count = static_cast<unsigned>(rows * std::min(factor, g.width - block * factor));
                sample from[3];
                for (int k = 0; k < 3; k++)
                    from[k] = static_cast<sample>((sums[3 * block + k] + count / 2) / count);
                for (int tile = 0; tile < 3; tile++) {
                    componentsource source = componentorders[3 * half + tile].source;
                    sheetrow[tile * tilewidth + block] = {from[source.r], from[source.g], from[source.b]};
                }
            }
            ppm_writeppmrow(out, sheetrow, 3 * tilewidth, 255, 0);
        }
    }
    std::free(sheetrow);
    std::free(sums);
    for (sample *row : componentrows)
        std::free(row);
    std::free(pixelrow);
}
