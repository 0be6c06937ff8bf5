// The contact sheet, driven from memory and checked pixel by pixel: the
// tiles, the lines between them, the labels, the shrinking and the cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "orders.h"
#include "sheet.h"

namespace {

struct rgb {
    int r, g, b;
    bool operator==(const rgb &) const = default;
};

const rgb white = {255, 255, 255};
const rgb black = {0, 0, 0};

struct image {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> bytes;
    rgb at(int x, int y) const
    {
        std::size_t k = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
        return {bytes[k], bytes[k + 1], bytes[k + 2]};
    }
};

// The sheet of the pixel-interleaved picture raw, written from offset start
// of a file that holds it.
image sheetof(const std::vector<unsigned char> &raw, int width, int height, long start = 0)
{
    std::FILE *input = std::tmpfile();
    std::FILE *output = std::tmpfile();
    EXPECT_EQ(std::fwrite(raw.data(), 1, raw.size(), input), raw.size());
    std::fseek(input, start, SEEK_SET);
    geometry g;
    g.width = width;
    g.height = height;
    g.headerskip = 0;
    writesheet(input, g, output);
    std::fflush(output);
    std::rewind(output);
    image sheet;
    EXPECT_EQ(std::fscanf(output, "P6\n%d %d\n255", &sheet.width, &sheet.height), 2);
    std::fgetc(output);
    sheet.bytes.resize(3 * static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height));
    EXPECT_EQ(std::fread(sheet.bytes.data(), 1, sheet.bytes.size(), output), sheet.bytes.size());
    EXPECT_EQ(std::fgetc(output), EOF);
    std::fclose(input);
    std::fclose(output);
    return sheet;
}

std::vector<unsigned char> picture(int width, int height)
{
    std::vector<unsigned char> raw(3 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t k = 0; k < raw.size(); k++)
        raw[k] = static_cast<unsigned char>((k * 7 + 3) % 251);
    return raw;
}

// Pixel x, y of raw as the order names[tile] reads it.
rgb inorder(const std::vector<unsigned char> &raw, int width, int tile, int x, int y)
{
    const std::string order = ordernames[tile];
    std::size_t at = 3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x));
    return {raw[at + order.find('r')], raw[at + order.find('g')], raw[at + order.find('b')]};
}

// A label's box on a tile under 256 pixels wide: four characters of 6
// pixels (the last without its gap), 2 pixels of margin each side, and 8
// rows of characters with the same margin.
const int boxwidth = 4 * 6 - 1 + 2 * 2;
const int boxheight = 8 + 2 * 2;

// The six orders side by side in two rows of three, in the order the help
// lists them, not shrunk, parted by one pixel of white. Each tile is the
// picture in its order but for its label in the top left corner: white
// text on black, a different text on each.
TEST(probesheet, tilesthesixorderswithlabels)
{
    const int width = 40, height = 16;
    const std::vector<unsigned char> raw = picture(width, height);
    const image sheet = sheetof(raw, width, height);
    ASSERT_EQ(sheet.width, 3 * width + 2);
    ASSERT_EQ(sheet.height, 2 * height + 1);
    std::vector<std::vector<rgb>> boxes(6);
    for (int tile = 0; tile < 6; tile++) {
        SCOPED_TRACE(ordernames[tile]);
        const int left = (tile % 3) * (width + 1), top = (tile / 3) * (height + 1);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                rgb pixel = sheet.at(left + x, top + y);
                if (x < boxwidth && y < boxheight) {
                    ASSERT_TRUE(pixel == white || pixel == black) << "box pixel " << x << ", " << y;
                    boxes[static_cast<std::size_t>(tile)].push_back(pixel);
                } else {
                    ASSERT_EQ(pixel, inorder(raw, width, tile, x, y)) << "pixel " << x << ", " << y;
                }
            }
        }
        const std::vector<rgb> &box = boxes[static_cast<std::size_t>(tile)];
        EXPECT_NE(std::count(box.begin(), box.end(), white), 0);
        EXPECT_NE(std::count(box.begin(), box.end(), black), 0);
        for (int other = 0; other < tile; other++)
            EXPECT_NE(box, boxes[static_cast<std::size_t>(other)]) << "the same label as " << ordernames[other];
    }
    for (int y = 0; y < sheet.height; y++) {
        EXPECT_EQ(sheet.at(width, y), white) << "row " << y;
        EXPECT_EQ(sheet.at(2 * width + 1, y), white) << "row " << y;
    }
    for (int x = 0; x < sheet.width; x++)
        EXPECT_EQ(sheet.at(x, height), white) << "column " << x;
}

