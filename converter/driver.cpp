#include "driver.h"

#include "rowreaders.h"

void convert(const convsettings &settings)
{
    // The header goes out before any input is read, and every row is
    // allocated once, before the first input byte.
    ppm_writeppminit(stdout, settings.width, settings.height, 255, 0);
    rowreader reader = makerowreader(settings);
    skipbytes(settings.input, settings.headerskip);
    for (int row = 0; row < settings.height; row++) {
        readrow(reader);
        ppm_writeppmrow(stdout, reader.pixelrow, settings.width, 255, 0);
    }

    pm_close(settings.input);
    pm_close(stdout);
    pm_exit(0);
}
