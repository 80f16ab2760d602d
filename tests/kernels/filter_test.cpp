// The neighbourhood filters: each against a plain reading of its rules on
// random images of many sizes (lines wider than 1024 bytes among them), and
// the cases whose values are known by hand.
#include <algorithm>
#include <cmath>

#include "kernel_fixture.h"
#include "kernels/box_filter.h"
#include "kernels/edge_filter.h"
#include "kernels/filter_vector.h"
#include "kernels/order_filter.h"
#include "kernels/wide_instructions.h"
#include "progress_record.h"

namespace {

struct Size {
    int32_t w, h;
};
// Sizes with a side below 3 have no interior for a 3 x 3 window, so they test what each filter
// does when there is nothing but border.
constexpr Size SIZES[] = {{1, 1}, {1, 5}, {5, 1}, {2, 2}, {2, 7}, {7, 2}, {3, 3}, {4, 3}, {37, 11}, {1500, 4}, {1025, 3}};

// One band stored line by line. The reading function does no bounds check, so the references below
// keep their coordinates inside or clamp them.
struct Plane {
    int32_t w, h;
    Bytes v;
    int at(int32_t x, int32_t y) const { return v[static_cast<size_t>(y) * w + x]; }
};

// The median as the fifth of nine sorted in descending order by the bubble sort.
int bubbleMedian(int n[9]) {
    // Each pass carries the smallest value left to the end, so eight passes put all nine in order.
    // The caller's array is reordered.
    for (int pass = 0; pass < 8; pass++)
        for (int i = 0; i < 8 - pass; i++)
            if (n[i] < n[i + 1]) std::swap(n[i], n[i + 1]);
    return n[4];
}

// Takes the nine values of a square or the three of a line and may reorder them. Whatever is
// neither maximum nor minimum counts as the median.
int statisticOf(int* n, int count, int32_t statistic) {
    if (statistic == ORDER_MAXIMUM) return *std::max_element(n, n + count);
    if (statistic == ORDER_MINIMUM) return *std::min_element(n, n + count);
    if (count == 9) return bubbleMedian(n);
    std::sort(n, n + 3);
    return n[1];
}

// Starts from a copy of the input, so pixels whose window would leave the image keep their value.
// Neighbours are read from the plane and never from the output, so results already written don't
// feed into later ones.
Bytes orderReference(const Plane& p, int32_t statistic, int32_t shape) {
    Bytes out = p.v;
    // The reach is 0 across the direction of a line-shaped window, so the horizontal shape also
    // filters the first and last lines: in a 5 x 1 image columns 1 to 3 are computed.
    const int32_t ly = shape == SHAPE_HORIZONTAL ? 0 : 1, lx = shape == SHAPE_VERTICAL ? 0 : 1;
    for (int32_t y = ly; y < p.h - ly; y++)
        for (int32_t x = lx; x < p.w - lx; x++) {
            int n[9], count = 0;
            for (int32_t dy = -ly; dy <= ly; dy++)
                for (int32_t dx = -lx; dx <= lx; dx++) n[count++] = p.at(x + dx, y + dy);
            out[static_cast<size_t>(y) * p.w + x] = static_cast<uint8_t>(statisticOf(n, count, statistic));
        }
    return out;
}

// The average over the neighbours of (x, y) that exist in the window
// [x - left, x + right] x [y - up, y + down], truncated.
int average(const Plane& p, int32_t x, int32_t y, int32_t left, int32_t right, int32_t up, int32_t down) {
    int sum = 0, n = 0;
    // Clamping drops missing neighbours from both the sum and the count. A 3 x 3 window at a
    // corner has four pixels, so a lone 255 there gives 255 / 4 = 63.
    for (int32_t yy = std::max(0, y - up); yy <= std::min(p.h - 1, y + down); yy++)
        for (int32_t xx = std::max(0, x - left); xx <= std::min(p.w - 1, x + right); xx++) sum += p.at(xx, yy), n++;
    // The count can't be 0 for a pixel inside the image, as the window includes the pixel itself.
    return sum / n;
}

// Unlike the order filters, the averages cover the border too, over however many neighbours exist.
Bytes boxReference(const Plane& p, int32_t box) {
    Bytes out = p.v;
    for (int32_t y = 0; y < p.h; y++)
        for (int32_t x = 0; x < p.w; x++) {
            int v = 0;
            // The 2 x 2 window is the pixel, its right neighbour and the two above them.
            if (box == BOX_2X2) v = average(p, x, y, 0, 1, 1, 0);
            else if (box == BOX_3X3) v = average(p, x, y, 1, 1, 1, 1);
            else if (box == BOX_HORIZONTAL) v = p.w == 1 ? p.at(x, y) : average(p, x, y, 1, 1, 0, 0);
            else v = p.h == 1 ? p.at(x, y) : average(p, x, y, 0, 0, 1, 1);
            out[static_cast<size_t>(y) * p.w + x] = static_cast<uint8_t>(v);
        }
    return out;
}

// Computes the two differences at a pixel: gx is positive where the image gets brighter to the
// right, gy where it gets brighter downwards. Sobel and Prewitt read all eight neighbours, so the
// pixel must not lie on the border.
void gradient(const Plane& p, int32_t x, int32_t y, int32_t kernel, int* gx, int* gy) {
    auto a = [&](int dx) { return p.at(x + dx, y - 1); };
    auto m = [&](int dx) { return p.at(x + dx, y); };
    auto b = [&](int dx) { return p.at(x + dx, y + 1); };
    // Sobel counts the middle line or column twice, so its differences reach 4 * 255 = 1020; with
    // weight 1 they reach 765.
    const int c = kernel == EDGE_SOBEL ? 2 : 1;
    // The simple kernel uses only the 2 x 2 block that has this pixel at its lower right.
    if (kernel == EDGE_SIMPLE) {
        *gx = (a(0) + m(0)) - (a(-1) + m(-1));
        *gy = (m(0) + m(-1)) - (a(0) + a(-1));
        return;
    }
    *gx = (a(1) + c * m(1) + b(1)) - (a(-1) + c * m(-1) + b(-1));
    *gy = (b(-1) + c * b(0) + b(1)) - (a(-1) + c * a(0) + a(1));
}

// Works in two passes: the first finds the range of the chosen value over the interior, the second
// scales each value by that range to 0 .. 255. The border stays 0, unlike in the other filters.
Bytes edgeReference(const Plane& p, int32_t kernel, int32_t output) {
    Bytes out(p.v.size(), 0);
    if (p.w < 3 || p.h < 3) return out;
    // 2304 is 48 squared. Derivatives stay within 1020 either way, so the first pixel replaces
    // both starts. Squared magnitudes can all lie above 2304, and then the scale begins at 48 and
    // not at the weakest magnitude found.
    int lo = 2304, hi = -2304;
    // Magnitudes are compared as squares, which keeps the range search in whole numbers.
    // Orientation also gets a value here, but its branch below doesn't use the range.
    auto value = [&](int gx, int gy) { return output == EDGE_MAGNITUDE ? gx * gx + gy * gy : output == EDGE_HORIZONTAL ? gx : gy; };
    for (int32_t y = 1; y < p.h - 1; y++)
        for (int32_t x = 1; x < p.w - 1; x++) {
            int gx = 0, gy = 0;
            gradient(p, x, y, kernel, &gx, &gy);
            lo = std::min(lo, value(gx, gy));
            hi = std::max(hi, value(gx, gy));
        }
    // Only the magnitude branch uses these roots; for a derivative lo may be negative and its root
    // is not a number. The rounding to float matters, since the results are compared exactly.
    const float smin = static_cast<float>(std::sqrt(double(lo))), smax = static_cast<float>(std::sqrt(double(hi)));
    for (int32_t y = 1; y < p.h - 1; y++)
        for (int32_t x = 1; x < p.w - 1; x++) {
            int gx = 0, gy = 0;
            gradient(p, x, y, kernel, &gx, &gy);
            // Stays 0 where there is no gradient or no range, which also keeps the divisions below
            // away from 0. Without the gradient test a flat spot would get angle 0 and come out as
            // 127.
            long double r = 0;
            if (output == EDGE_ORIENTATION && (gx != 0 || gy != 0))
                r = (static_cast<float>(std::atan2(double(gy), double(gx))) + 3.141592654L) * 255.0L / 6.283185308L;
            else if (output == EDGE_MAGNITUDE && smax != smin)
                r = (std::sqrt(double(value(gx, gy))) - smin) * 255.0L / (static_cast<long double>(smax) - smin);
            else if ((output == EDGE_HORIZONTAL || output == EDGE_VERTICAL) && hi != lo)
                r = static_cast<long double>(value(gx, gy) - lo) * 255.0L / (hi - lo);
            // Cuts the fraction off: an angle of 0 scales to 127.5 and is stored as 127.
            out[static_cast<size_t>(y) * p.w + x] = static_cast<uint8_t>(static_cast<int32_t>(r));
        }
    return out;
}

Bytes bandZero(const Bytes& all, size_t n) { return Bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n)); }
// Takes everything after the first n samples, which is band 1 only if the image has exactly two
// bands.
Bytes bandOne(const Bytes& all, size_t n) { return Bytes(all.begin() + static_cast<std::ptrdiff_t>(n), all.end()); }

