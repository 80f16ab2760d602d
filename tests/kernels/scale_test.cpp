// Scale: the size from the typed factors, the checks, and the two ways of
// resampling, every band alike.
#include <cstring>

#include "kernel_fixture.h"
#include "kernels/scale.h"
#include "kernels/wide_instructions.h"
#include "store/store.h"
#include "ui/controls.h"

namespace {

// A factor as the dialog has it: the text, read by the field parser.
ScaleFactor factor(const char* text) {
    // The text goes through the dialog's own parser, so a test's factor is rounded just as a typed
    // one would be.
    DialogItem field{ITEM_REAL, 0, 0, 0, 0, 0, 5, "", 0.0, 0};
    std::snprintf(field.text, sizeof field.text, "%s", text);
    parseField(&field, 0);
    // Both forms come from the same text: whole thousandths, which are exact, and the
    // single-precision value. The first makes 0.9 exactly 900, where the second is only near it.
    return ScaleFactor{thousandthsOfText(text), static_cast<float>(field.realValue)};
}

// Without a third argument the nearest pixel is taken; 1 asks for blending.
ScaleRequest request(const char* h, const char* v, int bilinear = 0) {
    return ScaleRequest{factor(h), factor(v), bilinear};
}

}  // namespace

TEST(ScaleFactorText, IsCutToThreeDecimalsAsWholeThousandths) {
    struct Case {
        const char* text;
        int32_t thousandths;
    };
    // Digits past the third decimal are dropped, leading zeros don't count, and a second point
    // ends the number, so 1.2.3 reads as 1.2. A text without digits is 0 and not an error; the
    // size check has to refuse it.
    const Case cases[] = {{"0.9", 900}, {"2.6", 2600}, {".1234", 123}, {"1", 1000}, {"1.000", 1000},
                          {"", 0},      {".", 0},      {"1.2.3", 1200}, {"007.5", 7500}, {"99999", 99999000}};
    for (const Case& c : cases) EXPECT_EQ(thousandthsOfText(c.text), c.thousandths) << "'" << c.text << "'";
}

TEST_F(KernelTest, NewSizesAndTheirChecks) {
    struct Case {
        int32_t width, lines;
        const char *h, *v;
        ScaleStatus status;
        int32_t newWidth, newLines;
    };
    // A new size is the old one times the thousandths, divided by 1000 and cut: 393 x 2600 / 1000
    // = 1021.8 gives 1021. A width of 1024 passes and 1026 does not. The last case is both too
    // wide and too low, and shows that too large is reported before too small. An empty factor
    // makes the width 0, hence too small.
    const Case cases[] = {
        {500, 100, "0.9", "0.9", SCALE_DONE, 450, 90},         // not 449 from 0.9 in single precision
        {400, 100, "2.6", "2.6", SCALE_TOO_LARGE, 0, 0},       // 1040, not 1039
        {393, 100, "2.6", "2.6", SCALE_DONE, 1021, 260},
        {300, 200, "0.5", "0.5", SCALE_DONE, 150, 100},
        {300, 200, "2.0", "2.0", SCALE_DONE, 600, 400},
        {200, 200, "2.0", "0.5", SCALE_DONE, 400, 100},
        {1000, 1000, ".1234", ".1234", SCALE_DONE, 123, 123},
        {512, 30000, "2", "50", SCALE_DONE, 1024, 1500000},   // height is never too large
        {513, 100, "2", "1", SCALE_TOO_LARGE, 0, 0},
        {240, 94, "0.5", "0.5", SCALE_TOO_SMALL, 0, 0},       // 47 lines
        {239, 96, "0.5", "0.5", SCALE_TOO_SMALL, 0, 0},       // 119 pixels
        {300, 200, "", "1", SCALE_TOO_SMALL, 0, 0},
        {300, 200, "1", "1.000", SCALE_UNCHANGED, 0, 0},
        {100, 100, "1", "1", SCALE_TOO_SMALL, 0, 0},          // the checks come first
        {2000, 40, "1", "1", SCALE_TOO_LARGE, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.lines << " by '" << c.h << "', '" << c.v << "'");
        ImageWindow w{};
        w.pixelsPerLine = c.width;
        w.lineCount = c.lines;
        w.bandCount = 1;
        // No samples are put in the store; the record only gets a range that matches one band of
        // its size, which is enough for working out the new size.
        w.pixelStart = STORE_BASE;
        w.pixelEnd = STORE_BASE + c.width * c.lines;
        const ScaleRequest r = request(c.h, c.v);
        int32_t width = 0, lines = 0;
        EXPECT_EQ(scaledSize(&w, &r, &width, &lines), c.status);
        // For any other status the new size is left unchecked, and the zeros in the table only
        // fill the columns.
        if (c.status == SCALE_DONE) {
            EXPECT_EQ(width, c.newWidth);
            EXPECT_EQ(lines, c.newLines);
        }
    }
}

