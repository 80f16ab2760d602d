// velk-batch run: the ENHANCE commands from the command line, the geometric
// ones held to ImageMagick's, their messages, usage errors and the bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The cast comes first so that the whole product is worked out in size_t and not in int.
Bytes noiseSamples(int width, int lines, int bands, uint32_t seed) { return noiseBytes(static_cast<size_t>(width) * lines * bands, seed); }

// out and err belong to the latest batch() call. info() makes such a call itself, so anything
// wanted from an earlier run has to be read before info() is used.
struct RunTest : testing::Test {
    std::string dir, out, err;
    void SetUp() override { dir = makeTestDirectory("run"); }
    std::string at(const std::string& leaf) { return dir + "/" + leaf; }
    int batch(const std::string& arguments) {
        const int status = runCommand("cd " + dir + " && " VELK_BATCH_PATH " " + arguments + " >stdout.txt 2>stderr.txt");
        out = readText(at("stdout.txt"));
        err = readText(at("stderr.txt"));
        return status;
    }
    // For outside tools: it runs in the same directory as batch() but throws stderr away and
    // leaves out and err alone.
    int shell(const std::string& command) { return runCommand("cd " + dir + " && " + command + " 2>/dev/null"); }
    // "W x H" from info's "FILE: FORMAT W x H, ..." line.
    std::string info(const std::string& file) {
        // From "out.jpg: JPEG 50 x 30, 3 bands" the search skips past ": ", then past the space
        // after the format, and cuts at the first comma, giving "50 x 30". A comma in the file
        // name would break this. If info prints nothing, the failed search plus one wraps round to
        // 0 and the result is an empty string, so the caller's comparison fails.
        batch("info " + file);
        const size_t start = out.find(' ', out.find(": ") + 2) + 1;
        return out.substr(start, out.find(',') - start);
    }
};

}  // namespace

