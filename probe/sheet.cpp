// The contact sheet. Rows come in through the converter's row reader, in
// the plain order (red, green and blue are the 1st, 2nd and 3rd sample),
// and each tile reorders the shrunk pixels as its order says.
#include "sheet.h"

#include <algorithm>
#include <cstdlib>

#include "rowreaders.h"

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
    const int factor = static_cast<int>((3LL * g.width + sheetmaxwidth - 1) / sheetmaxwidth);
    const int tilewidth = (g.width + factor - 1) / factor;
    const int tileheight = static_cast<int>((static_cast<long long>(g.height) + factor - 1) / factor);
    ppm_writeppminit(out, 3 * tilewidth, 2 * tileheight, 255, 0);

    rowreader reader = makerowreader(settingsof(g, input));
    unsigned *sums = static_cast<unsigned *>(pm_allocrow(3 * tilewidth, sizeof(unsigned)));
    pixel *sheetrow = static_cast<pixel *>(pm_allocrow(3 * tilewidth, sizeof(pixel)));

    // The top three tiles, then the bottom three: the image is read twice.
    for (int half = 0; half < 2; half++) {
        std::rewind(input);
        skipbytes(input, g.headerskip);
        for (int blockrow = 0; blockrow < tileheight; blockrow++) {
            std::fill(sums, sums + 3 * tilewidth, 0u);
            int rows = std::min(factor, g.height - blockrow * factor);
            for (int r = 0; r < rows; r++) {
                readrow(reader);
                for (int x = 0; x < g.width; x++) {
                    unsigned *block = sums + 3 * (x / factor);
                    block[0] += static_cast<unsigned>(reader.pixelrow[x].r);
                    block[1] += static_cast<unsigned>(reader.pixelrow[x].g);
                    block[2] += static_cast<unsigned>(reader.pixelrow[x].b);
                }
            }
            for (int block = 0; block < tilewidth; block++) {
                unsigned count = static_cast<unsigned>(rows * std::min(factor, g.width - block * factor));
                sample mean[3];
                for (int k = 0; k < 3; k++)
                    mean[k] = static_cast<sample>((sums[3 * block + k] + count / 2) / count);
                for (int tile = 0; tile < 3; tile++) {
                    componentsource source = componentorders[3 * half + tile].source;
                    sheetrow[tile * tilewidth + block] = {mean[source.redindex], mean[source.greenindex],
                                                          mean[source.blueindex]};
                }
            }
            ppm_writeppmrow(out, sheetrow, 3 * tilewidth, 255, 0);
        }
    }
    std::free(sheetrow);
    std::free(sums);
    freerowreader(reader);
}