namespace {

// A copy of the result, which stays valid once the slot it came from is closed.
struct Resampled {
    int32_t width, lines;
    Bytes samples;
};

}  // namespace

class ScaleTest : public KernelTest {
protected:
    // Makes an image, scales it in place, copies the result out and closes the slot, so each call
    // starts with the store as the last one found it. It expects success: factors whose new size
    // is refused fail here.
    Resampled scaled(int32_t width, int32_t lines, int32_t bands, const Bytes& s, const ScaleRequest& r) {
        const int32_t slot = image(width, lines, bands, s);
        EXPECT_EQ(scaleImage(&record(slot), &r), SCALE_DONE);
        Resampled out{record(slot).pixelsPerLine, record(slot).lineCount, samples(slot)};
        EXPECT_EQ(record(slot).bandCount, bands);
        // Every band must have the new size, not just the first.
        EXPECT_EQ(out.samples.size(), static_cast<size_t>(out.width) * out.lines * bands);
        closeWindowSlot(slot);
        return out;
    }
};

TEST_F(ScaleTest, NearestTakesTheLowerPixelAtOneHalf) {
    // At 2.0 every source pixel is repeated twice each way; at 0.5 every other
    // one is taken, starting with the first.
    const Bytes s = noise(130, 50, 2, 11);
    const auto src = [&](int32_t x, int32_t y, int32_t b) { return s[(static_cast<size_t>(b) * 50 + y) * 130 + x]; };
    // Output columns 0 and 1 both read source column 0, columns 2 and 3 read column 1, and so on
    // up to column 259, which reads 129.
    const Resampled up = scaled(130, 50, 2, s, request("2.0", "2.0"));
    EXPECT_TRUE(up.samples == makeSamples(260, 100, 2, [&](int32_t x, int32_t y, int32_t b) { return src(x / 2, y / 2, b); }));
    // Halving needs a large source, as the result must pass the size check too: 2048 x 100 becomes
    // 1024 x 50.
    const Bytes wide = noise(2048, 100, 1, 12);
    const Resampled down = scaled(2048, 100, 1, wide, request("0.5", "0.5"));
    EXPECT_EQ(down.width, 1024);
    EXPECT_TRUE(down.samples ==
                makeSamples(1024, 50, 1, [&](int32_t x, int32_t y, int32_t) { return wide[static_cast<size_t>(2 * y) * 2048 + 2 * x]; }));
}