TEST_F(RunTest, TheTransformsAreImageMagicksOwn) {
    struct Case {
        const char* mode;
        const char* magick;
    };
    // ImageMagick turns clockwise for positive angles, so rotate90 is a quarter turn
    // counter-clockwise. The two sides of the image differ, which keeps a mix-up of width and
    // height from going unnoticed.
    const Case cases[] = {{"rotate90", "-rotate -90"}, {"hflip", "-flop"}, {"vflip", "-flip"}, {"transpose", "-transpose"}};
    writeFile(at("in.img"), noiseSamples(173, 91, 1, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(batch(std::string("run rotate --mode ") + c.mode + " in.img ours.img --raw 0,173,91,1"), 0) << err;
        ASSERT_EQ(shell(std::string("convert -size 173x91 -depth 8 gray:in.img ") + c.magick + " -depth 8 gray:theirs.img"), 0);
        EXPECT_TRUE(readFile(at("ours.img")) == readFile(at("theirs.img")));
        // stderr is a file here and not a terminal, so no progress bar may be written to it.
        EXPECT_EQ(err, "");
    }
}

TEST_F(RunTest, EveryBandIsTurnedAndTheFormatKeepsThem) {
    // Three bands of 60 x 40 through TIFF: each band is turned alike.
    const Bytes s = noiseSamples(60, 40, 3, 2);
    writeFile(at("in.img"), s);
    ASSERT_EQ(batch("convert in.img in.tif --raw 0,60,40,3"), 0) << err;
    ASSERT_EQ(batch("run rotate in.tif turned.img --mode transpose"), 0) << err;
    // The turned bands are 40 wide and 60 high, and the sample at (x, y) comes from column y of
    // line x in the source. For b = 1, y = 2, x = 3 that is index (40 + 3) * 60 + 2 = 2582, which
    // lands at 2400 + 2 * 40 + 3 = 2483 in the output.
    Bytes want;
    for (int b = 0; b < 3; b++)
        for (int y = 0; y < 60; y++)
            for (int x = 0; x < 40; x++) want.push_back(s[(static_cast<size_t>(b) * 40 + x) * 60 + y]);
    EXPECT_TRUE(readFile(at("turned.img")) == want);
}

TEST_F(RunTest, ScaleSizesComeFromTheTypedFactors) {
    writeFile(at("in.img"), noiseSamples(500, 400, 1, 3));
    struct Case {
        std::string options;
        const char* size;
    };
    // The two factors are not treated alike. --h alone sets both, so 0.9 turns 500 x 400 into 450
    // x 360, while --v alone changes only the height: 0.3 gives 500 x 120.
    const Case cases[] = {
        {"--h 0.9", "450 x 360"},
        {"--h=2 --v=.5 --method bilinear", "1000 x 200"},
        {"--v 0.3", "500 x 120"},   // --h stays 1.0
        {"", "500 x 400"},          // both 1.000: the image as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // The output is a VELK file because info has to read the size back from it without being
        // told, which a raw file would not allow.
        ASSERT_EQ(batch("run scale in.img out.vlk --raw 0,500,400,1 " + c.options), 0) << err;
        EXPECT_EQ(info("out.vlk"), c.size);
    }
    // The size alone would not show whether samples were altered, so the run without factors is
    // repeated to a raw file and compared byte by byte.
    ASSERT_EQ(batch("run scale in.img same.img --raw 0,500,400,1"), 0) << err;
    EXPECT_TRUE(readFile(at("same.img")) == readFile(at("in.img")));
}

TEST_F(RunTest, TheCommandsMessagesFailWithoutWritingOut) {
    writeFile(at("in.img"), noiseSamples(400, 100, 1, 4));
    // Stands for an output file from earlier. A refused run must leave its three bytes as they
    // are, so the output may not be opened for writing before the command has succeeded.
    writeFile(at("kept.vlk"), Bytes{'o', 'l', 'd'});
    struct Case {
        const char* options;
        const char* said;
    };
    // The sizes asked for are 1040 x 260, 80 x 20 and 400 x 47. In the last one the width is
    // unchanged, so a single side that is too small is enough for a refusal.
    const Case cases[] = {
        {"--h 2.6", "ERROR... image size too large.\nvelk-batch: in.img\n"},
        {"--h 0.2", "ERROR... image size too small.\nvelk-batch: in.img\n"},
        {"--h 1 --v .47", "ERROR... image size too small.\nvelk-batch: in.img\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        EXPECT_EQ(batch(std::string("run scale in.img kept.vlk --raw 0,400,100,1 ") + c.options), 1);
        EXPECT_EQ(err, c.said);
        EXPECT_TRUE(readFile(at("kept.vlk")) == (Bytes{'o', 'l', 'd'}));
    }
}

TEST_F(RunTest, UsageErrorsExitTwo) {
    writeFile(at("in.img"), noiseSamples(200, 100, 1, 5));
    struct Case {
        const char* arguments;
        const char* said;
    };
    // An option can be turned down in three ways, each with its own message: not known at all
    // (--size), known but belonging to another run command (--mode with equalize), or belonging to
    // run but given to convert (--h).
    const Case cases[] = {
        {"run sharpen in.img out.img", "velk-batch: unknown command sharpen"},
        {"run rotate in.img out.img", "velk-batch: rotate wants --mode"},
        {"run rotate --mode spin in.img out.img", "velk-batch: bad value spin"},
        {"run scale --method cubic in.img out.img", "velk-batch: bad value cubic"},
        {"run scale --h 1.2345 in.img out.img", "velk-batch: bad value 1.2345"},
        {"run scale --h 2x in.img out.img", "velk-batch: bad value 2x"},
        {"run scale --h", "velk-batch: missing value after --h"},
        {"run equalize --mode hflip in.img out.img", "velk-batch: --mode is not an option of that command"},
        {"run stretch --size 3 in.img out.img", "velk-batch: unknown option --size"},
        {"run stretch in.img", "velk-batch: run takes COMMAND, IN and OUT, or IN... with --out-dir DIR"},
        {"convert in.img out.img --h 2", "velk-batch: options of run given to convert"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // --raw goes in front so that "run scale --h" really ends at --h. Appended after it, --raw
        // would stand where the missing value is looked for.
        EXPECT_EQ(batch(std::string("--raw 0,200,100,1 ") + c.arguments), 2);
        EXPECT_EQ(err.substr(0, err.find('\n')), c.said);
        EXPECT_FALSE(readFile(at("out.img")).size() > 0);
    }
}

TEST_F(RunTest, StretchAndEqualizeChangeBandZero) {
    Bytes s = noiseSamples(300, 200, 2, 6);
    // Squeezes the noise into 100 to 149, so that reaching 0 or 255 can only be the command's
    // doing.
    for (uint8_t& v : s) v = static_cast<uint8_t>(100 + v % 50);
    writeFile(at("in.img"), s);
    for (const char* command : {"stretch", "equalize"}) {
        SCOPED_TRACE(command);
        ASSERT_EQ(batch(std::string("run ") + command + " in.img out.img --raw 0,300,200,2"), 0) << err;
        const Bytes o = readFile(at("out.img"));
        ASSERT_EQ(o.size(), s.size());
        // Only stretch has to bring the darkest sample down to 0; for equalize just the bright end
        // is checked. Band 0 is the first 300 * 200 = 60000 samples, and band 1 starts right after
        // them.
        if (command[0] == 's') {
            EXPECT_EQ(*std::min_element(o.begin(), o.begin() + 60000), 0);
        }
        EXPECT_EQ(*std::max_element(o.begin(), o.begin() + 60000), 255);
        EXPECT_TRUE(std::equal(s.begin() + 60000, s.end(), o.begin() + 60000)) << "band 1 as it was";
    }
}

TEST_F(RunTest, AProgressBarOnATerminal) {
    writeFile(at("in.img"), noiseSamples(600, 500, 1, 7));
    // script gives the run a terminal; its typescript holds what reached it.
    ASSERT_EQ(shell("script -qec '" VELK_BATCH_PATH " run rotate --mode rotate90 in.img out.img --raw 0,600,500,1' "
                    "typescript.txt >/dev/null"),
              0);
    // The -e given to script passes on the exit status of velk-batch, so the check above covers
    // the run itself and not just script.
    const std::string shown = readText(at("typescript.txt"));
    // The quarter turn is made of a horizontal flip and a transpose, and the bar has to name both
    // steps. Flipping the line A B gives B A, and transposing that puts B above A, which is A B
    // turned counter-clockwise.
    EXPECT_NE(shown.find("Horizontal flip"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Transpose"), std::string::npos) << shown;
    EXPECT_NE(shown.find("100%"), std::string::npos) << shown;
    // Turning swaps the sides to 500 x 600 but keeps the number of samples, so this shows that the
    // output was written in full, not that it was turned correctly.
    EXPECT_EQ(readFile(at("out.img")).size(), size_t{600 * 500});
}
