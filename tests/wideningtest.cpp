// Every widening path this processor can run, at every width from 1 to 80
// (past each vector width and its multiples), for all six orders, and with
// the row starting at each multiple of 4 bytes within 32: the AVX2 paths
// start their groups at the first pixel on a 32-byte boundary, so where the
// row starts decides which pixels take which loop. Rows live in storage from
// pm_allocrow, as in the converter, ending where the row ends, so a read or
// write past the row shows under the address sanitizer.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "orders.h"
#include "packing.h"
#include "vectorpaths.h"
#include "widening.h"

namespace {

const int widestrow = 80;

// Input bytes with no period, so that a byte taken from a wrong offset shows.
unsigned char inputbyte(int index)
{
    return static_cast<unsigned char>((index * 37 + 11) & 0xff);
}

// Where each colour comes from, read off the order's name: with "gbr" the
// 1st byte is green, the 2nd blue and the 3rd red.
struct namedorder {
    componentorder order;
    const char *letters;
};

// The orders in the shared table's sequence, which is that of their values.
const std::array<namedorder, 6> orders = [] {
    std::array<namedorder, 6> named;
    for (int index = 0; index < 6; index++)
        named[static_cast<std::size_t>(index)] = {static_cast<componentorder>(ORDER_RGB + index), ordernames[index]};
    return named;
}();

int positionof(char colour, const char *letters)
{
    return static_cast<int>(std::strchr(letters, colour) - letters);
}

// A row of width pixels that starts offset bytes into storage of its own
// and ends where the storage ends.
struct placedrow {
    unsigned char *storage;
    pixel *row;
};

placedrow placerow(int width, int offset)
{
    unsigned char *storage = static_cast<unsigned char *>(
        pm_allocrow(1, static_cast<std::size_t>(offset) + static_cast<std::size_t>(width) * sizeof(pixel)));
    return {storage, reinterpret_cast<pixel *>(storage + offset)};
}

const int rowoffsets[] = {0, 4, 8, 12, 16, 20, 24, 28};

TEST(widening, everypathwidenspixelsineveryorder)
{
    for (const wideningpath &path : wideningpaths()) {
        for (const namedorder &named : orders) {
            for (int width = 1; width <= widestrow; width++) {
                for (int offset : rowoffsets) {
                    SCOPED_TRACE(std::string(path.name) + " " + named.letters + " width " + std::to_string(width) +
                                 " offset " + std::to_string(offset));
                    placedrow placed = placerow(width, offset);
                    pixel *row = placed.row;
                    unsigned char *bytes = reinterpret_cast<unsigned char *>(row);
                    for (int i = 0; i < 3 * width; i++)
                        bytes[i] = inputbyte(i);
                    path.widenpixels(row, width, sourceof(named.order));
                    for (int col = 0; col < width; col++) {
                        ASSERT_EQ(row[col].r, inputbyte(3 * col + positionof('r', named.letters))) << "column " << col;
                        ASSERT_EQ(row[col].g, inputbyte(3 * col + positionof('g', named.letters))) << "column " << col;
                        ASSERT_EQ(row[col].b, inputbyte(3 * col + positionof('b', named.letters))) << "column " << col;
                    }
                    std::free(placed.storage);
                }
            }
        }
    }
}

// Row-interleaved input: the three rows hold the bytes as read, the 1st,
// 2nd and 3rd component, and the order names the colour of each. Each row
// here is exactly its bytes (the converter's component rows have room to
// spare), so that a read past them shows under the address sanitizer.
TEST(widening, everypathassemblespixelsfromthebytesofthreerowsineveryorder)
{
    for (const wideningpath &path : wideningpaths()) {
        for (const namedorder &named : orders) {
            for (int width = 1; width <= widestrow; width++) {
                unsigned char *components[3];
                for (int k = 0; k < 3; k++) {
                    components[k] = static_cast<unsigned char *>(pm_allocrow(width, 1));
                    for (int col = 0; col < width; col++)
                        components[k][col] = inputbyte(k * width + col);
                }
                componentsource source = sourceof(named.order);
                for (int offset : rowoffsets) {
                    SCOPED_TRACE(std::string(path.name) + " " + named.letters + " width " + std::to_string(width) +
                                 " offset " + std::to_string(offset));
                    placedrow placed = placerow(width, offset);
                    pixel *row = placed.row;
                    path.assemblepixels(components[source.redindex], components[source.greenindex], components[source.blueindex], row,
                                        width);
                    for (int col = 0; col < width; col++) {
                        ASSERT_EQ(row[col].r, inputbyte(positionof('r', named.letters) * width + col))
                            << "column " << col;
                        ASSERT_EQ(row[col].g, inputbyte(positionof('g', named.letters) * width + col))
                            << "column " << col;
                        ASSERT_EQ(row[col].b, inputbyte(positionof('b', named.letters) * width + col))
                            << "column " << col;
                    }
                    std::free(placed.storage);
                }
                for (unsigned char *component : components)
                    std::free(component);
            }
        }
    }
}

// Samples are bytes, so every value must come through, 0 and 255 included,
// in both layouts.
TEST(widening, everypathkeepseverybytevalue)
{
    for (const wideningpath &path : wideningpaths()) {
        SCOPED_TRACE(path.name);
        pixel *row = static_cast<pixel *>(pm_allocrow(256, sizeof(pixel)));
        unsigned char *bytes = reinterpret_cast<unsigned char *>(row);
        for (int i = 0; i < 3 * 256; i++)
            bytes[i] = static_cast<unsigned char>(255 - i / 3);
        path.widenpixels(row, 256, sourceof(ORDER_RGB));
        for (int col = 0; col < 256; col++) {
            ASSERT_EQ(row[col].r, 255 - col);
            ASSERT_EQ(row[col].g, 255 - col);
            ASSERT_EQ(row[col].b, 255 - col);
        }
        unsigned char values[256];
        for (int value = 0; value < 256; value++)
            values[value] = static_cast<unsigned char>(255 - value);
        path.assemblepixels(values, values, values, row, 256);
        for (int col = 0; col < 256; col++) {
            ASSERT_EQ(row[col].r, 255 - col);
            ASSERT_EQ(row[col].g, 255 - col);
            ASSERT_EQ(row[col].b, 255 - col);
        }
        std::free(row);
    }
}

// The last path is the one the converter takes: the best this processor
// runs, or the portable one in a build without vector paths.
TEST(widening, vectorpathisusedwheretheprocessorhasit)
{
#if defined(HAVE_X86_PATHS)
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_STREQ(wideningpaths().back().name, "avx2");
        EXPECT_STREQ(packingpaths().back().name, "avx2");
    } else if (__builtin_cpu_supports("ssse3")) {
        EXPECT_STREQ(wideningpaths().back().name, "ssse3");
    }
#elif defined(HAVE_NEON_PATHS)
    EXPECT_STREQ(wideningpaths().back().name, "neon");
    EXPECT_STREQ(packingpaths().back().name, "neon");
#else
    EXPECT_EQ(wideningpaths().size(), 1u);
    EXPECT_EQ(packingpaths().size(), 1u);
#endif
    EXPECT_STREQ(wideningpaths().front().name, "portable");
    EXPECT_STREQ(packingpaths().front().name, "portable");
}

}  // namespace