TEST_F(ScaleTest, BilinearTruncatesAndRepeatsTheEdge) {
    // Columns 10, 11, 10, 11 ...: at 2.0 the in-between samples are 10.5 cut to
    // 10; the last column blends the edge with itself.
    const Bytes s = makeSamples(121, 48, 1, [](int32_t x, int32_t, int32_t) { return 10 + x % 2; });
    // All lines are alike, so blending downwards changes nothing and only the blending across
    // shows.
    const Resampled up = scaled(121, 48, 1, s, request("2", "2", 1));
    ASSERT_EQ(up.width, 242);
    // Even columns fall on source column x / 2: column 2 gives 11. Column 3 lies between 11 and 10
    // and is cut to 10. Column 241 lies past source column 120, the last, which holds 10 and is
    // blended with itself.
    for (int32_t y = 0; y < up.lines; y++)
        for (int32_t x = 0; x < up.width; x++)
            ASSERT_EQ(up.samples[static_cast<size_t>(y) * 242 + x], x % 2 ? 10 : 10 + (x / 2) % 2) << x << ", " << y;
    // A source 2048 wide halved: the samples fall on whole pixels.
    const Bytes wide = noise(2048, 100, 1, 13);
    // With no fraction left to blend, the result must be the one the nearest pixel gives.
    const Resampled down = scaled(2048, 100, 1, wide, request("0.5", "0.5", 1));
    EXPECT_TRUE(down.samples ==
                makeSamples(1024, 50, 1, [&](int32_t x, int32_t y, int32_t) { return wide[static_cast<size_t>(2 * y) * 2048 + 2 * x]; }));
}

TEST_F(ScaleTest, BilinearKeepsAUniformImageUniform) {
    // Single-precision weights would give 254 here and there for 255.
    for (const char* f : {"0.9", "1.7", "2.69", ".333", "1.001"})
        for (uint8_t v : {1, 128, 255}) {
            SCOPED_TRACE(testing::Message() << "'" << f << "' of " << int(v));
            // 380 x 160 passes the size check with all five factors: 2.69 makes it 1022 wide, and
            // .333 makes it 126 x 53. A change to either figure has to keep both ends in range.
            const Resampled r = scaled(380, 160, 2, Bytes(380 * 160 * 2, v), request(f, f, 1));
            EXPECT_TRUE(r.samples == Bytes(r.samples.size(), v));
        }
}

TEST_F(ScaleTest, EveryBandIsResampledAlike) {
    const Bytes s = noise(150, 60, 3, 14);
    for (int bilinear : {0, 1}) {
        // Uneven factors, one enlarging and one shrinking: 150 x 60 becomes 205 x 48.
        const ScaleRequest r = request("1.37", ".813", bilinear);
        const Resampled all = scaled(150, 60, 3, s, r);
        for (int32_t b = 0; b < 3; b++) {
            // A band is 150 x 60 = 9000 samples. Scaled alone it must equal its part of the image
            // scaled whole, which shows that no state, such as a line coordinate, carries over
            // from one band to the next.
            const Bytes band(s.begin() + b * 9000, s.begin() + (b + 1) * 9000);
            const Resampled one = scaled(150, 60, 1, band, r);
            const size_t n = one.samples.size();
            EXPECT_TRUE(Bytes(all.samples.begin() + static_cast<std::ptrdiff_t>(b * n),
                              all.samples.begin() + static_cast<std::ptrdiff_t>((b + 1) * n)) == one.samples)
                << "band " << b << (bilinear ? " bilinear" : " nearest");
        }
    }
}

TEST_F(ScaleTest, TheLineCoordinateIsHeldAtTheLastLine) {
    // At .33 the accumulated line coordinate of the last output line of a
    // 30000-line image is 30001.07, past line 29999. Line y holds y mod 251 + 1.
    const Bytes s = makeSamples(120, 30000, 1, [](int32_t, int32_t y, int32_t) { return y % 251 + 1; });
    for (int bilinear : {0, 1}) {
        const Resampled r = scaled(120, 30000, 1, s, request("1", ".33", bilinear));
        ASSERT_EQ(r.lines, 9900);
        const uint8_t last = 29999 % 251 + 1;
        EXPECT_EQ(r.samples[static_cast<size_t>(r.lines - 1) * 120], last);
    }
}