// The sheet starts where its input stands, for both halves: the bytes
// before it are not part of the picture.
TEST(probesheet, startswheretheinputstands)
{
    const int width = 40, height = 16;
    const std::vector<unsigned char> raw = picture(width, height);
    std::vector<unsigned char> behind(1000 + raw.size(), 0x55);
    std::copy(raw.begin(), raw.end(), behind.begin() + 1000);
    const image fromstart = sheetof(raw, width, height);
    const image fromoffset = sheetof(behind, width, height, 1000);
    EXPECT_EQ(fromoffset.width, fromstart.width);
    EXPECT_EQ(fromoffset.height, fromstart.height);
    EXPECT_TRUE(fromoffset.bytes == fromstart.bytes);
}

// A picture wider than the sheet allows is shrunk by a whole factor, each
// sheet pixel the rounded mean of its block; the blocks at the right and
// bottom edges are averaged over what they hold.
TEST(probesheet, shrinksbywholeblocks)
{
    const int width = 1025, height = 3;  // 3 x 1025 + 2 > 1536: shrunk by 3
    std::vector<unsigned char> raw(3 * static_cast<std::size_t>(width) * height);
    for (std::size_t k = 0; k < raw.size(); k++)
        raw[k] = static_cast<unsigned char>(k % 251);
    const image sheet = sheetof(raw, width, height);
    EXPECT_EQ(sheet.width, 3 * 342 + 2);
    EXPECT_EQ(sheet.height, 2 * 1 + 1);

    auto mean = [&](int block, int colour) {
        int total = 0, count = 0;
        for (int y = 0; y < 3; y++)
            for (int x = 3 * block; x < std::min(width, 3 * block + 3); x++, count++)
                total += raw[static_cast<std::size_t>(3 * (y * width + x) + colour)];
        return (total + count / 2) / count;
    };
    // The label of a tile this wide is drawn twice as large, over the
    // first 2 x 27 blocks; 341 holds only the last column.
    for (int block : {2 * boxwidth, 200, 341}) {
        rgb pixel = sheet.at(block, 0);
        EXPECT_EQ(pixel, (rgb{mean(block, 0), mean(block, 1), mean(block, 2)})) << "block " << block;
    }
    EXPECT_EQ(sheet.at(2 * boxwidth - 1, 0), black);
}

// A picture taller than the sheet allows, once shrunk to its width, shows
// its top: as many rows as fit, and labels that say so.
TEST(probesheet, tallpictureshowsitstop)
{
    const int width = 100;
    const int tallest = (sheetmaxheight - 1) / 2;
    for (int height : {tallest, 2000}) {
        SCOPED_TRACE("height " + std::to_string(height));
        const std::vector<unsigned char> raw = picture(width, height);
        const image sheet = sheetof(raw, width, height);
        ASSERT_EQ(sheet.height, 2 * tallest + 1);
        ASSERT_LE(sheet.height, sheetmaxheight);
        for (int tile = 0; tile < 6; tile++) {
            const int left = (tile % 3) * (width + 1), top = (tile / 3) * (tallest + 1);
            for (int x = 0; x < width; x++)
                ASSERT_EQ(sheet.at(left + x, top + tallest - 1), inorder(raw, width, tile, x, tallest - 1));
        }
        // "-rgb (top)" takes ten characters, so its box reaches further.
        const int topboxwidth = 10 * 6 - 1 + 2 * 2;
        bool cut = height > tallest;
        EXPECT_EQ(sheet.at(topboxwidth - 1, 0) == black, cut);
        EXPECT_EQ(sheet.at(topboxwidth, 0), inorder(raw, width, 0, topboxwidth, 0));
    }
}

}  // namespace
