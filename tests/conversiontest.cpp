// The conversion end to end: every byte of standard output, the message
// on standard error and the exit status, for the command lines and inputs
// that users and scripts give it.
#include "endtoend.h"
#include "orders.h"

namespace {

class conversion : public testing::TestWithParam<endtoendcase> {};

TEST_P(conversion, convertsbytesexactly) { expectrun(GetParam()); }

// Every order in both layouts is checked by conversionwidths below; these
// are the defaults, and the order options as users write them.
INSTANTIATE_TEST_SUITE_P(orders, conversion, testing::Values(
    endtoendcase{"rgbisdefault", {"2", "1"}, sixbytes, ppm(2, 1, bytes({1, 2, 3, 4, 5, 6})), "", 0},
    endtoendcase{"lastorderwins", {"-bgr", "-gbr", "-rgb", "-bgr", "2", "1"}, sixbytes,
                 ppm(2, 1, bytes({3, 2, 1, 6, 5, 4})), "", 0},
    endtoendcase{"shortestorderforms", {"-gb", "2", "1"}, sixbytes, ppm(2, 1, bytes({3, 1, 2, 6, 4, 5})), "", 0},
    endtoendcase{"multirowbgr", {"-bg", "2", "3"}, counting(18),
                 ppm(2, 3, bytes({3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10, 15, 14, 13, 18, 17, 16})), "", 0},
    endtoendcase{"allbytevalues", {"256", "1"}, counting(768, 0), ppm(256, 1, counting(768, 0)), "", 0}),
    casename);

INSTANTIATE_TEST_SUITE_P(skips, conversion, testing::Values(
    endtoendcase{"headerskip", {"-headerskip", "3", "2", "1"}, bytes({9, 9, 9}) + sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"shortestheaderskip", {"-h", "8", "4", "3"}, counting(8 + 36, 200), ppm(4, 3, counting(36, 208)), "", 0},
    endtoendcase{"rowskipaftereveryrow", {"-rowskip", "2", "2", "2"}, counting(16),
                 ppm(2, 2, counting(6) + counting(6, 9)), "", 0},
    endtoendcase{"bothskips", {"-ro", "1", "-h", "2", "-bgr", "1", "2"}, counting(2 + 8, 0),
                 ppm(1, 2, bytes({4, 3, 2, 8, 7, 6})), "", 0},
    endtoendcase{"zeroskips", {"-h", "0", "-ro", "0", "2", "1"}, sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"negativeskips", {"-headerskip", "-3", "-rowskip", "-7", "2", "1"}, sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"skipvaluelookslikeoption", {"-headerskip", "-bgr", "2", "1"}, sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"lastskipvaluewins", {"-h", "5", "-h", "1", "2", "1"}, bytes({0}) + sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"skipvaluewithtrailingtext", {"-h", "1x", "2", "1"}, bytes({0}) + sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"trailingbytesignored", {"2", "1"}, sixbytes + "more", ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"byte255isasample", {"1", "1"}, bytes({255, 255, 255}), ppm(1, 1, bytes({255, 255, 255})), "", 0}),
    casename);

// A short input keeps the header and every completed row, drops the row
// under way and ends with the message.
INSTANTIATE_TEST_SUITE_P(shortinput, conversion, testing::Values(
    endtoendcase{"empty", {"2", "1"}, "", ppm(2, 1, ""), eoferror, 1},
    endtoendcase{"insideheaderskip", {"-h", "4", "2", "1"}, bytes({0, 0, 0}), ppm(2, 1, ""), eoferror, 1},
    endtoendcase{"emptywithheaderskip", {"-h", "4", "2", "1"}, "", ppm(2, 1, ""), eoferror, 1},
    endtoendcase{"midpixel", {"2", "2"}, counting(8), ppm(2, 2, counting(6)), eoferror, 1},
    endtoendcase{"onebyteshort", {"2", "2"}, counting(11), ppm(2, 2, counting(6)), eoferror, 1},
    endtoendcase{"inrowskip", {"-ro", "2", "2", "2"}, counting(15), ppm(2, 2, counting(6)), eoferror, 1},
    endtoendcase{"inlastrowskip", {"-ro", "2", "2", "2"}, counting(14), ppm(2, 2, counting(6)), eoferror, 1}),
    casename);

// Faults of the command line: usage, and nothing on standard output.
INSTANTIATE_TEST_SUITE_P(commandline, conversion, testing::Values(
    endtoendcase{"noarguments", {}, "", "", usage, 1},
    endtoendcase{"onlyoptions", {"-bgr", "-interrow"}, "", "", usage, 1},
    endtoendcase{"onepositional", {"2"}, sixbytes, "", usage, 1},
    endtoendcase{"tooshortforrowskip", {"-r", "2", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"longerthanoption", {"-rgbx", "2", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"lettercasematters", {"-BGR", "2", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"tooshortforinterleave", {"-inter", "2", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"doubledashisnooption", {"--", "2", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"skipafterpositionals", {"2", "1", "-headerskip"}, sixbytes, "", "ppmwrap: cannot open '-headerskip': No such file or directory\n", 1},
    endtoendcase{"skipvaluemissing", {"-headerskip"}, sixbytes, "", usage, 1},
    endtoendcase{"rowskipvaluemissing", {"-bgr", "-ro"}, sixbytes, "", usage, 1},
    endtoendcase{"negativewidthisanoption", {"-5", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"zerowidth", {"0", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"zeroheight", {"2", "0"}, sixbytes, "", usage, 1},
    endtoendcase{"textwidth", {"abc", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"widthwithtrailingtext", {"2x", "1y"}, sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"dashaswidth", {"-", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"emptyargumentendsoptions", {"", "2", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"emptyrawfile", {"2", "1", ""}, sixbytes, "", "ppmwrap: cannot open '': No such file or directory\n", 1},
    endtoendcase{"optionafterpositionals", {"4", "3", "-rgb"}, sixbytes, "", "ppmwrap: cannot open '-rgb': No such file or directory\n", 1},
    endtoendcase{"fourpositionals", {"2", "1", "input.raw", "extra"}, sixbytes, "", usage, 1},
    endtoendcase{"helpasskipvalue", {"-h", "--help", "2", "1"}, sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"helpasrawfile", {"2", "1", "--help"}, sixbytes, "",
                 "ppmwrap: cannot open '--help': No such file or directory\n", 1},
    endtoendcase{"helpafteranoption", {"-bgr", "--help", "2", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"versionafteranoption", {"-bgr", "--version", "2", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"helpwithonedash", {"-help"}, sixbytes, "", usage, 1},
    endtoendcase{"helpwithmore", {"--helpx"}, sixbytes, "", usage, 1},
    endtoendcase{"helpincapitals", {"--HELP"}, sixbytes, "", usage, 1},
    // The third positional is opened before a fourth is rejected.
    endtoendcase{"fourpositionalsmissingfile", {"2", "1", "missing.raw", "extra"}, sixbytes, "",
                 "ppmwrap: cannot open 'missing.raw': No such file or directory\n", 1},
    endtoendcase{"fourpositionalsdirectory", {"2", "1", ".", "extra"}, sixbytes, "",
                 "ppmwrap: cannot open '.': Is a directory\n", 1}),
    casename);

// The input from a named file, from "-" and from standard input.
INSTANTIATE_TEST_SUITE_P(inputs, conversion, testing::Values(
    endtoendcase{"namedfile", {"-bgr", "2", "1", "input.raw"}, sixbytes, ppm(2, 1, bytes({3, 2, 1, 6, 5, 4})), "", 0},
    endtoendcase{"dashisstandardinput", {"-bgr", "2", "1", "-"}, sixbytes, ppm(2, 1, bytes({3, 2, 1, 6, 5, 4})), "", 0},
    endtoendcase{"missingfile", {"2", "1", "x.raw"}, sixbytes, "", "ppmwrap: cannot open 'x.raw': No such file or directory\n", 1},
    endtoendcase{"missingfileunicodename", {"2", "1", "нет-файла.raw"}, sixbytes, "",
                 "ppmwrap: cannot open 'нет-файла.raw': No such file or directory\n", 1},
    endtoendcase{"shortnamedfile", {"2", "2", "input.raw"}, counting(7), ppm(2, 2, counting(6)), eoferror, 1}),
    casename);

// Arguments as scripts and typos produce them. Numbers read like atoi (the
// leading digits), but saturate at the int limits instead of wrapping.
INSTANTIATE_TEST_SUITE_P(awkwardarguments, conversion, testing::Values(
    endtoendcase{"emptywidth", {"", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"dashalone", {"-"}, sixbytes, "", usage, 1},
    endtoendcase{"doubledashalone", {"--"}, sixbytes, "", usage, 1},
    endtoendcase{"leadingspace", {" 2", "1"}, sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"plussign", {"+2", "+1"}, sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"hexadecimal", {"0x10", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"exponent", {"2e3", "1"}, sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"largestheight", {"1", "2147483647"}, sixbytes,
                 "P6\n1 2147483647\n255\n" + sixbytes, eoferror, 1},
    endtoendcase{"heightbeyondint", {"1", "2147483648"}, sixbytes,
                 "P6\n1 2147483647\n255\n" + sixbytes, eoferror, 1},
    endtoendcase{"heightfarbeyondint", {"1", "99999999999999999999"}, sixbytes,
                 "P6\n1 2147483647\n255\n" + sixbytes, eoferror, 1},
    endtoendcase{"hugenegativewidthisanoption", {"-99999999999999999999", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"skipfarbelowint", {"-h", "-99999999999999999999", "-ro", "-2147483649", "2", "1"}, sixbytes,
                 ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"rowskipbeyondint", {"-ro", "2147483648", "1", "1"}, sixbytes, ppm(1, 1, ""), eoferror, 1},
    endtoendcase{"nonasciidigit", {"\xef\xbc\x92", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"nonasciioption", {"-bgr\xc3\xa9", "2", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"nonasciibyte", {"-\xff", "2", "1"}, sixbytes, "", usage, 1},
    endtoendcase{"nonasciifilename", {"2", "1", "caf\xc3\xa9.raw"}, sixbytes, "",
                 "ppmwrap: cannot open 'caf\xc3\xa9.raw': No such file or directory\n", 1},
    endtoendcase{"directory", {"2", "1", "."}, sixbytes, "", "ppmwrap: cannot open '.': Is a directory\n", 1}),
    casename);

// Rows too big for the address space: the header is out (it comes first),
// then a clear message, never a crash.
TEST(conversionmemory, rowsthatcannotbeallocated)
{
    if (underwine())
        GTEST_SKIP() << "wine's address space is not limited here";
    for (const char *layout : {"-interpixel", "-interrow"}) {
        SCOPED_TRACE(layout);
        runresult result = run({layout, "2147483647", "2"}, sixbytes);
        EXPECT_EQ(result.out, "P6\n2147483647 2\n255\n");
        EXPECT_EQ(withoutsanitizernotes(result.err),
                  "ppmwrap: out of memory allocating a row of 2147483647 elements\n");
        EXPECT_EQ(result.status, 1);
    }
}

// Row-interleaved: the component rows {1, 2}, {3, 4} and {5, 6}.
INSTANTIATE_TEST_SUITE_P(interrow, conversion, testing::Values(
    endtoendcase{"rgbisdefault", {"-interrow", "2", "1"}, sixbytes, ppm(2, 1, bytes({1, 3, 5, 2, 4, 6})), "", 0},
    endtoendcase{"shortestform", {"-interr", "2", "1"}, sixbytes, ppm(2, 1, bytes({1, 3, 5, 2, 4, 6})), "", 0},
    endtoendcase{"interpixeloverrides", {"-interrow", "-interp", "2", "1"}, sixbytes, ppm(2, 1, sixbytes), "", 0},
    endtoendcase{"interrowoverrides", {"-interpixel", "-interr", "2", "1"}, sixbytes,
                 ppm(2, 1, bytes({1, 3, 5, 2, 4, 6})), "", 0},
    endtoendcase{"rowskipaftereachcomponentrow", {"-interrow", "-rowskip", "1", "2", "1"}, counting(10),
                 ppm(2, 1, bytes({1, 4, 7, 2, 5, 8})), "", 0},
    endtoendcase{"lastcomponentskipmissing", {"-interrow", "-rowskip", "1", "2", "1"}, counting(8),
                 ppm(2, 1, ""), eoferror, 1},
    endtoendcase{"headerandrowskips", {"-interrow", "-bgr", "-h", "1", "-ro", "2", "2", "2"}, counting(25, 0),
                 ppm(2, 2, bytes({9, 5, 1, 10, 6, 2, 21, 17, 13, 22, 18, 14})), "", 0},
    endtoendcase{"negativerowskip", {"-interrow", "-ro", "-1", "1", "2"}, sixbytes,
                 ppm(1, 2, bytes({1, 2, 3, 4, 5, 6})), "", 0}),
    casename);

// An input that ends anywhere in the second image row (in any of its three
// component rows or any of their skips) keeps only the first row.
TEST(conversionshortinput, interrowdropstherowunderway)
{
    const std::string firstrow = ppm(2, 2, bytes({1, 4, 7, 2, 5, 8}));
    for (int length = 9; length < 18; length++) {
        runresult result = run({"-interrow", "-rowskip", "1", "2", "2"}, counting(length));
        EXPECT_EQ(result.out, firstrow) << "input of " << length << " bytes";
        EXPECT_EQ(result.err, eoferror) << "input of " << length << " bytes";
        EXPECT_EQ(result.status, 1) << "input of " << length << " bytes";
    }
    runresult whole = run({"-interrow", "-rowskip", "1", "2", "2"}, counting(18));
    EXPECT_EQ(whole.out, ppm(2, 2, bytes({1, 4, 7, 2, 5, 8, 10, 13, 16, 11, 14, 17})));
    EXPECT_EQ(whole.status, 0);
}

// Bytes that a text-mode stream would rewrite (CR LF), end at (Ctrl-Z) or
// confuse with end of file (0xff) pass untouched, whichever way they come.
const std::string textbytes = bytes({0x0d, 0x0a, 0x1a, 0xff, 0x0d, 0x0a, 0x0a, 0x0d, 0x0a, 0x1a, 0x1a, 0xff,
                                     0x0d, 0x0d, 0x0a, 0xff, 0x1a, 0x0d, 0x0a, 0x0a, 0x0a, 0x00, 0x1a, 0x0d});
const std::string textbytesbgr = bytes({0x1a, 0x0a, 0x0d, 0x0a, 0x0d, 0xff, 0x0a, 0x0d, 0x0a, 0xff, 0x1a, 0x1a,
                                        0x0a, 0x0d, 0x0d, 0x0d, 0x1a, 0xff, 0x0a, 0x0a, 0x0a, 0x0d, 0x1a, 0x00});

INSTANTIATE_TEST_SUITE_P(binaryclean, conversion, testing::Values(
    endtoendcase{"standardinput", {"4", "2"}, textbytes, ppm(4, 2, textbytes), "", 0},
    endtoendcase{"namedfile", {"-bgr", "4", "2", "input.raw"}, textbytes, ppm(4, 2, textbytesbgr), "", 0},
    endtoendcase{"dash", {"-bgr", "4", "2", "-"}, textbytes, ppm(4, 2, textbytesbgr), "", 0},
    endtoendcase{"skippedbytes", {"-h", "3", "-ro", "2", "2", "2"}, bytes({0x1a, 0x0d, 0x0a}) + textbytes.substr(0, 16),
                 ppm(2, 2, textbytes.substr(0, 6) + textbytes.substr(8, 6)), "", 0},
    endtoendcase{"interrow", {"-interrow", "4", "2", "input.raw"}, textbytes,
                 ppm(4, 2, bytes({0x0d, 0x0d, 0x0a, 0x0a, 0x0a, 0x1a, 0x1a, 0x0a, 0x1a, 0xff, 0x0d, 0xff,
                                  0x0d, 0x1a, 0x0a, 0x0d, 0x0d, 0x00, 0x0a, 0x0a, 0x1a, 0xff, 0x0a, 0x0d})), "", 0}),
    casename);

// Rows, skips and inputs far larger than any stream buffer: a reader that
// works in blocks can lose or repeat bytes at their edges, or stop at the
// wrong one. Expected images are built here pixel by pixel.
TEST(conversionlarge, rowsandskipsbeyondthestreambuffers)
{
    const int width = 1000000;
    const std::string raw = noise(2 * 3 * static_cast<std::size_t>(width) + 1000);
    std::string bgr;  // both rows of raw, pixel-interleaved BGR, as RGB
    for (std::size_t at = 0; at < 2 * 3 * static_cast<std::size_t>(width); at += 3)
        bgr += {raw[at + 2], raw[at + 1], raw[at]};
    std::string brg;  // the first row of raw, row-interleaved BRG with 3-byte skips, as RGB
    for (std::size_t col = 0; col < static_cast<std::size_t>(width); col++)
        brg += {raw[(width + 3) + col], raw[2 * (width + 3) + col], raw[col]};
    const std::size_t rowbytes = 3 * static_cast<std::size_t>(width);

    struct largecase {
        const char *name;
        std::vector<std::string> args;
        std::string input;
        std::string out;
        bool complete;
    };
    const std::vector<largecase> cases = {
        {"widerows", {"-bgr", "1000000", "2"}, raw, ppm(width, 2, bgr), true},
        {"widerowsnamedfile", {"-bgr", "1000000", "2", "input.raw"}, raw, ppm(width, 2, bgr), true},
        {"shortinsidesecondwiderow", {"-bgr", "1000000", "2"}, raw.substr(0, rowbytes + 1234567),
         ppm(width, 2, bgr.substr(0, rowbytes)), false},
        {"widecomponentrows", {"-interrow", "-brg", "-ro", "3", "1000000", "1"}, raw.substr(0, rowbytes + 9),
         ppm(width, 1, brg), true},
        {"widecomponentrowslastskipshort", {"-interrow", "-brg", "-ro", "3", "1000000", "1"},
         raw.substr(0, rowbytes + 8), ppm(width, 1, ""), false},
        {"rowskipbeyondbuffer", {"-ro", "300000", "1", "2"}, raw.substr(0, 600006),
         ppm(1, 2, raw.substr(0, 3) + raw.substr(300003, 3)), true},
        {"rowskipbeyondbuffershort", {"-ro", "300000", "1", "2"}, raw.substr(0, 600005),
         ppm(1, 2, raw.substr(0, 3)), false},
        {"headerskipbeyondbuffer", {"-h", "400000", "2", "1"}, raw.substr(0, 400006),
         ppm(2, 1, raw.substr(400000, 6)), true},
        {"headerskipfarbeyondinput", {"-h", "2147483647", "2", "1"}, raw.substr(0, 10), ppm(2, 1, ""), false},
    };
    for (const largecase &c : cases) {
        SCOPED_TRACE(c.name);
        runresult result = run(c.args, c.input);
        // Compared whole but reported briefly: a failure should not print megabytes.
        EXPECT_TRUE(result.out == c.out) << "output of " << result.out.size() << " bytes, expected "
                                         << c.out.size();
        EXPECT_EQ(result.err, c.complete ? "" : eoferror);
        EXPECT_EQ(result.status, c.complete ? 0 : 1);
    }
}

// Every order in both layouts, at widths on both sides of each step in
// which rows are widened and packed, two rows with a one-byte row skip,
// against images built here byte by byte from the order's name.
TEST(conversionwidths, everyorderandlayout)
{
    const int widths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64};
    for (bool interrow : {false, true}) {
        for (const char *order : ordernames) {
            for (int width : widths) {
                SCOPED_TRACE(std::string(interrow ? "-interrow -" : "-") + order + " width " + std::to_string(width));
                const std::size_t w = static_cast<std::size_t>(width);
                const std::string raw = noise(2 * (3 * w + (interrow ? 3 : 1)));
                std::string samples;
                for (std::size_t row = 0; row < 2; row++) {
                    for (std::size_t col = 0; col < w; col++) {
                        for (char colour : {'r', 'g', 'b'}) {
                            std::size_t k = static_cast<std::size_t>(std::string(order).find(colour));
                            samples += interrow ? raw[row * 3 * (w + 1) + k * (w + 1) + col]
                                                : raw[row * (3 * w + 1) + 3 * col + k];
                        }
                    }
                }
                runresult result = run({interrow ? "-interrow" : "-interpixel", std::string("-") + order, "-ro", "1",
                                        std::to_string(width), "2"},
                                       raw);
                EXPECT_EQ(result.out, ppm(width, 2, samples));
                EXPECT_EQ(result.err, "");
                EXPECT_EQ(result.status, 0);
            }
        }
    }
}

// A name's control characters are escaped, so that its message stays one
// line, in the conversion's and the probe's alike. The system's reason
// differs: Windows calls such a name invalid.
TEST(conversionnames, controlcharactersareescapedinmessages)
{
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"2", "1", "two\nlines\x1b.raw"}, {"--probe", "two\nlines\x1b.raw"}}) {
        SCOPED_TRACE(args.front());
        runresult result = run(args, sixbytes);
        const std::string opening = "ppmwrap: cannot open 'two\\nlines\\x1b.raw': ";
        EXPECT_EQ(result.err.substr(0, opening.size()), opening);
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "one line only: " << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.status, 1);
    }
}

// A name in any script opens the very file it names, alone or inside a
// folder of such a name. Decoys stand where a name squeezed through a
// narrower character set would land ("Ω.raw" as "O.raw"), holding other
// bytes, so that opening one shows.
TEST(conversionnames, everynameopensthefileitnames)
{
    const std::string expected = ppm(2, 1, bytes({3, 2, 1, 6, 5, 4}));
    for (const std::string name : {"日本語", "Ω", "Привет", "café"}) {
        for (bool infolder : {false, true}) {
            const std::string path = (infolder ? name + "/" : "") + name + ".raw";
            SCOPED_TRACE(path);
            runresult result = run({"-bgr", "2", "1", path}, "", false, output::file, [&](const std::string &folder) {
                mkdir((folder + "/" + name).c_str(), 0700);
                mkdir((folder + "/O").c_str(), 0700);
                writefile(folder + "/" + path, sixbytes);
                writefile(folder + "/O.raw", "decoy!");
                writefile(folder + "/O/O.raw", "decoy!");
                writefile(folder + "/cafe.raw", "decoy!");
            });
            EXPECT_EQ(result.out, expected);
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.status, 0);
        }
    }
}

// A FIFO as the third positional is opened, and so waits for its writer,
// before a fourth positional is rejected. The writer here finishes only
// once the converter has opened the FIFO for reading.
TEST(conversionfile, fifoisopenedbeforesurplusargument)
{
    if (underwine())
        GTEST_SKIP() << "a Windows program does not open a FIFO as Linux does";
    pid_t writer = -1;
    runresult result = run({"2", "1", "fifo", "extra"}, "", false, output::file, [&](const std::string &folder) {
        const std::string fifo = folder + "/fifo";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        writer = fork();
        if (writer == 0) {
            int end = open(fifo.c_str(), O_WRONLY);  // blocks until a reader opens it
            _exit(end >= 0 ? 0 : 1);
        }
    });
    ASSERT_GT(writer, 0);
    int waited = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (waitpid(writer, &waited, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    bool writerdone = waitpid(writer, &waited, WNOHANG) != 0;
    if (!writerdone) {
        kill(writer, SIGKILL);
        waitpid(writer, &waited, 0);
    }
    EXPECT_TRUE(writerdone) << "the FIFO was never opened for reading";
    EXPECT_FALSE(result.hung);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, usage);
    EXPECT_EQ(result.status, 1);
}

// An input past 2 GiB opens and reads like any other, on 32-bit builds too,
// whose plain fopen refuses a file that large. The file is sparse, so it
// takes no room on disk.
TEST(conversionfile, inputpast2gib)
{
    if (underqemu())
        GTEST_SKIP() << "qemu-user opens every file through the host's 64-bit calls, so a 32-bit open's "
                        "2 GiB limit cannot show; CI checks that the 32-bit build imports fopen64 instead";
    runresult result = run({"2", "1", "large.raw"}, "", false, output::file, [](const std::string &folder) {
        const std::string path = folder + "/large.raw";
        writefile(path, sixbytes);
        ASSERT_EQ(truncate(path.c_str(), off_t(3) << 30), 0);
    });
    EXPECT_EQ(result.out, ppm(2, 1, sixbytes));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
}

TEST(conversionfile, namedfileisreadnotstandardinput)
{
    runresult result = run({"2", "1", "input.raw"}, sixbytes, false);
    EXPECT_EQ(result.out, ppm(2, 1, sixbytes));
    EXPECT_EQ(result.status, 0);
}


// "--help" and "--version" as the first argument print to standard output
// and succeed, whatever follows; a failed write of either still fails.
TEST(conversionhelp, helpandversionasthefirstargument)
{
    runresult help = run({"--help", "2", "1"}, sixbytes);
    EXPECT_EQ(help.out.rfind(usage, 0), 0u) << help.out;
    // The words in their order, whatever the spacing and the line breaks.
    std::string words;
    std::istringstream text(help.out);
    for (std::string word; text >> word;)
        words += word + " ";
    for (const char *mention : {"-headerskip N [-h]", "-rowskip N [-ro]", "-rgb [-rg]", "-rbg [-rb]", "-grb [-gr]",
                                "-gbr [-gb]", "-brg [-br]", "-bgr [-bg]", "-interpixel [-interp]",
                                "-interrow [-interr]", "headerskip + height x (3 x width + rowskip)",
                                "headerskip + height x 3 x (width + rowskip)", "EOF / read error", "man ppmwrap",
                                "ppmwrap --probe [--sheet] FILE"})
        EXPECT_NE(words.find(std::string(mention) + " "), std::string::npos) << mention;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.status, 0);

    runresult version = run({"--version"}, "");
    EXPECT_EQ(version.out, "ppmwrap " PPMWRAP_VERSION "\n");
    EXPECT_EQ(version.err, "");
    EXPECT_EQ(version.status, 0);

    for (const char *word : {"--help", "--version"}) {
        runresult full = run({word}, "", true, output::devfull);
        EXPECT_EQ(full.err, "ppmwrap: write error: No space left on device\n") << word;
        EXPECT_EQ(full.status, 1) << word;
    }
}

// Output that cannot be written never ends with status 0.
TEST(conversionoutput, failedwritesendwithfailure)
{
    runresult full = run({"2", "1"}, sixbytes, true, output::devfull);
    EXPECT_EQ(full.err, "ppmwrap: write error: No space left on device\n");
    EXPECT_EQ(full.status, 1);
    runresult fullandshort = run({"2", "2"}, sixbytes, true, output::devfull);
    EXPECT_EQ(fullandshort.status, 1);
    runresult closed = run({"2", "1"}, sixbytes, true, output::closed);
    EXPECT_EQ(closed.err, "ppmwrap: write error: Bad file descriptor\n");
    EXPECT_EQ(closed.status, 1);
}

// A reader that has gone ends the run at once, not after terabytes of
// input: by SIGPIPE, or, where that is ignored, by the failed write.
TEST(conversionoutput, brokenpipeendspromptly)
{
    const std::vector<std::string> endless = {"1000", "2147483647", "/dev/zero"};
    runresult bysignal = run(endless, "", false, output::brokenpipe);
    EXPECT_FALSE(bysignal.hung);
    runresult bywrite = run(endless, "", false, output::brokenpipeignoringsigpipe);
    EXPECT_FALSE(bywrite.hung);
    EXPECT_EQ(bywrite.status, 1);
    if (underwine()) {  // Windows has no SIGPIPE: both are failed writes
        EXPECT_EQ(bysignal.status, 1);
        return;
    }
    EXPECT_EQ(bysignal.signal, SIGPIPE);
    EXPECT_EQ(bywrite.err, "ppmwrap: write error: Broken pipe\n");
}

}  // namespace