TEST_F(ScaleTest, TheRecordTakesTheNewBlockAndTheStoreTheOld) {
    const Bytes a = noise(300, 200, 1, 15), b = noise(130, 50, 1, 16);
    // 60000 bytes from the base, then 6500 behind them.
    const int32_t first = image(300, 200, 1, a), second = image(130, 50, 1, b);
    const ScaleRequest r = request("0.5", "0.5");
    ASSERT_EQ(scaleImage(&record(first), &r), SCALE_DONE);
    EXPECT_EQ(record(first).pixelsPerLine, 150);
    EXPECT_EQ(record(first).lineCount, 100);
    // The second block slides down into the room given up, and the scaled one follows it: from
    // 6500 to 6500 + 15000 = 21500 past the base, where the store's used part must end.
    EXPECT_EQ(record(second).pixelStart, STORE_BASE);
    EXPECT_EQ(record(first).pixelStart, STORE_BASE + 130 * 50);
    EXPECT_EQ(record(first).pixelEnd, STORE_BASE + 130 * 50 + 150 * 100);
    EXPECT_EQ(storeNext, record(first).pixelEnd);
    EXPECT_TRUE(samples(second) == b);
    // The first output sample is the first source sample, which shows that the new block was
    // filled from the right image even though both blocks moved.
    EXPECT_EQ(samples(first)[0], a[0]);
}

TEST_F(ScaleTest, AFullStoreOrAnEmptyRecordChangesNothing) {
    // The image leaves 500 bytes free. The halved image needs 250000, so it is refused although it
    // is smaller than the block it would replace: the old block has to stay until the new one is
    // complete.
    reopenStore(1000 * 1000 + 500);
    const Bytes s = noise(1000, 1000, 1, 17);
    const int32_t slot = image(1000, 1000, 1, s);
    const ImageWindow before = record(slot);
    const ScaleRequest r = request("0.5", "0.5", 1);
    EXPECT_EQ(scaleImage(&record(slot), &r), SCALE_NO_MEMORY);
    EXPECT_EQ(std::memcmp(&record(slot), &before, sizeof before), 0);
    EXPECT_TRUE(samples(slot) == s);
    EXPECT_EQ(storeNext, STORE_BASE + 1000 * 1000);
    ImageWindow none{};
    EXPECT_EQ(scaleImage(&none, &r), SCALE_NO_IMAGE);
}

TEST_F(ScaleTest, TheWidePathsGiveTheSameBytes) {
    // Widths around the eight-column blocks, factors that enlarge and shrink
    // by steps with and without fractions, sources wider than 1024.
    struct Case {
        int32_t width, lines;
        const char *h, *v;
    };
    // The new widths include 159, which leaves 7 columns after the blocks of eight, and 1000,
    // which leaves none. Each case must also pass the size check, or the helper fails before the
    // two paths are compared.
    const Case cases[] = {{301, 100, ".53", "1.37"}, {301, 100, "1.37", ".53"}, {2000, 90, ".123", ".9"},
                          {250, 60, "2.6", "2.6"},  {250, 60, "4", "1.001"},  {1200, 300, ".813", ".5"},
                          {4000, 64, ".25", "3.3"}, {130, 48, "7.77", "1"},   {1500, 50, ".1", "1.5"}, {1000, 1000, ".997", ".997"}, {500, 500, "2.03", "2.03"}};
    for (const Case& c : cases) {
        const Bytes s = noise(c.width, c.lines, 2, static_cast<uint32_t>(c.width + c.lines));
        for (int bilinear : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.lines << " by '" << c.h << "', '" << c.v << "'"
                                            << (bilinear ? " bilinear" : " nearest"));
            // The plain path goes first and the wide one last, so the setting is left at 1 when
            // the test ends. What is compared is only that the two agree; the tests above check
            // the samples themselves.
            allowWideInstructions(0);
            const Resampled plain = scaled(c.width, c.lines, 2, s, request(c.h, c.v, bilinear));
            allowWideInstructions(1);
            const Resampled wide = scaled(c.width, c.lines, 2, s, request(c.h, c.v, bilinear));
            EXPECT_TRUE(plain.samples == wide.samples);
        }
    }
}
