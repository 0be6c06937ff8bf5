// The contact sheet, driven from memory and checked pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "orders.h"
#include "sheet.h"

namespace {

// The sheet of a 2 x 2 picture: the six orders side by side in two rows of
// three, in the order the help lists them, not shrunk.
TEST(probesheet, tilesthesixorders)
{
    const unsigned char raw[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    std::FILE *input = std::tmpfile();
    std::FILE *output = std::tmpfile();
    ASSERT_NE(input, nullptr);
    ASSERT_NE(output, nullptr);
    ASSERT_EQ(std::fwrite(raw, 1, sizeof raw, input), sizeof raw);
    geometry g;
    g.width = 2;
    g.height = 2;
    g.stride = 6;
    writesheet(input, g, output);
    std::fflush(output);
    std::rewind(output);
    std::string sheet(200, '\0');
    sheet.resize(std::fread(sheet.data(), 1, sheet.size(), output));
    std::fclose(input);
    std::fclose(output);

    std::string expected = "P6\n6 4\n255\n";
    for (int half = 0; half < 2; half++)
        for (int y = 0; y < 2; y++)
            for (int tile = 0; tile < 3; tile++)
                for (int x = 0; x < 2; x++)
                    for (char colour : {'r', 'g', 'b'}) {
                        int k = static_cast<int>(std::string(ordernames[3 * half + tile]).find(colour));
                        expected += static_cast<char>(raw[6 * y + 3 * x + k]);
                    }
    EXPECT_EQ(sheet, expected);
}

// A picture wider than the sheet allows is shrunk by a whole factor, each
// sheet pixel the rounded mean of its block; the blocks at the right and
// bottom edges are averaged over what they hold.
TEST(probesheet, shrinksbywholeblocks)
{
    const int width = 1025, height = 3;  // 3 x 1025 > 1536: shrunk by 3
    std::vector<unsigned char> raw(3 * static_cast<std::size_t>(width) * height);
    for (std::size_t k = 0; k < raw.size(); k++)
        raw[k] = static_cast<unsigned char>(k % 251);
    std::FILE *input = std::tmpfile();
    std::FILE *output = std::tmpfile();
    ASSERT_EQ(std::fwrite(raw.data(), 1, raw.size(), input), raw.size());
    geometry g;
    g.width = width;
    g.height = height;
    g.stride = 3 * width;
    writesheet(input, g, output);
    std::fflush(output);
    std::rewind(output);
    char header[32] = {};
    ASSERT_EQ(std::fscanf(output, "P6\n%31[0-9 ]\n255", header), 1);
    EXPECT_STREQ(header, "1026 2");  // 3 tiles of 342, 2 rows of 1
    std::fgetc(output);
    std::vector<unsigned char> sheet(3 * 1026 * 2);
    ASSERT_EQ(std::fread(sheet.data(), 1, sheet.size(), output), sheet.size());
    std::fclose(input);
    std::fclose(output);

    auto mean = [&](int block, int colour) {
        int total = 0, count = 0;
        for (int y = 0; y < 3; y++)
            for (int x = 3 * block; x < std::min(width, 3 * block + 3); x++, count++)
                total += raw[static_cast<std::size_t>(3 * (y * width + x) + colour)];
        return (total + count / 2) / count;
    };
    for (int block : {0, 1, 200, 341})  // 341 holds only the last column
        for (int colour = 0; colour < 3; colour++)
            EXPECT_EQ(sheet[static_cast<std::size_t>(3 * block + colour)], mean(block, colour)) << "block " << block;
}

}  // namespace