// A pixel of 255 at (x, y) on 0.
Bytes spot(int32_t w, int32_t h, int32_t sx, int32_t sy) {
    return makeSamples(w, h, 1, [&](int32_t x, int32_t y, int32_t) { return x == sx && y == sy ? 255 : 0; });
}

}  // namespace

// Every filter on two-band noise of every size, through the baseline loops
// and the wide ones: band 0 as the rules say, band 1 untouched. Noise of two
// levels gives the derivatives small ranges, some below 8.
TEST_F(KernelTest, FiltersFollowTheirRulesOnBandZeroOnly) {
    using Run = int (*)(const ImageWindow*, int32_t, int32_t);
    using Reference = Bytes (*)(const Plane&, int32_t, int32_t);
    // A kernel, its reference and how many values of each choice to try, counted from 0. Both
    // functions take two choices so that one loop can drive all three filters.
    struct Filter {
        Run run;
        Reference reference;
        int32_t firsts, seconds;
    };
    // The box filter has a single choice, so its wrappers ignore the second argument and the loop
    // runs it once.
    const Filter filters[] = {
        {orderFilter, orderReference, 3, 3},
        {[](const ImageWindow* i, int32_t box, int32_t) { return boxFilter(i, box); },
         [](const Plane& p, int32_t box, int32_t) { return boxReference(p, box); }, 4, 1},
        {edgeFilter, edgeReference, 3, 4},
    };
    // Grows with each image, so no two cases share their noise. The loops make 1100 images: 25
    // pairs of choices, 11 sizes, two level counts and two instruction settings.
    uint32_t seed = 7;
    for (int wide : {0, 1})
        for (int levels : {256, 2})
            for (const Filter& f : filters)
                for (const Size& s : SIZES)
                    for (int32_t a = 0; a < f.firsts; a++)
                        for (int32_t b = 0; b < f.seconds; b++) {
                            SCOPED_TRACE(testing::Message() << s.w << " x " << s.h << " choice " << a << ", " << b << " levels "
                                                            << levels << (wide ? " wide" : " baseline"));
                            Bytes in = noise(s.w, s.h, 2, seed++);
                            // With 256 levels this changes nothing; with 2 it leaves 0 and 1, so a
                            // Sobel difference stays within -4 .. 4.
                            for (uint8_t& v : in) v = static_cast<uint8_t>(v % levels);
                            const size_t n = static_cast<size_t>(s.w) * s.h;
                            const int32_t slot = image(s.w, s.h, 2, in);
                            // The setting lasts beyond the one call, so it is set to 1 again right
                            // after the run.
                            allowWideInstructions(wide);
                            ASSERT_EQ(f.run(&record(slot), a, b), FILTER_DONE);
                            allowWideInstructions(1);
                            const Bytes out = samples(slot);
                            const Plane p{s.w, s.h, bandZero(in, n)};
                            // Compares the whole band, so the filter's treatment of the border is
                            // checked along with the interior.
                            EXPECT_TRUE(bandZero(out, n) == f.reference(p, a, b));
                            EXPECT_TRUE(bandOne(out, n) == bandOne(in, n));
                            // Closing each slot before the next image is made keeps the images
                            // from piling up over the loops.
                            closeWindowSlot(slot);
                        }
}

