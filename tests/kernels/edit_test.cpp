// The editing kernels: a rectangle of band 0 copied between images and cut
// to both, colours turned to grey, and both on lines wider than any fixed
// working buffer.
#include "kernel_fixture.h"
#include "kernels/band_rectangle.h"
#include "kernels/colour_to_grey.h"
#include "kernels/fill.h"
#include "progress_record.h"
#include "store/store.h"

namespace {

// What a copy must leave in to: each sample of the source rectangle that
// lies inside from goes to its place in to, when that lies inside to.
Bytes modelCopy(const Bytes& from, int32_t fw, int32_t fl, BandRectangle r, Bytes to, int32_t tw, int32_t tl,
                int32_t column, int32_t row) {
    for (int32_t y = 0; y < r.lines; y++)
        for (int32_t x = 0; x < r.width; x++) {
            const int32_t sx = r.column + x, sy = r.row + y, dx = column + x, dy = row + y;
            if (sx < 0 || sy < 0 || sx >= fw || sy >= fl || dx < 0 || dy < 0 || dx >= tw || dy >= tl) continue;
            to[static_cast<size_t>(dy) * tw + dx] = from[static_cast<size_t>(sy) * fw + sx];
        }
    return to;
}

}  // namespace

TEST_F(KernelTest, ARectangleIsCutToBothImagesAndTouchesBandZeroOnly) {
    struct Case {
        BandRectangle source;
        int32_t column, row;
        int copies;
    };
    // From 9 x 7 into 5 x 4, both of two bands.
    const Case cases[] = {
        {{1, 2, 3, 2}, 1, 1, 1},    // inside both
        {{0, 0, 9, 7}, 0, 0, 1},    // the larger image into the smaller: its top-left corner
        {{2, 1, 6, 5}, 3, 2, 1},    // past the target's right and bottom
        {{-2, -1, 4, 4}, 0, 0, 1},  // starting before the source
        {{6, 4, 5, 5}, -1, -2, 1},  // past the source's end, before the target's start
        {{0, 0, 3, 3}, 5, 0, 0},    // wholly right of the target
        {{9, 0, 3, 3}, 0, 0, 0},    // wholly right of the source
    };
    const Bytes fromSamples = noise(9, 7, 2, 1), toSamples = noise(5, 4, 2, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.column << "," << c.source.row << " to " << c.column << "," << c.row);
        const int32_t from = image(9, 7, 2, fromSamples), to = image(5, 4, 2, toSamples);
        EXPECT_EQ(copyBandRectangle(&record(from), c.source, &record(to), c.column, c.row), c.copies ? 0 : 1);
        Bytes want = modelCopy(fromSamples, 9, 7, c.source, Bytes(toSamples.begin(), toSamples.begin() + 20), 5, 4,
                               c.column, c.row);
        want.insert(want.end(), toSamples.begin() + 20, toSamples.end());
        EXPECT_TRUE(samples(to) == want);
        EXPECT_TRUE(samples(from) == fromSamples);
        closeWindowSlot(to);
        closeWindowSlot(from);
    }
}

TEST_F(KernelTest, TheClipOfARectangleKeepsWhatLiesInsideTheImage) {
    struct Case {
        BandRectangle r, want;
    };
    const Case cases[] = {
        {{2, 3, 4, 5}, {2, 3, 4, 5}},    {{5, 6, 10, 10}, {5, 6, 5, 4}}, {{-3, -2, 5, 5}, {0, 0, 2, 3}},
        {{10, 0, 2, 2}, {10, 0, 0, 0}}, {{0, -5, 3, 5}, {0, 0, 0, 0}},
    };
    const int32_t slot = image(10, 10, 1, noise(10, 10, 1));
    for (const Case& c : cases) {
        const BandRectangle got = clipToImage(&record(slot), c.r);
        EXPECT_EQ(got.width, c.want.width) << c.r.column << "," << c.r.row;
        EXPECT_EQ(got.lines, c.want.lines) << c.r.column << "," << c.r.row;
        if (c.want.width > 0) {
            EXPECT_EQ(got.column, c.want.column);
            EXPECT_EQ(got.row, c.want.row);
        }
    }
}

