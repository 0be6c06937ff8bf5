/*
 * Checks argtoint against a table of texts: leading digits count as in atoi, and values out of
 * range stop at INT_MAX or INT_MIN.
 */
#include <gtest/gtest.h>

#include <climits>

#include "cmdline.h"

namespace {

struct conversion {
    const char *text;
    int value;
};

TEST(argtoint, convertsasatoiandsaturates)
{
    // Saturation goes by value, not length, so many zeros before 12 still give 12. The last text
    // is split because \xa9 would otherwise take the 5 into its escape.
    const conversion cases[] = {
        {"0", 0},          {"42", 42},         {"-3", -3},
        {"+4", 4},         {" \t\n4", 4},      {"4x", 4},
        {"12abc", 12},     {"abc", 0},         {"", 0},
        {"-", 0},          {"+", 0},           {"- 4", 0},
        {"0x10", 0},       {"1e3", 1},         {"007", 7},
        {"2147483647", INT_MAX},               {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},              {"-2147483649", INT_MIN},
        {"99999999999999999999", INT_MAX},     {"-99999999999999999999", INT_MIN},
        {"00000000000000000000000000000012", 12},
        {"\xc3\xa9" "5", 0},
    };
    for (const conversion &c : cases)
        EXPECT_EQ(argtoint(c.text), c.value) << "text: '" << c.text << "'";
}

}  // namespace
