#include "convsettings.h"

void convert(const convsettings &settings)
{
    // The header goes out before any input is read, and every row buffer is
    // allocated once, before the first input byte.
    ppm_writeppminit(stdout, settings.width, settings.height, 255, 0);
    pixel *pixelrow = static_cast<pixel *>(pm_allocrow(settings.width, sizeof(pixel)));
    sample *componentrows[3] = {nullptr, nullptr, nullptr};
    if (settings.interleave == INTERROW)
        for (sample *&row : componentrows)
            row = static_cast<sample *>(pm_allocrow(settings.width, sizeof(sample)));

    skipbytes(settings.input, settings.headerskip);
    for (int row = 0; row < settings.height; row++) {
        if (settings.interleave == INTERROW)
            readcomponentrows(settings.input, settings, componentrows, pixelrow);
        else
            readpixelrow(settings.input, settings, pixelrow);
        ppm_writeppmrow(stdout, pixelrow, settings.width, 255, 0);
    }

    pm_close(settings.input);
    pm_close(stdout);
    pm_exit(0);
}