TEST_F(KernelTest, ColoursTurnToTheMeanOfTheirComponents) {
    struct Case {
        uint8_t r, g, b, grey;
    };
    const Case cases[] = {{0, 0, 0, 0}, {255, 255, 255, 255}, {255, 255, 254, 254}, {1, 1, 0, 0}, {10, 20, 31, 20},
                          {255, 0, 0, 85}, {0, 2, 0, 0}};
    // Sample x of every line of band 0 is entry x; band 1 holds other values.
    const int32_t slot = image(7, 3, 2, makeSamples(7, 3, 2, [](int32_t x, int32_t, int32_t b) { return b ? 200 + x : x; }));
    ImageWindow& w = record(slot);
    w.colourKind = COLOURS_OWN;
    for (int i = 0; i < 7; i++) {
        w.colours[3 * i] = cases[i].r;
        w.colours[3 * i + 1] = cases[i].g;
        w.colours[3 * i + 2] = cases[i].b;
    }
    const Bytes before = samples(slot);
    resetProgressRecord();
    ASSERT_EQ(convertImageToGrey(&w), 0);
    const Bytes after = samples(slot);
    for (int32_t y = 0; y < 3; y++)
        for (int32_t x = 0; x < 7; x++) EXPECT_EQ(after[static_cast<size_t>(y) * 7 + x], cases[x].grey) << x;
    EXPECT_TRUE(std::equal(after.begin() + 21, after.end(), before.begin() + 21)) << "band 1 as it was";
    EXPECT_EQ(w.colourKind, COLOURS_GREY);
    uint8_t ramp[COLOUR_TABLE_BYTES];
    makeGreyRamp(ramp);
    EXPECT_TRUE(std::equal(ramp, ramp + COLOUR_TABLE_BYTES, w.colours));
    EXPECT_EQ(progressRecord().title, "color to monochrome");
    EXPECT_EQ(progressRecord().ends, 1);
    w.pixelStart = w.pixelEnd = 0;   // no block: refused, nothing changed
    w.colourKind = COLOURS_OWN;
    EXPECT_EQ(convertImageToGrey(&w), 1);
    EXPECT_EQ(w.colourKind, COLOURS_OWN);
}

TEST_F(KernelTest, LinesWiderThanAnyWorkingBufferAreCopiedFilledAndTurnedWhole) {
    constexpr int32_t WIDE = 40000;
    const Bytes fromSamples = noise(WIDE, 3, 2, 3), toSamples = noise(WIDE, 4, 1, 4);
    const int32_t from = image(WIDE, 3, 2, fromSamples), to = image(WIDE, 4, 1, toSamples);
    ASSERT_EQ(copyBandRectangle(&record(from), BandRectangle{5, 0, WIDE - 5, 3}, &record(to), 0, 1), 0);
    EXPECT_TRUE(samples(to) == modelCopy(fromSamples, WIDE, 3, {5, 0, WIDE - 5, 3}, toSamples, WIDE, 4, 0, 1));

    ImageWindow& w = record(from);
    for (int i = 0; i < 256; i++) w.colours[3 * i] = w.colours[3 * i + 1] = w.colours[3 * i + 2] = static_cast<uint8_t>(255 - i);
    ASSERT_EQ(convertImageToGrey(&w), 0);
    Bytes want = fromSamples;
    for (size_t i = 0; i < size_t{WIDE} * 3; i++) want[i] = static_cast<uint8_t>(255 - want[i]);
    EXPECT_TRUE(samples(from) == want);

    ASSERT_EQ(fillBand(&w, 0, 17), 0);
    std::fill(want.begin(), want.begin() + WIDE * 3, 17);
    EXPECT_TRUE(samples(from) == want);
}
