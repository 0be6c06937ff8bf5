// "ppmwrap --probe" end to end: its command line, the lines it prints for
// the sample in examples/ and the sheet it makes of it, and inputs that hold
// no picture or never end.
#include "endtoend.h"
#include "orders.h"

namespace {

class probecommand : public testing::TestWithParam<endtoendcase> {};

TEST_P(probecommand, answersexactly)
{
    const endtoendcase &c = GetParam();
    runresult result = run(c.args, c.input);
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
}

const std::string sixbytes = bytes({1, 2, 3, 4, 5, 6});
const std::string probeusage = "usage: ppmwrap --probe [--sheet] FILE\n";
const std::string nogeometry = "ppmwrap: no image geometry found\n";

// The probe's command line, and inputs that hold no picture.
INSTANTIATE_TEST_SUITE_P(refusals, probecommand, testing::Values(
    endtoendcase{"nofile", {"--probe"}, "", "", probeusage, 1},
    endtoendcase{"sheetnofile", {"--probe", "--sheet"}, "", "", probeusage, 1},
    endtoendcase{"secondargument", {"--probe", "input.raw", "input.raw"}, sixbytes, "", probeusage, 1},
    endtoendcase{"afterthefile", {"--probe", "input.raw", "--sheet"}, sixbytes, "", probeusage, 1},
    endtoendcase{"notfirst", {"-bgr", "--probe", "input.raw"}, sixbytes, "", usage, 1},
    endtoendcase{"missingfile", {"--probe", "x.raw"}, "", "", "ppmwrap: cannot open 'x.raw': No such file or directory\n", 1},
    endtoendcase{"directory", {"--probe", "."}, "", "", "ppmwrap: cannot open '.': Is a directory\n", 1},
    endtoendcase{"emptyfile", {"--probe", "input.raw"}, "", "", nogeometry, 1},
    endtoendcase{"noise", {"--probe", "input.raw"}, noise(300000), "", nogeometry, 1},
    endtoendcase{"zeros", {"--probe", "-"}, std::string(300000, '\0'), "", nogeometry, 1},
    endtoendcase{"tworows", {"--probe", "input.raw"}, sample().substr(0, 16 + 2 * 192), "", nogeometry, 1}),
    casename);

// The first line of the probe's output, up to its evidence.
std::string firstcommand(const std::string &out)
{
    return out.substr(0, out.find("  # "));
}

TEST(probecommandlines, findsthesamplesgeometry)
{
    runresult named = run({"--probe", "input.raw"}, sample());
    EXPECT_EQ(firstcommand(named.out), "ppmwrap -headerskip 16 64 48 input.raw");
    EXPECT_NE(named.out.find("  # pixel-interleaved, stride 192 = 64 pixels x 3 + 0 padding; header 16 bytes; "
                             "0 bytes after the last row; confidence "),
              std::string::npos)
        << named.out;
    EXPECT_EQ(named.err, "");
    EXPECT_EQ(named.status, 0);
    // Every line is a command with its evidence; five at the most.
    std::istringstream lines(named.out);
    int count = 0;
    for (std::string line; std::getline(lines, line); count++)
        EXPECT_EQ(line.rfind("ppmwrap ", 0), 0u) << line;
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 5);

    runresult standardinput = run({"--probe", "-"}, sample());
    EXPECT_EQ(firstcommand(standardinput.out), "ppmwrap -headerskip 16 64 48 -");
    EXPECT_EQ(standardinput.status, 0);

    runresult threerows = run({"--probe", "input.raw"}, sample().substr(0, 16 + 3 * 192));
    EXPECT_EQ(firstcommand(threerows.out), "ppmwrap -headerskip 16 64 3 input.raw");
}

// A name goes back into the command as one shell word, whatever it holds.
TEST(probecommandlines, quotesthenamefortheshell)
{
    const std::string name = "it's a $(capture).raw";
    runresult result = run({"--probe", name}, "", false, output::file, [&](const std::string &folder) {
        writefile(folder + "/" + name, sample());
    });
    EXPECT_EQ(firstcommand(result.out), "ppmwrap -headerskip 16 64 48 'it'\\''s a $(capture).raw'");
    EXPECT_EQ(result.status, 0);
}

// The sheet: the sample converted in all six orders, tiled three by two in
// the order the help lists them; at 64 pixels wide it is not shrunk, so
// each tile is exactly what the converter makes with that order.
TEST(probecommandsheet, holdseveryorder)
{
    runresult sheet = run({"--probe", "--sheet", "input.raw"}, sample());
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    const std::string header = "P6\n192 96\n255\n";
    ASSERT_EQ(sheet.out.substr(0, header.size()), header);
    ASSERT_EQ(sheet.out.size(), header.size() + 192 * 96 * 3);
    for (int tile = 0; tile < 6; tile++) {
        runresult converted = run({std::string("-") + ordernames[tile], "-headerskip", "16", "64", "48"}, sample());
        const std::string pixels = converted.out.substr(ppm(64, 48, "").size());
        for (std::size_t y = 0; y < 48; y++) {
            std::size_t sheetrow = static_cast<std::size_t>(tile / 3) * 48 + y;
            std::size_t at = header.size() + sheetrow * 192 * 3 + static_cast<std::size_t>(tile % 3) * 64 * 3;
            ASSERT_EQ(sheet.out.substr(at, 64 * 3), pixels.substr(y * 64 * 3, 64 * 3)) << ordernames[tile] << " row " << y;
        }
    }
    // Standard input cannot be read twice; the sheet is made from the
    // bytes the probe took in.
    runresult fromstandardinput = run({"--probe", "--sheet", "-"}, sample());
    EXPECT_TRUE(fromstandardinput.out == sheet.out);
    EXPECT_EQ(fromstandardinput.status, 0);
}

// A file far past 4 GiB opens and is sampled by seeking, on 32-bit builds
// too, in no time. This one is sparse: the sample, then zeros to 5 GiB. The
// height shows that all of it was measured.
TEST(probecommandinput, samplesafilepast4gib)
{
    runresult result = run({"--probe", "large.raw"}, "", false, output::file, [&](const std::string &folder) {
        const std::string path = folder + "/large.raw";
        writefile(path, sample());
        ASSERT_EQ(truncate(path.c_str(), off_t(5) << 30), 0);
    });
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(firstcommand(result.out), "ppmwrap -headerskip 16 64 27962026 large.raw");  // (5 GiB - 16) / 192
    EXPECT_EQ(result.status, 0);
}

// An endless input is probed on its first bytes, not read for ever.
TEST(probecommandinput, endlessinputends)
{
    if (underwine())
        GTEST_SKIP() << "Windows has no /dev/zero";
    runresult result = run({"--probe", "/dev/zero"}, "");
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.err, nogeometry);
    EXPECT_EQ(result.status, 1);
}

}  // namespace
