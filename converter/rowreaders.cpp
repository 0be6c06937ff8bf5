#include "convsettings.h"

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

static inline sample readsample(std::FILE *input)
{
    int byte = getbyte(input);
    if (byte == EOF)
        pm_error(eoferror);
    return byte;
}

void skipbytes(std::FILE *input, int count)
{
    for (int i = 0; i < count; i++)
        readsample(input);
}

// Reads a fixed group of bytes in one straight run, so that the stream's
// read position stays in a register from one byte to the next instead of
// going through memory each time (which costs several times the read).
template <int count>
static inline void readgroup(std::FILE *input, sample (&group)[count])
{
    for (sample &incoming : group)
        incoming = readsample(input);
}

// One reader for each order, so that the reorder is fixed when compiled.
template <componentorder order>
static void readpixels(std::FILE *input, pixel *pixelrow, int width)
{
    constexpr componentsource source = sourceof(order);
    for (int col = 0; col < width; col++) {
        sample incoming[3];
        readgroup(input, incoming);
        pixelrow[col] = {incoming[source.r], incoming[source.g], incoming[source.b]};
    }
}

typedef void (*pixelreader)(std::FILE *input, pixel *pixelrow, int width);

static const pixelreader pixelreaders[] = {
    readpixels<ORDER_RGB>, readpixels<ORDER_RBG>, readpixels<ORDER_GRB>,
    readpixels<ORDER_GBR>, readpixels<ORDER_BRG>, readpixels<ORDER_BGR>,
};

void readpixelrow(std::FILE *input, const convsettings &settings, pixel *pixelrow)
{
    pixelreaders[settings.order - ORDER_RGB](input, pixelrow, settings.width);
    skipbytes(input, settings.rowskip);
}

static void readsamplerow(std::FILE *input, sample *samplerow, int width)
{
    constexpr int groupwidth = 4;
    int col = 0;
    for (; width - col >= groupwidth; col += groupwidth) {  // no overflow near INT_MAX
        sample group[groupwidth];
        readgroup(input, group);
        for (int k = 0; k < groupwidth; k++)
            samplerow[col + k] = group[k];
    }
    for (; col < width; col++)
        samplerow[col] = readsample(input);
}

static void assemblepixels(const sample *red, const sample *green, const sample *blue, pixel *pixelrow,
                           int width)
{
    for (int col = 0; col < width; col++)
        pixelrow[col] = {red[col], green[col], blue[col]};
}

void readcomponentrows(std::FILE *input, const convsettings &settings, sample *componentrows[3],
                       pixel *pixelrow)
{
    // All three component rows, each with its skip, come in before any pixel.
    for (int k = 0; k < 3; k++) {
        readsamplerow(input, componentrows[k], settings.width);
        skipbytes(input, settings.rowskip);
    }
    componentsource source = sourceof(settings.order);
    assemblepixels(componentrows[source.r], componentrows[source.g], componentrows[source.b], pixelrow,
                   settings.width);
}