// The derivatives' stretch without a division, against the division, for
// every range the kernels can find.
TEST(StretchDivisor, TruncatesAsTheDivisionDoes) {
    // 2040 is the widest range there is, Sobel's from -1020 to 1020. A range of 0 is left out
    // because the filter gives 0 there without scaling.
    for (uint32_t range = 1; range <= 2040; range++) {
        const StretchDivisor d = stretchDivisor(range);
        // A value's distance from the lowest is at most the range, so larger n can't occur. The
        // product n * 255 reaches 520200, which needs more than 16 bits, so the reference works in
        // 32.
        for (uint32_t n = 0; n <= range; n++)
            ASSERT_EQ(d.small ? stretched<true>(static_cast<uint16_t>(n), d) : stretched<false>(static_cast<uint16_t>(n), d), n * 255 / range) << n << " over " << range;
    }
}

TEST_F(KernelTest, OrderStatisticsOfASingleBrightPixel) {
    struct Case {
        int32_t statistic, sx, sy;
        int32_t litFrom, litTo;   // the square of 255s, as columns and lines [from, to]; to < from for none
    };
    const Case cases[] = {
        {ORDER_MEDIAN, 4, 4, 1, 0}, {ORDER_MINIMUM, 4, 4, 1, 0}, {ORDER_MAXIMUM, 4, 4, 3, 5},
        // beside the border: the border lines and columns keep their 0s
        {ORDER_MAXIMUM, 1, 1, 1, 2},
    };
    for (const Case& c : cases) {
        const int32_t slot = image(9, 9, 1, spot(9, 9, c.sx, c.sy));
        ASSERT_EQ(orderFilter(&record(slot), c.statistic, SHAPE_SQUARE), FILTER_DONE);
        const Bytes out = samples(slot);
        for (int32_t y = 0; y < 9; y++)
            for (int32_t x = 0; x < 9; x++) {
                const bool lit = x >= c.litFrom && x <= c.litTo && y >= c.litFrom && y <= c.litTo;
                ASSERT_EQ(out[static_cast<size_t>(y) * 9 + x], lit ? 255 : 0) << x << ", " << y;
            }
        closeWindowSlot(slot);
    }
}

