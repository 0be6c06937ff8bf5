// The probe's analysis, driven from memory: raw files laid out in every way
// from a picture with a photograph's kind of detail, and inputs that hold
// no picture at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "photograph.h"
#include "inmemory.h"
#include "probe.h"

namespace {

// One raw file to build and, in the parameterised test, the geometry the probe must report for it.
// The skips and trailing are in bytes; rowskip follows each row of interleaved pixels, but with
// INTERROW it follows each of the three single-channel runs.
struct layoutcase {
    const char *name;
    interleaving interleave;
    int width;
    int height;
    int headerskip;
    int rowskip;
    int trailing;
    bool noisyfill;  // header, padding and trailing bytes are noise, not zeros
};

// Writes header, rows and trailing bytes in that order, so the size is headerskip + height *
// stride + trailing. For "paddedto4" the stride is 3 * 301 + 1 = 904, giving 54 + 100 * 904 =
// 90454 bytes.
std::vector<unsigned char> rawfile(const layoutcase &c)
{
    std::vector<unsigned char> pixels = picture(c.width, c.height, static_cast<unsigned>(c.width * 7 + c.height));
    // The fixed seed makes each run build the same bytes. The one generator serves all fills, so
    // noisy padding differs from row to row instead of repeating.
    std::minstd_rand random(99);
    auto fill = [&](std::vector<unsigned char> &out, int count) {
        for (int k = 0; k < count; k++)
            out.push_back(c.noisyfill ? static_cast<unsigned char>(random()) : 0);
    };
    std::vector<unsigned char> raw;
    fill(raw, c.headerskip);
    for (int y = 0; y < c.height; y++) {
        const unsigned char *row = pixels.data() + 3 * static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width);
        if (c.interleave == INTERPIXEL) {
            raw.insert(raw.end(), row, row + 3 * c.width);
            fill(raw, c.rowskip);
            continue;
        }
        // The interleaved source row is split by channel: every third byte starting at k. With
        // width 250 and rowskip 6 each run takes 256 bytes, so one picture row takes 768.
        for (int k = 0; k < 3; k++) {
            for (int x = 0; x < c.width; x++)
                raw.push_back(row[3 * x + k]);
            fill(raw, c.rowskip);
        }
    }
    fill(raw, c.trailing);
    return raw;
}

// The array parameter is really a pointer, so the caller must supply room for maxcandidates
// entries. The result is how many were found.
int probe(const std::vector<unsigned char> &bytes, geometry candidates[maxcandidates])
{
    return findgeometries(inmemory(bytes), candidates);
}

class probelayouts : public testing::TestWithParam<layoutcase> {};

TEST_P(probelayouts, firstcandidateisthegeometry)
{
    const layoutcase &c = GetParam();
    std::vector<unsigned char> raw = rawfile(c);
    geometry candidates[maxcandidates];
    // ASSERT leaves the test here when nothing was found, before candidates[0] is read.
    ASSERT_GE(probe(raw, candidates), 1);
    const geometry &g = candidates[0];
    EXPECT_EQ(g.interleave, c.interleave);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.height, c.height);
    EXPECT_EQ(g.headerskip, c.headerskip);
    EXPECT_EQ(g.rowskip, c.rowskip);
    EXPECT_EQ(g.trailing, c.trailing);
}

// The lambda turns each name into part of the test's name, so names must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(probe, probelayouts, testing::Values(
    layoutcase{"plain", INTERPIXEL, 300, 120, 0, 0, 0, false},
    layoutcase{"headerzeros", INTERPIXEL, 257, 90, 54, 0, 0, false},
    layoutcase{"paddedto4", INTERPIXEL, 301, 100, 54, 1, 0, false},
    layoutcase{"noisypaddingandtrailing", INTERPIXEL, 200, 80, 512, 13, 100, true},
    layoutcase{"headerlongerthanarow", INTERPIXEL, 60, 150, 1000, 0, 0, false},
    layoutcase{"rowinterleaved", INTERROW, 320, 100, 0, 0, 0, false},
    layoutcase{"rowinterleavedpadded", INTERROW, 250, 90, 512, 6, 100, true},
    layoutcase{"wide", INTERPIXEL, 4000, 40, 16, 0, 0, false}),
    [](const testing::TestParamInfo<layoutcase> &param) { return std::string(param.param.name); });

// Every candidate is a command that converts: whole rows that the input
// holds, the stride as the layout makes it, the trailing bytes counted.
TEST(probe, everycandidatefitstheinput)
{
    std::vector<unsigned char> raw = rawfile({"", INTERROW, 150, 60, 33, 2, 7, true});
    geometry candidates[maxcandidates];
    int count = probe(raw, candidates);
    // Demands a second candidate, so that the loop also checks guesses that are not the best one.
    ASSERT_GE(count, 2);
    for (int i = 0; i < count; i++) {
        const geometry &g = candidates[i];
        SCOPED_TRACE(i);
        EXPECT_GE(g.width, 1);
        EXPECT_GE(g.height, 2);
        EXPECT_GE(g.rowskip, 0);
        // Header, rows and trailing bytes must add up to the whole input, here 33 + 60 * 3 * 152 +
        // 7 = 27400 bytes.
        EXPECT_EQ(g.headerskip + g.height * rowstride(g) + g.trailing, static_cast<long long>(raw.size()));
        EXPECT_GE(g.trailing, 0);
        EXPECT_GE(g.confidence, 0);
        EXPECT_LE(g.confidence, 100);
    }
}

TEST(probe, nopicturenocandidate)
{
    std::minstd_rand random(7);
    std::vector<unsigned char> noise(300000);
    for (unsigned char &byte : noise)
        byte = static_cast<unsigned char>(random());
    std::string text;
    while (text.size() < 200000)
        text += "Fixed-width lines of a table look regular, but text is no picture.\n";
    // The text repeats every 67 bytes, so a regular stride alone must not pass for a picture. The
    // last input is real picture data but a single row, which leaves no second row to compare
    // with.
    const std::vector<std::vector<unsigned char>> inputs = {
        {},
        noise,
        std::vector<unsigned char>(300000, 0),
        std::vector<unsigned char>(300000, 0x80),
        std::vector<unsigned char>(text.begin(), text.end()),
        std::vector<unsigned char>(rawfile({"", INTERPIXEL, 300, 1, 0, 0, 0, false})),
    };
    for (std::size_t i = 0; i < inputs.size(); i++) {
        geometry candidates[maxcandidates];
        EXPECT_EQ(probe(inputs[i], candidates), 0) << "input " << i;
    }
}

}  // namespace
