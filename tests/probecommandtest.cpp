// "ppmwrap --probe" end to end: its command line, the lines it prints for
// the sample in examples/ and the sheet it makes of it, and inputs that hold
// no picture or never end.
#include "endtoend.h"
#include "orders.h"
#include "photograph.h"

namespace {

class probecommand : public testing::TestWithParam<endtoendcase> {};

TEST_P(probecommand, answersexactly) { expectrun(GetParam()); }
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

// A picture of pixels that are not three bytes: what it looks like, and no
// command that would convert it into a smear.
std::string repacked(int bytesperpixel, int width, int height)
{
    std::vector<unsigned char> rgb = picture(width, height, 5);
    std::string out;
    for (std::size_t k = 0; k + 2 < rgb.size(); k += 3) {
        char r = static_cast<char>(rgb[k]), g = static_cast<char>(rgb[k + 1]), b = static_cast<char>(rgb[k + 2]);
        if (bytesperpixel == 1)
            out += static_cast<char>((rgb[k] + 2 * rgb[k + 1] + rgb[k + 2]) / 4);
        else
            out += std::string{b, g, r, static_cast<char>(255)};
    }
    return out;
}

// Text of the kinds that logs and tables are kept in.
std::string lines(const std::string &line, std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += line;
    return text;
}

std::string utf16(const std::string &text)
{
    std::string out = "\xff\xfe";
    for (char c : text)
        out += std::string{c, '\0'};
    return out;
}

INSTANTIATE_TEST_SUITE_P(otherthanthreebytes, probecommand, testing::Values(
    endtoendcase{"bgra", {"--probe", "input.raw"}, repacked(4, 400, 300), "",
                 "ppmwrap: input.raw looks like 4 bytes a pixel (one of them always 255: alpha or filler), 400 x 300, "
                 "no header; ppmwrap reads 3 bytes a pixel\n", 1},
    endtoendcase{"grey", {"--probe", "input.raw"}, repacked(1, 400, 300), "",
                 "ppmwrap: input.raw looks like 1 byte a pixel (grey, or a plane of planar YUV), 400 x 300, "
                 "no header; ppmwrap reads 3 bytes a pixel\n", 1},
    endtoendcase{"ansicolourlog", {"--probe", "input.raw"}, lines("\x1b[32mINFO\x1b[0m frame 12 in 33 ms\n", 200000),
                 "", nogeometry, 1},
    endtoendcase{"csvwithbyteordermark", {"--probe", "input.raw"}, "\xef\xbb\xbf" + lines("12,640,480,33\n", 200000),
                 "", nogeometry, 1},
    endtoendcase{"utf16", {"--probe", "input.raw"}, utf16(lines("Raw frames are rows of samples.\n", 100000)), "",
                 nogeometry, 1}),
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
    EXPECT_NE(named.out.find("  # pixel-interleaved, stride 192 = 64 pixels x 3 + 0 padding; header 16 bytes (other "
                             "bytes); 0 bytes after the last row; confidence "),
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

    // A control character keeps the line whole: $'...' with the escapes.
    if (underwine())
        return;  // Windows allows no such name
    const std::string twolines = "it's\ntwo\\lines.raw";
    runresult escaped = run({"--probe", twolines}, "", false, output::file, [&](const std::string &folder) {
        writefile(folder + "/" + twolines, sample());
    });
    EXPECT_EQ(firstcommand(escaped.out), "ppmwrap -headerskip 16 64 48 $'it\\'s\\ntwo\\\\lines.raw'");
    EXPECT_EQ(escaped.status, 0);
}

// A PPM as the probe writes it: its size and its pixels, each as the
// three bytes red, green, blue.
struct ppmimage {
    int width = 0;
    int height = 0;
    std::string pixels;
    std::string at(int x, int y) const
    {
        return pixels.substr(3 * (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)), 3);
    }
};

ppmimage readppm(const std::string &ppmbytes)
{
    ppmimage p;
    std::istringstream in(ppmbytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> p.width >> p.height >> maxval;
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(maxval, 255);
    p.pixels = ppmbytes.substr(static_cast<std::size_t>(in.tellg()));
    EXPECT_EQ(p.pixels.size(), 3 * static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    return p;
}

const std::string whitepixel = bytes({255, 255, 255});
const std::string blackpixel = bytes({0, 0, 0});

// Standard input as a pipe, for inchild: a stream that cannot seek. A
// process of its own writes the bytes into it and ends.
std::function<void()> pipedstandardinput(const std::string &bytes)
{
    return [bytes] {
        int ends[2];
        if (pipe(ends) != 0)
            _exit(126);
        if (fork() == 0) {
            close(ends[0]);
            for (std::size_t at = 0; at < bytes.size();) {
                ssize_t written = write(ends[1], bytes.data() + at, bytes.size() - at);
                if (written <= 0)
                    _exit(1);
                at += static_cast<std::size_t>(written);
            }
            _exit(0);
        }
        close(ends[1]);
        if (ends[0] != 0) {
            dup2(ends[0], 0);
            close(ends[0]);
        }
    };
}

// The sheet: the sample converted in all six orders, tiled three by two in
// the order the help lists them and parted by lines of white; at 64 pixels
// wide it is not shrunk, so each tile is exactly what the converter makes
// with that order, but for its label: the option, white on a black box of
// 27 x 12 pixels in its top left corner.
TEST(probecommandsheet, holdseveryorderlabelled)
{
    runresult sheet = run({"--probe", "--sheet", "input.raw"}, sample());
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    const ppmimage tiles = readppm(sheet.out);
    ASSERT_EQ(tiles.width, 3 * 64 + 2);
    ASSERT_EQ(tiles.height, 2 * 48 + 1);
    const int boxwidth = 27, boxheight = 12;
    std::string boxes[6];
    for (int tile = 0; tile < 6; tile++) {
        SCOPED_TRACE(ordernames[tile]);
        runresult converted = run({std::string("-") + ordernames[tile], "-headerskip", "16", "64", "48"}, sample());
        const ppmimage image = readppm(converted.out);
        const int left = (tile % 3) * 65, top = (tile / 3) * 49;
        for (int y = 0; y < 48; y++) {
            for (int x = 0; x < 64; x++) {
                std::string pixel = tiles.at(left + x, top + y);
                if (x < boxwidth && y < boxheight) {
                    ASSERT_TRUE(pixel == whitepixel || pixel == blackpixel) << "box pixel " << x << ", " << y;
                    boxes[tile] += pixel;
                } else {
                    ASSERT_EQ(pixel, image.at(x, y)) << "pixel " << x << ", " << y;
                }
            }
        }
        EXPECT_NE(boxes[tile].find(whitepixel), std::string::npos) << "no text";
        EXPECT_NE(boxes[tile].find(blackpixel), std::string::npos) << "no box";
        for (int other = 0; other < tile; other++)
            EXPECT_NE(boxes[tile], boxes[other]) << "the same label as " << ordernames[other];
    }
    for (int y = 0; y < tiles.height; y++)
        EXPECT_TRUE(tiles.at(64, y) == whitepixel && tiles.at(129, y) == whitepixel) << "row " << y;
    for (int x = 0; x < tiles.width; x++)
        EXPECT_EQ(tiles.at(x, 48), whitepixel) << "column " << x;

    // Standard input as a file, and as a pipe, which cannot be read twice:
    // that sheet is made from a copy of the bytes the probe took in.
    runresult fromfile = run({"--probe", "--sheet", "-"}, sample());
    EXPECT_TRUE(fromfile.out == sheet.out);
    EXPECT_EQ(fromfile.status, 0);
    runresult frompipe = run({"--probe", "--sheet", "-"}, "", false, output::file, nullptr,
                             pipedstandardinput(sample()));
    EXPECT_TRUE(frompipe.out == sheet.out);
    EXPECT_EQ(frompipe.err, "");
    EXPECT_EQ(frompipe.status, 0);
}

// A picture with a photograph's kind of detail, as a raw file.
std::string photograph(int width, int height)
{
    const std::vector<unsigned char> pixels = picture(width, height, 5);
    return std::string(pixels.begin(), pixels.end());
}

// A picture taller than the sheet's bound shows its top: the sheet keeps to
// 1536 pixels, each tile holds the picture's first rows, and each label
// says "(top)", so its box reaches further.
TEST(probecommandsheet, tallpictureshowsitstop)
{
    const int width = 120, height = 900;
    const std::string raw = photograph(width, height);
    runresult lines = run({"--probe", "input.raw"}, raw);
    ASSERT_EQ(firstcommand(lines.out), "ppmwrap 120 900 input.raw") << "the probe misread the picture";
    runresult sheet = run({"--probe", "--sheet", "input.raw"}, raw);
    ASSERT_EQ(sheet.status, 0) << sheet.err;
    const ppmimage tiles = readppm(sheet.out);
    const int tileheight = (1536 - 1) / 2;
    EXPECT_EQ(tiles.width, 3 * width + 2);
    ASSERT_EQ(tiles.height, 2 * tileheight + 1);
    runresult converted = run({"-bgr", "120", "900"}, raw);
    const ppmimage image = readppm(converted.out);
    for (int x = 0; x < width; x++)
        ASSERT_EQ(tiles.at(2 * (width + 1) + x, tileheight + 1 + tileheight - 1), image.at(x, tileheight - 1)) << x;
    const int topboxwidth = 10 * 6 - 1 + 4;  // "-rgb (top)"
    EXPECT_EQ(tiles.at(topboxwidth - 1, 0), blackpixel);
    runresult plain = run({"120", "900"}, raw);
    EXPECT_EQ(tiles.at(topboxwidth, 0), readppm(plain.out).at(topboxwidth, 0));
}

// The sheet of a stream is made from a temporary copy; a copy that cannot
// be written (here a limit on the size of files, as a full disk would) is
// reported as what it is.
TEST(probecommandsheet, failedtemporarycopyisreported)
{
    if (underwine())
        GTEST_SKIP() << "Windows has no limit on the size of a file";
    auto limited = [] {
        pipedstandardinput(sample())();
        rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    runresult result = run({"--probe", "--sheet", "-"}, "", false, output::file, nullptr, limited);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "ppmwrap: cannot write the temporary copy of the input for the sheet: File too large\n");
    EXPECT_EQ(result.status, 1);
}

// A closed standard output stays closed to the probe: the temporary copy
// does not take its place and receive the sheet, which fails to be written.
// The sheet is larger than the library's output buffer, so part of it is
// written while the copy is still open.
TEST(probecommandsheet, closedstandardoutputfails)
{
    if (underwine())
        GTEST_SKIP() << "wine gives a closed standard output a handle of its own";
    const std::string raw = photograph(120, 900);
    runresult result = run({"--probe", "--sheet", "-"}, "", false, output::closed, nullptr, pipedstandardinput(raw));
    EXPECT_EQ(result.err, "ppmwrap: write error: Bad file descriptor\n");
    EXPECT_EQ(result.status, 1);
}

// "ppmwrap --probe -" starts where standard input stands: a script may have
// read part of it already. The lines and the sheet are those of the rest,
// for a small file and for one large enough to be sampled in windows.
TEST(probecommandinput, standardinputreadfromwhereitstands)
{
    const std::string behind = noise(1000);
    auto readpast = [] {
        if (lseek(0, 1000, SEEK_SET) != 1000)
            _exit(126);
    };
    for (std::size_t size : {std::size_t{0}, std::size_t{20} << 20}) {
        std::string rest = sample();
        rest.resize(std::max(rest.size(), size), '\0');
        SCOPED_TRACE(std::to_string(rest.size()) + " bytes after the start");
        for (bool sheet : {false, true}) {
            std::vector<std::string> args = {"--probe", "-"};
            if (sheet)
                args.insert(args.begin() + 1, "--sheet");
            runresult fromstart = run(args, rest);
            runresult fromoffset = run(args, behind + rest, true, output::file, nullptr, readpast);
            ASSERT_EQ(fromstart.status, 0) << fromstart.err;
            EXPECT_TRUE(fromoffset.out == fromstart.out) << (sheet ? "the sheet differs" : fromoffset.out);
            EXPECT_EQ(fromoffset.err, "");
            EXPECT_EQ(fromoffset.status, 0);
            if (!sheet) {
                EXPECT_EQ(fromstart.out.rfind("ppmwrap -headerskip 16 64 ", 0), 0u) << fromstart.out;
            }
        }
    }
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