TEST_F(KernelTest, HorizontalMedianAndAverageOfShortLines) {
    // The four inner windows hold one, one, one and two 200s, so only the last gives 200. The end
    // pixels have no full window and keep 10 and 200.
    const int32_t a = image(6, 1, 1, Bytes{10, 200, 10, 10, 200, 200});
    ASSERT_EQ(orderFilter(&record(a), ORDER_MEDIAN, SHAPE_HORIZONTAL), FILTER_DONE);
    EXPECT_EQ(samples(a), (Bytes{10, 10, 10, 10, 200, 200}));
    // Here the ends do change, each being averaged with its one neighbour: (0 + 3) / 2 gives 1 and
    // (6 + 9) / 2 gives 7.
    const int32_t b = image(4, 1, 1, Bytes{0, 3, 6, 9});
    ASSERT_EQ(boxFilter(&record(b), BOX_HORIZONTAL), FILTER_DONE);
    EXPECT_EQ(samples(b), (Bytes{1, 3, 6, 7}));
}

TEST_F(KernelTest, AveragesOfASingleBrightPixel) {
    // A bright pixel's place and four pixels to check after the averaging.
    struct Case {
        int32_t box, sx, sy;
        struct {
            int32_t x, y, v;
        } want[4];
    };
    // The values are 255 over the number of pixels in the window: 28 for nine, 42 for six on an
    // edge, 63 for four and 127 for two. The 2 x 2 window looks right and up, so the bright pixel
    // shows at its own place, to the left and below, but not to the right.
    const Case cases[] = {
        {BOX_3X3, 4, 4, {{3, 3, 28}, {5, 5, 28}, {4, 4, 28}, {6, 6, 0}}},
        {BOX_3X3, 0, 0, {{0, 0, 63}, {1, 0, 42}, {0, 1, 42}, {1, 1, 28}}},
        {BOX_2X2, 4, 4, {{4, 4, 63}, {3, 4, 63}, {4, 5, 63}, {3, 5, 63}}},
        {BOX_2X2, 4, 0, {{3, 0, 127}, {4, 0, 127}, {4, 1, 63}, {5, 0, 0}}},
    };
    for (const Case& c : cases) {
        const int32_t slot = image(9, 9, 1, spot(9, 9, c.sx, c.sy));
        ASSERT_EQ(boxFilter(&record(slot), c.box), FILTER_DONE);
        const Bytes out = samples(slot);
        for (const auto& w : c.want) EXPECT_EQ(out[static_cast<size_t>(w.y) * 9 + w.x], w.v) << c.box << " at " << w.x << ", " << w.y;
        closeWindowSlot(slot);
    }
}

