#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "orvane.h"
#include "packing.h"

namespace {

struct keymatchcase {
    const char *arg;
    const char *keyword;
    int minchars;
    bool matches;
};

TEST(pm_keymatch, matchesleadingpartsofatleasttheminimum)
{
    const keymatchcase cases[] = {
        {"-headerskip", "-headerskip", 2, true},
        {"-h", "-headerskip", 2, true},
        {"-head", "-headerskip", 2, true},
        {"-", "-headerskip", 2, false},          // shorter than the minimum
        {"-headerskipx", "-headerskip", 2, false},  // longer than the name
        {"-hx", "-headerskip", 2, false},
        {"-ro", "-rowskip", 3, true},
        {"-r", "-rowskip", 3, false},
        {"-interr", "-interrow", 7, true},
        {"-inter", "-interrow", 7, false},
        {"-interp", "-interrow", 7, false},
        {"-BGR", "-bgr", 3, false},              // letter case matters
        {"-Bgr", "-bgr", 3, false},
        {"", "-bgr", 0, true},
        {"bgr", "-bgr", 3, false},
    };
    for (const keymatchcase &c : cases)
        EXPECT_EQ(pm_keymatch(c.arg, c.keyword, c.minchars) != 0, c.matches)
            << c.arg << " against " << c.keyword << " minimum " << c.minchars;
}

std::string writtenby(const std::function<void(std::FILE *)> &write)
{
    std::FILE *file = std::tmpfile();
    write(file);
    std::string text(static_cast<std::size_t>(std::ftell(file)), '\0');
    std::rewind(file);
    EXPECT_EQ(std::fread(text.data(), 1, text.size(), file), text.size());
    std::fclose(file);
    return text;
}

TEST(ppmwriter, writesbinaryheaderandrowsasredgreenblue)
{
    std::string text = writtenby([](std::FILE *out) {
        const pixel first[] = {{1, 2, 3}, {255, 0, 10}};
        const pixel second[] = {{13, 26, 0}, {7, 8, 9}};
        ppm_writeppminit(out, 2, 2, 255, 0);
        ppm_writeppmrow(out, first, 2, 255, 0);
        ppm_writeppmrow(out, second, 2, 255, 0);
    });
    EXPECT_EQ(text, std::string("P6\n2 2\n255\n\x01\x02\x03\xff\x00\x0a\x0d\x1a\x00\x07\x08\x09", 23));
}

// The writer packs rows into an output buffer of a fixed size: a row wider
// than the buffer goes out in parts, and the rows around it must come out
// whole, each at its own width.
TEST(ppmwriter, rowsofchangingwidthstayexact)
{
    std::string expected;
    std::string written = writtenby([&expected](std::FILE *out) {
        for (int width : {2, 100001, 3}) {
            std::vector<pixel> row;
            for (int i = 0; i < width; i++) {
                row.push_back({(i + width) & 0xff, (i >> 8) & 0xff, (i * 7 + width) & 0xff});
                for (sample value : {row.back().r, row.back().g, row.back().b})
                    expected.push_back(static_cast<char>(value));
            }
            ppm_writeppmrow(out, row.data(), width, 255, 0);
        }
    });
    ASSERT_EQ(written.size(), expected.size());
    auto differs = std::mismatch(written.begin(), written.end(), expected.begin()).first;
    EXPECT_EQ(differs, written.end()) << "first wrong byte at offset " << differs - written.begin();
}

// Every packing path, at every length up to past a few vector widths, so
// that each vector step and the samples left after the last one are
// checked; the bytes just past the end must stay untouched.
TEST(ppmwriter, everypackingpathpacksexactly)
{
    for (const packingpath &path : packingpaths()) {
        for (std::size_t count = 1; count <= 100; count++) {
            SCOPED_TRACE(std::string(path.name) + " count " + std::to_string(count));
            std::vector<sample> samples(count);
            std::string expected;
            for (std::size_t i = 0; i < count; i++) {
                samples[i] = static_cast<sample>((i * 91 + 255) % 256);
                expected.push_back(static_cast<char>(samples[i]));
            }
            std::string packed(count + 4, '#');
            path.packsamples(samples.data(), count, reinterpret_cast<unsigned char *>(packed.data()));
            EXPECT_EQ(packed, expected + "####");
        }
    }
}

using orvanedeath = testing::Test;

// Output to a full disk: the writer notices a row it cannot write, and
// closing standard output notices what was still buffered.
void writewiderowtofulldisk()
{
    std::FILE *full = std::fopen("/dev/full", "wb");
    static pixel row[100000];
    ppm_writeppmrow(full, row, 100000, 255, 0);
}

void closefullstandardoutput()
{
    ASSERT_NE(std::freopen("/dev/full", "wb", stdout), nullptr);
    const pixel row[] = {{1, 2, 3}};
    ppm_writeppminit(stdout, 1, 1, 255, 0);
    ppm_writeppmrow(stdout, row, 1, 255, 0);
    pm_close(stdout);
}

TEST(orvanedeath, failedwriteisreportedwithstatus1)
{
    EXPECT_EXIT(writewiderowtofulldisk(), testing::ExitedWithCode(1),
                "^ppmwrap: write error: No space left on device\n$");
    EXPECT_EXIT(closefullstandardoutput(), testing::ExitedWithCode(1),
                "^ppmwrap: write error: No space left on device\n$");
}

TEST(orvanedeath, rowsthatcannotbehadarereportedwiththeircount)
{
    EXPECT_EXIT(pm_allocrow(2147483647, SIZE_MAX / 1000), testing::ExitedWithCode(1),
                "out of memory allocating a row of 2147483647 elements");
    EXPECT_EXIT(pm_allocrow(0, 4), testing::ExitedWithCode(1), "a row of 0 elements");
}

TEST(orvanedeath, memorythatcannotbehadisreportedwithitspurpose)
{
    EXPECT_EXIT(pm_allocbytes(SIZE_MAX, "reading the input for the probe"), testing::ExitedWithCode(1),
                "ppmwrap: out of memory reading the input for the probe \\(18446744073709551615 bytes\\)\n$");
    std::free(pm_allocbytes(0, "never"));  // nothing asked for is still storage
}

TEST(orvanedeath, messagescarrytheprogramname)
{
    // ppm_init runs in the dying child only: it rebuffers standard output.
    char name[] = "C:\\tools/bin/Convert.EXE";
    char *argv[] = {name, nullptr};
    int argc = 1;
    EXPECT_EXIT((ppm_init(&argc, argv), pm_error("100% done %s")), testing::ExitedWithCode(1),
                "^Convert: 100% done %s\n$");
    EXPECT_EXIT((ppm_init(&argc, argv), pm_usage("<width>")), testing::ExitedWithCode(1),
                "^usage: Convert <width>\n$");
    EXPECT_EXIT((ppm_init(&argc, argv), argc == 1 ? pm_error("kept") : pm_error("changed")),
                testing::ExitedWithCode(1), "^Convert: kept\n$");
}

// ppm_init takes "--help" and "--version" only as the first argument and
// only while the program has set their text.
TEST(orvanedeath, helpandversionaretakenonlywhentheirtextisset)
{
    char name[] = "ppmwrap", help[] = "--help", version[] = "--version";
    char *helpfirst[] = {name, help, nullptr};
    char *versionfirst[] = {name, version, nullptr};
    int argc = 2;
    pm_helptext = nullptr;
    pm_versiontext = nullptr;
    EXPECT_EXIT((ppm_init(&argc, helpfirst), pm_exit(3)), testing::ExitedWithCode(3), "");
    EXPECT_EXIT((ppm_init(&argc, versionfirst), pm_exit(3)), testing::ExitedWithCode(3), "");
    pm_helptext = "help text";
    pm_versiontext = "ppmwrap 9.9";
    EXPECT_EXIT((ppm_init(&argc, helpfirst), pm_exit(3)), testing::ExitedWithCode(0), "");
    EXPECT_EXIT((ppm_init(&argc, versionfirst), pm_exit(3)), testing::ExitedWithCode(0), "");
    pm_helptext = nullptr;
    pm_versiontext = nullptr;
}

// A name stays on one line and reads back to its bytes: every control
// character and the backslash escaped, every other byte as it is.
TEST(pm_escapename, escapescontrolcharactersandbackslashesonly)
{
    const struct {
        const char *name;
        const char *shown;
    } cases[] = {
        {"plain.raw", "plain.raw"},
        {"", ""},
        {"two\nlines.raw", "two\\nlines.raw"},
        {"\t\r\n", "\\t\\r\\n"},
        {"\x01\x1b\x1f\x7f", "\\x01\\x1b\\x1f\\x7f"},
        {"C:\\new\\x.raw", "C:\\\\new\\\\x.raw"},  // a literal backslash-n is not a newline
        {"\\n", "\\\\n"},
        {" ~'\"$`", " ~'\"$`"},
        {"日本語 Ωé.raw", "日本語 Ωé.raw"},  // UTF-8, and any byte from 0x80 up, as it is
        {"\xff\x80", "\xff\x80"},
    };
    for (const auto &c : cases) {
        std::string shown(pm_escapename(nullptr, 0, c.name), '\0');
        EXPECT_EQ(pm_escapename(shown.data(), shown.size() + 1, c.name), shown.size());
        EXPECT_EQ(shown, c.shown);
    }
}

// As snprintf: never more than size bytes, NUL last, the whole length back.
TEST(pm_escapename, truncatestothesizegiven)
{
    char out[6] = "xxxxx";
    EXPECT_EQ(pm_escapename(out, 5, "a\nbcd"), 6u);
    EXPECT_STREQ(out, "a\\nb");
    EXPECT_EQ(pm_escapename(out, 3, "a\nb"), 4u);
    EXPECT_STREQ(out, "a\\");
    EXPECT_EQ(pm_escapename(out, 1, "abc"), 3u);
    EXPECT_STREQ(out, "");
    out[0] = 'x';
    EXPECT_EQ(pm_escapename(out, 0, "abc"), 3u);
    EXPECT_EQ(out[0], 'x');
}

TEST(orvanedeath, unopenablefilesarenamed)
{
    EXPECT_EXIT(pm_openr("/nonexistent/x.raw"), testing::ExitedWithCode(1),
                "^ppmwrap: cannot open '/nonexistent/x.raw': No such file or directory\n$");
    EXPECT_EXIT(pm_openr("/nonexistent/two\nlines\x1b.raw"), testing::ExitedWithCode(1),
                "^ppmwrap: cannot open '/nonexistent/two\\\\nlines\\\\x1b.raw': No such file or directory\n$");
    EXPECT_EXIT(pm_openr("/"), testing::ExitedWithCode(1), "^ppmwrap: cannot open '/': Is a directory\n$");
    EXPECT_EQ(pm_openr("-"), stdin);
}

}  // namespace
