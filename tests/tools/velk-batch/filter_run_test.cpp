// velk-batch run highpass, lowpass and order: the filters the FILTER menu
// runs, from the command line; the 3 x 3 order statistics inside the border
// held to ImageMagick's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program_state.h"
#include "commands/filter/filter_commands.h"
#include "grey_image.h"
#include "store/store.h"
#include "store/window_table.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;
// The order statistics test writes these sizes out as 1100 and 30 in its velk-batch and convert
// command lines, so a change here has to be made there as well.
constexpr int W = 1100, H = 30;   // lines wider than 1024 bytes

Bytes noise(size_t n, uint32_t seed) { return noiseBytes(n, seed); }

// Two routes to the same filter meet here: batch() starts the tool as a process of its own, while
// filtered() calls the record functions inside the test process. They share nothing but the files
// in dir, so the test process needs program state of its own, opened before each test and closed
// after it.
struct FilterRunTest : testing::Test {
    std::string dir, err;
    void SetUp() override {
        dir = makeTestDirectory("filter-run");
        // filtered() puts its image into a window slot, so this has to succeed first. A fatal
        // failure in SetUp makes gtest skip the test body, though TearDown still runs.
        ASSERT_EQ(openProgramState(STORE_BASE + 16 * 1024 * 1024), 0);
    }
    void TearDown() override { closeProgramState(); }
    std::string at(const std::string& leaf) { return dir + "/" + leaf; }
    // Runs inside dir so that the arguments can use bare file names. err is replaced on each call
    // and has to be read before the next one.
    int batch(const std::string& arguments) {
        const int status = runCommand("cd " + dir + " && " VELK_BATCH_PATH " " + arguments + " 2>stderr.txt");
        err = readText(at("stderr.txt"));
        return status;
    }
    // The record-level filter, as the menu command runs it, on two bands.
    Bytes filtered(const Bytes& s, int (*run)(ImageWindow*, int32_t, int32_t), int32_t a, int32_t b) {
        // The filter works on the window record in place: the samples go into a slot, the filter
        // changes them, and they are read back before the slot is closed. Closing it at the end
        // keeps the cases of a loop from piling up open windows. The check is an EXPECT because
        // gtest's ASSERT macros return without a value and cannot be used in a function that
        // returns Bytes.
        const int32_t slot = putGreyImage(W, H, 2, s);
        EXPECT_EQ(run(&windowRecord[slot], a, b), 0);
        const Bytes out = imageSamples(slot);
        closeWindowSlot(slot);
        return out;
    }
};

// lowPassRecord takes one choice where the other two filters take two. This drops the second, so
// that all three fit the one function pointer type in the case table.
int lowPass(ImageWindow* image, int32_t box, int32_t) { return lowPassRecord(image, box); }

}  // namespace

TEST_F(FilterRunTest, EachOptionGivesTheMenusFilter) {
    struct Case {
        std::string options;
        int (*run)(ImageWindow*, int32_t, int32_t);
        int32_t a, b;
    };
    // a and b are the choices as numbers, in the order the record function takes them: kernel then
    // output for highpass, shape alone for lowpass, statistic then shape for order. An option left
    // out has to act as choice 0, so "highpass --output=orientation" is checked against 0, 3.
    const Case cases[] = {
        {"highpass", highPassRecord, 0, 0},
        {"highpass --kernel prewitt --output horizontal", highPassRecord, 1, 1},
        {"highpass --kernel simple --output vertical", highPassRecord, 2, 2},
        {"highpass --output=orientation", highPassRecord, 0, 3},
        {"lowpass", lowPass, 0, 0},
        {"lowpass --shape 3x3", lowPass, 1, 0},
        {"lowpass --shape 3x1", lowPass, 2, 0},
        {"lowpass --shape 1x3", lowPass, 3, 0},
        {"order", orderStatisticsRecord, 0, 0},
        {"order --stat max --shape 3x1", orderStatisticsRecord, 1, 1},
        {"order --stat min --shape 1x3", orderStatisticsRecord, 2, 2},
    };
    const Bytes s = noise(size_t{W} * H * 2, 3);
    writeFile(at("in.img"), s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(batch("run " + c.options + " in.img out.img --raw 0," + std::to_string(W) + "," + std::to_string(H) + ",2"), 0) << err;
        EXPECT_TRUE(readFile(at("out.img")) == filtered(s, c.run, c.a, c.b));
    }
}

TEST_F(FilterRunTest, SquareOrderStatisticsInsideTheBorderAreImageMagicks) {
    const Bytes s = noise(size_t{W} * H, 4);
    writeFile(at("in.img"), s);
    // Each pair is the word --stat takes and the name ImageMagick's -statistic takes for the same
    // thing. No --shape is given to velk-batch, so its default shape is what gets compared with
    // the 3x3 window.
    const char* stats[][2] = {{"median", "Median"}, {"max", "Maximum"}, {"min", "Minimum"}};
    for (const auto& st : stats) {
        SCOPED_TRACE(st[0]);
        ASSERT_EQ(batch(std::string("run order --stat ") + st[0] + " in.img ours.img --raw 0,1100,30,1"), 0) << err;
        ASSERT_EQ(runCommand("cd " + dir + " && convert -size 1100x30 -depth 8 gray:in.img -statistic " + st[1] +
                             " 3x3 -depth 8 gray:theirs.img 2>/dev/null"), 0);
        const Bytes ours = readFile(at("ours.img")), theirs = readFile(at("theirs.img"));
        ASSERT_EQ(ours.size(), theirs.size());
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const size_t i = static_cast<size_t>(y) * W + x;
                // On the outermost ring the 3 x 3 window reaches past the image. ImageMagick makes
                // up pixels there, whereas velk-batch has to leave the input sample as it was, so
                // the ring is compared with s and the rest with ImageMagick's output.
                const bool border = x == 0 || y == 0 || x == W - 1 || y == H - 1;
                ASSERT_EQ(ours[i], border ? s[i] : theirs[i]) << x << ", " << y;
            }
    }
}

TEST_F(FilterRunTest, BadChoicesAreUsageErrors) {
    writeFile(at("in.img"), noise(200 * 100, 5));
    const char* cases[][2] = {
        {"run highpass --kernel laplace in.img out.img", "velk-batch: bad value laplace"},
        {"run highpass --shape 3x3 in.img out.img", "velk-batch: --shape is not an option of that command"},
        {"run lowpass --shape 5x5 in.img out.img", "velk-batch: bad value 5x5"},
        {"run lowpass --stat max in.img out.img", "velk-batch: --stat is not an option of that command"},
        {"run order --shape 2x2 in.img out.img", "velk-batch: order has no shape 2x2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(batch(std::string("--raw 0,200,100,1 ") + c[0]), 2);
        // Only the first line is compared, so whatever follows the message on stderr is free to
        // change.
        EXPECT_EQ(err.substr(0, err.find('\n')), c[1]);
        EXPECT_FALSE(readFile(at("out.img")).size() > 0);
    }
}
