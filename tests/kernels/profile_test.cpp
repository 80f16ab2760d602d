// The traced line's points and the profile plot.
#include <string>

#include "kernel_fixture.h"
#include "kernels/plot_image.h"
#include "kernels/profile.h"

namespace {

struct Point {
    int32_t x, y;
};

}  // namespace

TEST_F(KernelTest, TracedLinesHaveTheirPointsInDrawingOrder) {
    struct Case {
        int32_t x0, y0, x1, y1, count;
        Point first, second, last;
    };
    // The count is the longer of the two distances plus one: 3 across and 10 down give 11 points,
    // and a line that ends where it starts gives 1.
    const Case cases[] = {
        {100, 100, 103, 110, 11, {100, 100}, {101, 101}, {103, 110}},   // steep: runs join the columns
        {600, 200, 0, 200, 601, {600, 200}, {599, 200}, {0, 200}},      // right to left
        {50, 60, 50, 60, 1, {50, 60}, {50, 60}, {50, 60}},
        {5, 9, 5, 3, 7, {5, 9}, {5, 8}, {5, 3}},                        // vertical, upwards
        {10, 10, 0, 13, 11, {10, 10}, {9, 10}, {0, 13}},                // shallow: one point a column
        {0, 0, 639, 479, 640, {0, 0}, {1, 0}, {639, 479}},
    };
    // Shared by all the cases, so points of a longer line may remain past the count; the checks
    // stay below it.
    static ProfileLine line;
    for (const Case& c : cases) {
        traceLinePoints(c.x0, c.y0, c.x1, c.y1, &line);
        ASSERT_EQ(line.count, c.count) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
        EXPECT_EQ(line.x[0], c.first.x);
        EXPECT_EQ(line.y[0], c.first.y);
        // A single point has no second one, and its case repeats the first instead.
        const int32_t second = c.count > 1 ? 1 : 0;
        EXPECT_EQ(line.x[second], c.second.x);
        EXPECT_EQ(line.y[second], c.second.y);
        EXPECT_EQ(line.x[c.count - 1], c.last.x);
        EXPECT_EQ(line.y[c.count - 1], c.last.y);
        // With the count checked above, steps of at most one also mean that the longer direction
        // advances at every point, so no point is repeated.
        for (int32_t i = 1; i < c.count; i++) {   // 8-connected, no gaps
            EXPECT_LE(std::abs(line.x[i] - line.x[i - 1]), 1);
            EXPECT_LE(std::abs(line.y[i] - line.y[i - 1]), 1);
        }
    }
}

TEST_F(KernelTest, ProfileWidthIsNPlus60AtLeast96) {
    EXPECT_EQ(profileWidth(1), 96);
    EXPECT_EQ(profileWidth(11), 96);
    // 36 is the last count held at the minimum, as 36 + 60 = 96; 37 is the first to widen the
    // plot.
    EXPECT_EQ(profileWidth(36), 96);
    EXPECT_EQ(profileWidth(37), 97);
    EXPECT_EQ(profileWidth(601), 661);
}

TEST_F(KernelTest, ProfileBarsRunFromTheBaseUpToTheirValue) {
    static ProfileLine line;
    traceLinePoints(0, 0, 3, 0, &line);
    const uint8_t values[] = {255, 0, 128, 1};
    // Tracing is used here for the four positions; the values are set by hand, so no source image
    // is needed.
    for (int32_t i = 0; i < 4; i++) line.value[i] = values[i];
    int32_t slot = 0;
    ASSERT_EQ(findFreeWindowSlot(&slot), 0);
    ASSERT_EQ(makePlotImage(&record(slot), profileWidth(4), PROFILE_LINES, "profile"), 0);
    windowKind[slot] = KIND_IMAGE;
    drawProfile(&line, &record(slot));
    const Bytes s = samples(slot);
    const auto ink = [&](int32_t x) {
        std::string out;
        for (int32_t y = 0; y < 285; y++)
            if (s[static_cast<size_t>(y) * 96 + x] == PLOT_INK) out += std::to_string(y) + " ";
        return out;
    };
    const auto run = [](int32_t from, int32_t to) {
        std::string out;
        for (int32_t y = from; y <= to; y++) out += std::to_string(y) + " ";
        return out;
    };
    EXPECT_EQ(ink(45), run(20, 275));
    EXPECT_EQ(ink(46), "275 ");
    EXPECT_EQ(ink(47), run(147, 275));
    EXPECT_EQ(ink(48), run(274, 275));
    EXPECT_EQ(ink(35), run(20, 284));   // the value axis
    for (int32_t x : {45, 49})          // ticks under the first sample and one past the last
        for (int32_t y = 285; y < 290; y++) EXPECT_EQ(s[static_cast<size_t>(y) * 96 + x], PLOT_INK) << x << "," << y;
    EXPECT_EQ(s[285 * 96 + 48], PLOT_INK);   // the sample axis ends at 44 + n
    EXPECT_EQ(s[285 * 96 + 49], PLOT_INK);   // (its tick)
    // One line below the axis there is paper again, so column 48 has no tick.
    EXPECT_EQ(s[286 * 96 + 48], PLOT_PAPER);
}
