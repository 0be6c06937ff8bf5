#include "convsettings.h"
#include "widening.h"

static const char eoferror[] = "EOF / read error";

// getc without taking the stream's lock for every byte: the converter has
// one thread, and the lock would cost more than the read.
static inline int getbyte(std::FILE *input)
{
#ifdef _WIN32
    return _getc_nolock(input);
#else
    return getc_unlocked(input);
#endif
}

void skipbytes(std::FILE *input, int count)
{
    for (int i = 0; i < count; i++)
        if (getbyte(input) == EOF)
            pm_error(eoferror);
}

// fread takes the bytes from the stream one at a time as getc does and stops
// at the first that fails, so a short count is the end of input (or a read
// error) at exactly the byte where getc would have met it.
static void readbytes(std::FILE *input, void *storage, std::size_t count)
{
    if (std::fread(storage, 1, count, input) != count)
        pm_error(eoferror);
}

static const unsigned char *bytesof(const sample *row)
{
    return reinterpret_cast<const unsigned char *>(row);
}

void readpixelrow(std::FILE *input, const convsettings &settings, pixel *pixelrow)
{
    readbytes(input, pixelrow, 3 * static_cast<std::size_t>(settings.width));
    widenpixels(pixelrow, settings.width, sourceof(settings.order));
    skipbytes(input, settings.rowskip);
}

void readcomponentrows(std::FILE *input, const convsettings &settings, sample *componentrows[3],
                       pixel *pixelrow)
{
    // All three component rows, each with its skip, come in before any pixel.
    // Each keeps the bytes as read, and the pixels are assembled from those.
    for (int k = 0; k < 3; k++) {
        readbytes(input, componentrows[k], static_cast<std::size_t>(settings.width));
        skipbytes(input, settings.rowskip);
    }
    componentsource source = sourceof(settings.order);
    assemblepixels(bytesof(componentrows[source.r]), bytesof(componentrows[source.g]),
                   bytesof(componentrows[source.b]), pixelrow, settings.width);
}