TEST_F(KernelTest, EdgeFiltersOnStepsRampsAndFlatImages) {
    struct Case {
        int32_t kernel, output;
        int (*pixel)(int32_t x, int32_t y);
        int interior;   // every interior pixel, or -1 for the step's own check
    };
    // Orientation maps -pi .. pi to 0 .. 255: brighter to the right is angle 0 and gives 127,
    // brighter downwards 191, darker to the right 255 and darker downwards 63.
    const Case cases[] = {
        {EDGE_SOBEL, EDGE_ORIENTATION, [](int32_t x, int32_t) { return 5 * x; }, 127},
        {EDGE_SOBEL, EDGE_ORIENTATION, [](int32_t, int32_t y) { return 5 * y; }, 191},
        {EDGE_PREWITT, EDGE_ORIENTATION, [](int32_t x, int32_t) { return 200 - 5 * x; }, 255},
        {EDGE_SIMPLE, EDGE_ORIENTATION, [](int32_t, int32_t y) { return 200 - 5 * y; }, 63},
        // every magnitude 56, above the scale's start at 48: all at the top
        {EDGE_SOBEL, EDGE_MAGNITUDE, [](int32_t x, int32_t) { return 7 * x; }, 255},
        // no range at all
        {EDGE_SOBEL, EDGE_MAGNITUDE, [](int32_t, int32_t) { return 90; }, 0},
        {EDGE_PREWITT, EDGE_HORIZONTAL, [](int32_t, int32_t) { return 90; }, 0},
        {EDGE_SOBEL, EDGE_VERTICAL, [](int32_t x, int32_t) { return 7 * x; }, 0},
        // a step from 0 to 255: 1020 on it, 0 elsewhere
        {EDGE_SOBEL, EDGE_HORIZONTAL, [](int32_t x, int32_t) { return x < 6 ? 0 : 255; }, -1},
    };
    for (const Case& c : cases) {
        const Bytes in = makeSamples(12, 8, 1, [&](int32_t x, int32_t y, int32_t) { return c.pixel(x, y); });
        const int32_t slot = image(12, 8, 1, in);
        ASSERT_EQ(edgeFilter(&record(slot), c.kernel, c.output), FILTER_DONE);
        const Bytes out = samples(slot);
        for (int32_t y = 0; y < 8; y++)
            for (int32_t x = 0; x < 12; x++) {
                const bool border = x == 0 || y == 0 || x == 11 || y == 7;
                // The step lies between columns 5 and 6, and the windows of both reach across it.
                // With 0 as the lowest value and 1020 as the highest, these two columns become 255
                // and the rest 0.
                const int want = border ? 0 : c.interior >= 0 ? c.interior : (x == 5 || x == 6) ? 255 : 0;
                ASSERT_EQ(out[static_cast<size_t>(y) * 12 + x], want) << c.kernel << "/" << c.output << " at " << x << ", " << y;
            }
        closeWindowSlot(slot);
    }
}

TEST_F(KernelTest, MagnitudeScaleStartsAt48) {
    // Columns stepping by 7 then by 5: magnitudes 56 and 40. The weaker is
    // below 48, so it is the bottom of the scale.
    const Bytes in = makeSamples(12, 5, 1, [](int32_t x, int32_t, int32_t) { return x < 6 ? 7 * x : 35 + 5 * (x - 5); });
    const int32_t slot = image(12, 5, 1, in);
    ASSERT_EQ(edgeFilter(&record(slot), EDGE_SOBEL, EDGE_MAGNITUDE), FILTER_DONE);
    const Bytes out = samples(slot);
    EXPECT_EQ(out[2 * 12 + 2], 255);
    EXPECT_EQ(out[2 * 12 + 9], 0);
}

TEST_F(KernelTest, FiltersReportTheirTitlesAndRefuseNoImage) {
    // The progress values are the last ones reported for an image of five lines. The magnitude
    // counts ten steps and the other filters five, and the last report stays below the total.
    struct Case {
        int (*run)(const ImageWindow*);
        const char* title;
        int64_t lastDone, lastTotal;
    };
    const Case cases[] = {
        {[](const ImageWindow* i) { return edgeFilter(i, EDGE_SOBEL, EDGE_MAGNITUDE); }, "Gradient magnitude", 9, 10},
        {[](const ImageWindow* i) { return edgeFilter(i, EDGE_SIMPLE, EDGE_ORIENTATION); }, "Orientation", 4, 5},
        {[](const ImageWindow* i) { return orderFilter(i, ORDER_MINIMUM, SHAPE_VERTICAL); }, "Vertical Min. filter", 3, 5},
        {[](const ImageWindow* i) { return boxFilter(i, BOX_2X2); }, "2 x 2 smoothing", 4, 5},
    };
    for (const Case& c : cases) {
        const int32_t slot = image(20, 5, 1, noise(20, 5, 1));
        // Clears what the filter before left behind, so the title and the single end must come
        // from this run.
        resetProgressRecord();
        ASSERT_EQ(c.run(&record(slot)), FILTER_DONE);
        EXPECT_EQ(progressRecord().title, c.title);
        EXPECT_EQ(progressRecord().lastDone, c.lastDone) << c.title;
        EXPECT_EQ(progressRecord().lastTotal, c.lastTotal) << c.title;
        EXPECT_EQ(progressRecord().ends, 1);
        // A copy, so that taking the pixel block away doesn't touch the real record, whose slot
        // still has to be closed.
        ImageWindow none = record(slot);
        none.pixelStart = none.pixelEnd = 0;
        EXPECT_EQ(c.run(&none), FILTER_NO_IMAGE);
        closeWindowSlot(slot);
    }
}
