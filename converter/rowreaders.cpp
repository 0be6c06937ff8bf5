#include "rowreaders.h"

#include <cstdlib>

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

static void readpixelrow(const convsettings &settings, pixel *pixelrow)
{
    readbytes(settings.input, pixelrow, 3 * static_cast<std::size_t>(settings.width));
    widenpixels(pixelrow, settings.width, sourceof(settings.order));
    skipbytes(settings.input, settings.rowskip);
}

static void readcomponentrows(const convsettings &settings, sample *const componentrows[3], pixel *pixelrow)
{
    // All three component rows, each with its skip, come in before any pixel.
    // Each keeps the bytes as read, and the pixels are assembled from those.
    for (int k = 0; k < 3; k++) {
        readbytes(settings.input, componentrows[k], static_cast<std::size_t>(settings.width));
        skipbytes(settings.input, settings.rowskip);
    }
    componentsource source = sourceof(settings.order);
    assemblepixels(bytesof(componentrows[source.redindex]), bytesof(componentrows[source.greenindex]),
                   bytesof(componentrows[source.blueindex]), pixelrow, settings.width);
}

rowreader makerowreader(const convsettings &settings)
{
    rowreader reader = {settings, nullptr, {nullptr, nullptr, nullptr}};
    reader.pixelrow = static_cast<pixel *>(pm_allocrow(settings.width, sizeof(pixel)));
    if (settings.interleave == INTERROW)
        for (sample *&row : reader.componentrows)
            row = static_cast<sample *>(pm_allocrow(settings.width, sizeof(sample)));
    return reader;
}

void readrow(rowreader &reader)
{
    if (reader.settings.interleave == INTERROW)
        readcomponentrows(reader.settings, reader.componentrows, reader.pixelrow);
    else
        readpixelrow(reader.settings, reader.pixelrow);
}

void freerowreader(rowreader &reader)
{
    for (sample *&row : reader.componentrows) {
        std::free(row);
        row = nullptr;
    }
    std::free(reader.pixelrow);
    reader.pixelrow = nullptr;
}
