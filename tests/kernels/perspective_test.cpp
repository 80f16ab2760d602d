// The perspective plot: its projection, the reach of a selection, and the
// surfaces drawn with hidden lines removed.
#include "kernel_fixture.h"
#include "kernels/perspective.h"
#include "kernels/plot_image.h"

class PerspectiveTest : public KernelTest {
protected:
    int32_t plotOf(int32_t width, int32_t height, uint8_t (*value)(int32_t r, int32_t c)) {
        static PerspectiveSamples s;
        s.width = width;
        s.height = height;
        for (int32_t r = 0; r < height; r++)
            for (int32_t c = 0; c < width; c++) s.value[r][c] = value(r, c);
        int32_t slot = 0;
        EXPECT_EQ(findFreeWindowSlot(&slot), 0);
        EXPECT_EQ(makePlotImage(&record(slot), PERSPECTIVE_WIDTH, PERSPECTIVE_LINES, "perspective p"), 0);
        windowKind[slot] = KIND_IMAGE;
        EXPECT_EQ(plotSurface(&s, &record(slot)), 0);
        return slot;
    }
    uint8_t at(const Bytes& plot, PlotPoint p) {
        return plot[static_cast<size_t>(p.y + PERSPECTIVE_ORIGIN_LINE) * PERSPECTIVE_WIDTH + p.x];
    }
};

TEST_F(PerspectiveTest, TheProjectionTurnsTiltsAndScales) {
    struct Case {
        float u, v, s;
        int32_t x, y;
    };
    const Case cases[] = {
        {0, 0, 0, 256, 256},      // the origin
        {0, 0, 10, 256, 142},     // the highest sample: 40 x 0.70710678 x 4 above its base
        {-42, -42, 0, 194, 418},  // the nearest corner, lowest on the plot
        {42, 42, 0, 317, 93},
        {-42, 42, 0, 485, 299},   // the rightmost a plot reaches
    };
    for (const Case& c : cases) {
        const PlotPoint p = projectGridPoint(c.u, c.v, c.s, 0, 10);
        EXPECT_EQ(p.x, c.x) << c.u << "," << c.v << "," << c.s;
        EXPECT_EQ(p.y, c.y) << c.u << "," << c.v << "," << c.s;
    }
    EXPECT_EQ(projectGridPoint(5, 5, 7, 7, 7).y, projectGridPoint(5, 5, 0, 0, 1).y);   // flat: no height
}

TEST_F(PerspectiveTest, ACornerStaysWithinFiftyOfTheAnchor) {
    // 80 right and 10 up: 51 wide, 11 high.
    EXPECT_EQ(clampToReach(300, 380), 350);
    EXPECT_EQ(clampToReach(200, 190), 190);
    EXPECT_EQ(clampToReach(300, 200), 250);
    EXPECT_EQ(clampToReach(300, 350), 350);
}

TEST_F(PerspectiveTest, OnePixelIsOneDot) {
    const Bytes plot = samples(plotOf(1, 1, [](int32_t, int32_t) -> uint8_t { return 9; }));
    for (size_t i = 0; i < plot.size(); i++)
        ASSERT_EQ(plot[i], i == 281u * PERSPECTIVE_WIDTH + 256 ? PLOT_INK : PLOT_PAPER) << i;
}

TEST_F(PerspectiveTest, AUniformAreaIsAFlatLatticeWithEveryLineSeen) {
    const int32_t slot = plotOf(5, 4, [](int32_t, int32_t) -> uint8_t { return 77; });
    const Bytes plot = samples(slot);
    const float step = 84.0f / 5;
    float u = -2 * step;
    for (int32_t r = 0; r < 4; r++, u += step) {
        float v = -2 * step;
        for (int32_t c = 0; c < 5; c++, v += step) EXPECT_EQ(at(plot, projectGridPoint(u, v, 0, 0, 0)), PLOT_INK) << r << "," << c;
    }
    // Midway between two grid points of the farthest row.
    const PlotPoint a = projectGridPoint(u - step, -2 * step, 0, 0, 0), b = projectGridPoint(u - step, -step, 0, 0, 0);
    EXPECT_EQ(at(plot, PlotPoint{(a.x + b.x) / 2, a.y + ((a.y - b.y) * ((a.x + b.x) / 2 - a.x)) / (a.x - b.x)}), PLOT_INK);
}

TEST_F(PerspectiveTest, AHighFrontRowHidesTheLowRowsBehindIt) {
    // Row 0 (nearest) at the top of the range, the rest at the bottom: row 1
    // lies 69 lines above row 0's foot, under its 113-line ridge.
    const auto ridge = [](int32_t r, int32_t) -> uint8_t { return r == 0 ? 255 : 0; };
    const auto flat = [](int32_t, int32_t) -> uint8_t { return 0; };
    const Bytes hidden = samples(plotOf(3, 3, ridge)), open = samples(plotOf(3, 3, flat));
    const float step = 28.0f;
    const PlotPoint behind = projectGridPoint(-step + step, 0, 0, 0, 255);   // row 1, column 1
    EXPECT_EQ(at(open, behind), PLOT_INK);
    EXPECT_EQ(at(hidden, behind), PLOT_PAPER);
    EXPECT_EQ(at(hidden, projectGridPoint(-step, 0, 255, 0, 255)), PLOT_INK);   // the ridge itself
}

TEST_F(PerspectiveTest, ASelectionOutOfRangeIsRefused) {
    static PerspectiveSamples s{};
    s.width = 52;
    s.height = 1;
    int32_t slot = 0;
    ASSERT_EQ(findFreeWindowSlot(&slot), 0);
    ASSERT_EQ(makePlotImage(&record(slot), PERSPECTIVE_WIDTH, PERSPECTIVE_LINES, "p"), 0);
    windowKind[slot] = KIND_IMAGE;
    EXPECT_EQ(plotSurface(&s, &record(slot)), 1);
    EXPECT_TRUE(samples(slot) == Bytes(PERSPECTIVE_WIDTH * PERSPECTIVE_LINES, PLOT_PAPER));
}
