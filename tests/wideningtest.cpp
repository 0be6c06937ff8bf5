// Every widening path this processor can run, at every width from 1 to 70
// (past each vector width and its multiples), for all six orders. Rows live
// in storage from pm_allocrow, as in the converter, so a read or write past
// the row shows under the address sanitizer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "widening.h"

namespace {

const int widestrow = 70;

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

const namedorder orders[] = {
    {ORDER_RGB, "rgb"}, {ORDER_RBG, "rbg"}, {ORDER_GRB, "grb"},
    {ORDER_GBR, "gbr"}, {ORDER_BRG, "brg"}, {ORDER_BGR, "bgr"},
};

int positionof(char colour, const char *letters)
{
    return static_cast<int>(std::strchr(letters, colour) - letters);
}

TEST(widening, everypathwidenspixelsineveryorder)
{
    for (const wideningpath &path : wideningpaths()) {
        for (const namedorder &named : orders) {
            for (int width = 1; width <= widestrow; width++) {
                SCOPED_TRACE(std::string(path.name) + " " + named.letters + " width " + std::to_string(width));
                pixel *row = static_cast<pixel *>(pm_allocrow(width, sizeof(pixel)));
                unsigned char *bytes = reinterpret_cast<unsigned char *>(row);
                for (int i = 0; i < 3 * width; i++)
                    bytes[i] = inputbyte(i);
                path.widenpixels(row, width, sourceof(named.order));
                for (int col = 0; col < width; col++) {
                    ASSERT_EQ(row[col].r, inputbyte(3 * col + positionof('r', named.letters))) << "column " << col;
                    ASSERT_EQ(row[col].g, inputbyte(3 * col + positionof('g', named.letters))) << "column " << col;
                    ASSERT_EQ(row[col].b, inputbyte(3 * col + positionof('b', named.letters))) << "column " << col;
                }
                std::free(row);
            }
        }
    }
}

TEST(widening, everypathwidenssamplesandassemblespixels)
{
    for (const wideningpath &path : wideningpaths()) {
        for (int width = 1; width <= widestrow; width++) {
            SCOPED_TRACE(std::string(path.name) + " width " + std::to_string(width));
            sample *components[3];
            for (int k = 0; k < 3; k++) {
                components[k] = static_cast<sample *>(pm_allocrow(width, sizeof(sample)));
                unsigned char *bytes = reinterpret_cast<unsigned char *>(components[k]);
                for (int col = 0; col < width; col++)
                    bytes[col] = inputbyte(k * width + col);
                path.widensamples(components[k], width);
                for (int col = 0; col < width; col++)
                    ASSERT_EQ(components[k][col], inputbyte(k * width + col)) << "row " << k << " column " << col;
            }
            pixel *row = static_cast<pixel *>(pm_allocrow(width, sizeof(pixel)));
            path.assemblepixels(components[2], components[0], components[1], row, width);
            for (int col = 0; col < width; col++) {
                ASSERT_EQ(row[col].r, inputbyte(2 * width + col)) << "column " << col;
                ASSERT_EQ(row[col].g, inputbyte(col)) << "column " << col;
                ASSERT_EQ(row[col].b, inputbyte(width + col)) << "column " << col;
            }
            std::free(row);
            for (sample *component : components)
                std::free(component);
        }
    }
}

// Samples are bytes, so every value must come through, 0 and 255 included.
TEST(widening, everypathkeepseverybytevalue)
{
    for (const wideningpath &path : wideningpaths()) {
        SCOPED_TRACE(path.name);
        sample *row = static_cast<sample *>(pm_allocrow(256, sizeof(sample)));
        for (int value = 0; value < 256; value++)
            reinterpret_cast<unsigned char *>(row)[value] = static_cast<unsigned char>(255 - value);
        path.widensamples(row, 256);
        for (int value = 0; value < 256; value++)
            ASSERT_EQ(row[value], 255 - value);
        std::free(row);
    }
}

TEST(widening, vectorpathisusedwheretheprocessorhasit)
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (__builtin_cpu_supports("avx2")) {
        EXPECT_STREQ(wideningpaths().back().name, "avx2");
    } else if (__builtin_cpu_supports("ssse3")) {
        EXPECT_STREQ(wideningpaths().back().name, "ssse3");
    }
#endif
    EXPECT_STREQ(wideningpaths().front().name, "portable");
}

}  // namespace
