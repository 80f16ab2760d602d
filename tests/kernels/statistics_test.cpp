// The statistics figures of band 0 and the statistics image.
#include <string>

#include "kernel_fixture.h"
#include "kernels/plot_image.h"
#include "kernels/statistics.h"

namespace {

// Joins the name and the value of one figure with a single blank, so a comparison checks the label
// and the number format together.
std::string figure(const StatisticsFigures& f, int index) {
    StatisticsFigureText t;
    statisticsFigureText(&f, index, &t);
    return std::string(t.name) + " " + t.value;
}

// Indices of the figures after 0 to 2, which are the pixels per line, the lines per band and the
// bands.
constexpr int MAX = 3, MIN = 4, AVERAGE = 5, DEVIATION = 6;

}  // namespace

class StatisticsTest : public KernelTest {
protected:
    // The statistics image of f in a slot of its own.
    int32_t plotOf(const StatisticsFigures& f) {
        int32_t slot = 0;
        EXPECT_EQ(findFreeWindowSlot(&slot), 0);
        EXPECT_EQ(makePlotImage(&record(slot), STATISTICS_WIDTH, STATISTICS_LINES, "statistics"), 0);
        windowKind[slot] = KIND_IMAGE;
        drawStatistics(&f, &record(slot));
        return slot;
    }
    // The lines from..to of column x that are ink, each followed by a blank.
    std::string inkOf(int32_t slot, int32_t x, int32_t from, int32_t to) {
        const Bytes s = samples(slot);
        std::string out;
        // Each line number keeps a trailing blank, so an expected list ends in one too, and a
        // column without ink gives an empty string.
        for (int32_t y = from; y <= to; y++)
            if (s[static_cast<size_t>(y) * STATISTICS_WIDTH + x] == PLOT_INK) out += std::to_string(y) + " ";
        return out;
    }
};

TEST_F(StatisticsTest, FiguresOfSmallImagesReadAsTheWindowPrintsThem) {
    struct Case {
        int32_t width, lines, bands;
        Bytes band0;
        const char *max, *min, *average, *deviation;
    };
    Bytes half(64 * 10, 0);
    // 320 samples are 0 and 320 are 255. The average is 127.5 and every sample lies 127.5 away
    // from it, so the deviation equals the average.
    for (size_t i = half.size() / 2; i < half.size(); i++) half[i] = 255;
    // For 1, 2, 3, 4 the squared distances from 2.5 sum to 5. Divided by the count 4 that is 1.25,
    // whose root is 1.11803; dividing by 3 would give 1.29099.
    const Case cases[] = {
        {1, 1, 1, Bytes{7}, "max 7", "min 7", "average 7.00000", "std_dev 0.00000"},
        {64, 10, 1, half, "max 255", "min 0", "average 127.50000", "std_dev 127.50000"},
        {4, 1, 1, Bytes{1, 2, 3, 4}, "max 4", "min 1", "average 2.50000", "std_dev 1.11803"},
    };
    for (const Case& c : cases) {
        StatisticsFigures f;
        ASSERT_EQ(measureStatistics(&record(image(c.width, c.lines, c.bands, c.band0)), &f), 0);
        EXPECT_EQ(figure(f, MAX), c.max);
        EXPECT_EQ(figure(f, MIN), c.min);
        EXPECT_EQ(figure(f, AVERAGE), c.average);
        EXPECT_EQ(figure(f, DEVIATION), c.deviation);
    }
}

TEST_F(StatisticsTest, AThreeBandImageIsMeasuredOnBandZeroAndReportsItsBands) {
    // Bands 1 and 2 hold 200, so a single sample read from them would raise the maximum above 10.
    const Bytes s = makeSamples(30, 20, 3, [](int32_t, int32_t, int32_t b) { return b == 0 ? 10 : 200; });
    StatisticsFigures f;
    ASSERT_EQ(measureStatistics(&record(image(30, 20, 3, s)), &f), 0);
    EXPECT_EQ(figure(f, 0), "pixels_per_line 30");
    EXPECT_EQ(figure(f, 1), "lines_per_band 20");
    EXPECT_EQ(figure(f, 2), "bands 3");
    EXPECT_EQ(figure(f, MAX), "max 10");
    EXPECT_EQ(figure(f, AVERAGE), "average 10.00000");
}

TEST_F(StatisticsTest, LargeCountsKeepExactSquares) {
    // 255^2 x 40000 and 200^2 x 40000 are past 2^31: a 32-bit product would
    // wrap and give a wrong deviation.
    const Bytes s = makeSamples(400, 200, 1, [](int32_t x, int32_t, int32_t) { return x < 200 ? 255 : 200; });
    StatisticsFigures f;
    ASSERT_EQ(measureStatistics(&record(image(400, 200, 1, s)), &f), 0);
    EXPECT_EQ(f.counts[255], 40000);
    EXPECT_EQ(figure(f, AVERAGE), "average 227.50000");
    EXPECT_EQ(figure(f, DEVIATION), "std_dev 27.50000");
}

TEST_F(StatisticsTest, ARecordWithoutABandZeroIsRefused) {
    ImageWindow none{};
    StatisticsFigures f;
    EXPECT_EQ(measureStatistics(&none, &f), 1);
}

TEST_F(StatisticsTest, BarsAxesAndTicksStandWhereTheScaleSays) {
    // 7 is the largest count: full height. 9 has under maxCount / 250: the base
    // line only. 8 has half: 125 high.
    Bytes s(1000 + 500 + 3, 7);
    // With 1000 as the largest count, 500 scales to 500 * 250 / 1000 = 125 lines, while the 3
    // samples of 9 stay below the 4 that one line stands for.
    for (size_t i = 1000; i < 1500; i++) s[i] = 8;
    for (size_t i = 1500; i < s.size(); i++) s[i] = 9;
    StatisticsFigures f;
    ASSERT_EQ(measureStatistics(&record(image(static_cast<int32_t>(s.size()), 1, 1, s)), &f), 0);
    const int32_t plot = plotOf(f);
    std::string full, halfHeight;
    for (int32_t y = 10; y <= 260; y++) full += std::to_string(y) + " ";
    for (int32_t y = 135; y <= 260; y++) halfHeight += std::to_string(y) + " ";
    EXPECT_EQ(inkOf(plot, 27, 0, 269), full);
    EXPECT_EQ(inkOf(plot, 28, 0, 269), halfHeight);
    EXPECT_EQ(inkOf(plot, 29, 0, 269), "260 ");
    EXPECT_EQ(inkOf(plot, 275, 0, 269), "260 ");   // base line to x = 275
    EXPECT_EQ(inkOf(plot, 276, 0, 269), "");
    EXPECT_EQ(inkOf(plot, 148, 270, 279), "270 271 272 273 274 ");   // the tick at 128
    std::string axis;
    for (int32_t y = 10; y <= 270; y++) axis += std::to_string(y) + " ";
    EXPECT_EQ(inkOf(plot, 10, 0, 275), axis);
    // The three ticks mark the full count, half of it and zero, on the same lines where the bars
    // above end and begin.
    EXPECT_EQ(inkOf(plot, 6, 0, 299), "10 135 260 ");   // count ticks, 4 left of the axis
    const Bytes out = samples(plot);
    EXPECT_EQ(out[270 * STATISTICS_WIDTH + 274], PLOT_INK);
    EXPECT_EQ(out[270 * STATISTICS_WIDTH + 276], PLOT_PAPER);
}
