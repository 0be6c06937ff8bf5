#include "convsettings.h"

static const char eoferror[] = "EOF / read error";

static sample readsample(std::FILE *input)
{
    int byte = std::getc(input);
    if (byte == EOF)
        pm_error(eoferror);
    return byte;
}

void skipbytes(std::FILE *input, int count)
{
    for (int i = 0; i < count; i++)
        readsample(input);
}

void readpixelrow(std::FILE *input, const convsettings &settings, pixel *pixelrow)
{
    componentsource source = sourceof(settings.order);
    for (int col = 0; col < settings.width; col++) {
        sample incoming[3];
        incoming[0] = readsample(input);
        incoming[1] = readsample(input);
        incoming[2] = readsample(input);
        pixelrow[col] = {incoming[source.r], incoming[source.g], incoming[source.b]};
    }
    skipbytes(input, settings.rowskip);
}

void readcomponentrows(std::FILE *input, const convsettings &settings, sample *componentrows[3],
                       pixel *pixelrow)
{
    // All three component rows, each with its skip, come in before any pixel.
    for (int k = 0; k < 3; k++) {
        for (int col = 0; col < settings.width; col++)
            componentrows[k][col] = readsample(input);
        skipbytes(input, settings.rowskip);
    }
    componentsource source = sourceof(settings.order);
    const sample *red = componentrows[source.r];
    const sample *green = componentrows[source.g];
    const sample *blue = componentrows[source.b];
    for (int col = 0; col < settings.width; col++)
        pixelrow[col] = {red[col], green[col], blue[col]};
}
