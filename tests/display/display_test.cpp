/*
 * Checks the standard colour tables, their loading into the DAC, the pixel and span primitives,
 * and the font drawing, by reading back what each call left behind. The two table tests work on
 * plain byte arrays, while the others use the headless platform's DAC and framebuffer. Those are
 * shared by the whole process, so each such test resets the platform first. The font tests then
 * fill the screen with a value that no glyph contains, which lets them count the pixels a call
 * touched.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

// One expected table entry: its index, then its components as full 8-bit values.
struct Rgb {
    int index, r, g, b;
};

TEST(Palette, SpectrumEntries) {
    uint8_t t[COLOUR_TABLE_BYTES];
    makeSpectrum(t);
    // The cases sit at the ends of the ramps, where an error of one step shows. Components move by
    // 8 per entry: from 64 to 95 green climbs to 31 * 8 = 248, and at 96 green is full while red
    // has begun to fall. The last entry is white and not part of the cycle.
    const Rgb cases[] = {{0, 0, 0, 0},       {63, 252, 252, 252}, {64, 255, 0, 0},    {95, 255, 248, 0},
                         {96, 248, 255, 0},  {127, 0, 255, 0},    {128, 0, 255, 0},   {160, 0, 248, 255},
                         {192, 0, 0, 255},   {224, 255, 0, 248},  {254, 255, 0, 8},   {255, 255, 255, 255}};
    for (const Rgb& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(t[3 * c.index], c.r);
        EXPECT_EQ(t[3 * c.index + 1], c.g);
        EXPECT_EQ(t[3 * c.index + 2], c.b);
    }
}

TEST(Palette, FourRampEntries) {
    uint8_t t[COLOUR_TABLE_BYTES];
    makeFourRamps(t);
    // Four ramps of 64 entries, grey, red, green and blue, climb by 4 per entry, so each ends at
    // 63 * 4 = 252 and the next starts again from black.
    const Rgb cases[] = {{63, 252, 252, 252}, {64, 0, 0, 0},  {127, 252, 0, 0},
                         {128, 0, 0, 0},      {191, 0, 252, 0}, {255, 0, 0, 252}};
    for (const Rgb& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(t[3 * c.index], c.r);
        EXPECT_EQ(t[3 * c.index + 1], c.g);
        EXPECT_EQ(t[3 * c.index + 2], c.b);
    }
}

TEST(Palette, LoadingDropsTheTwoLowBitsAndUnknownModesLoadNothing) {
    headlessReset();
    loadStandardPalette(COLOURS_GREY);
    const uint8_t* dac = platformDac();
    // The DAC holds 6 bits per component, so 200 becomes 200 / 4 = 50, 255 becomes 63, and 3 is
    // lost altogether.
    EXPECT_EQ(dac[3 * 200], 50);
    EXPECT_EQ(dac[3 * 200 + 1], 50);
    EXPECT_EQ(dac[3 * 200 + 2], 50);
    EXPECT_EQ(dac[3 * 255], 63);
    EXPECT_EQ(dac[3 * 128], 32);
    EXPECT_EQ(dac[3 * 3], 0);
    uint8_t before[768];
    // A copy is needed, since comparing the DAC with itself after the calls would prove nothing.
    std::memcpy(before, dac, sizeof before);
    loadStandardPalette(static_cast<ColourKind>(0));
    loadStandardPalette(static_cast<ColourKind>(4));
    EXPECT_EQ(std::memcmp(before, platformDac(), sizeof before), 0);
    loadStandardPalette(COLOURS_SPECTRUM);
    EXPECT_EQ(platformDac()[3 * 64], 63);   // spectrum red
    EXPECT_EQ(platformDac()[3 * 64 + 1], 0);
}

// The flat screen: rows past the first 64 KB are not folded into it, and a
// span crossing a 64 KB boundary lands whole.
TEST(Screen, PrimitivesAddressTheWholeFramebuffer) {
    headlessReset();
    uint8_t* fb = platformFramebuffer();
    // The last pixel is 479 * 640 + 639 = 307199, so the framebuffer is one run of bytes without
    // gaps between rows.
    EXPECT_EQ(pixelAddress(639, 479) - fb, SCREEN_BYTES - 1);
    putPixel(5, 300, 77);
    EXPECT_EQ(fb[300 * 640 + 5], 77);
    // Offset 192005 cut to 16 bits would be 60933, so a write that wrapped would show up there.
    EXPECT_EQ(fb[(300 * 640 + 5) % 65536], 0);
    EXPECT_EQ(getPixel(5, 300), 77);

    const uint8_t run[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    int32_t offset = 65530;   // 6 bytes before the boundary, 4 after
    // Offset 65530 is x = 250 in row 102, so the span stays within one row although it crosses the
    // boundary.
    putSpan(offset % 640, offset / 640, 10, run);
    EXPECT_EQ(std::memcmp(fb + offset, run, 10), 0);
    putSpanInverted(offset % 640, offset / 640, 10, run);
    for (int i = 0; i < 10; i++) EXPECT_EQ(fb[offset + i], 255 - run[i]);

    invertPixel(5, 300);
    EXPECT_EQ(getPixel(5, 300), 255 - 77);
    invertPixel(5, 300);
    EXPECT_EQ(getPixel(5, 300), 77);

    fillScreen(9);
    for (int i = 0; i < SCREEN_BYTES; i++) ASSERT_EQ(fb[i], 9);
}

// ---- font ---------------------------------------------------------------------

struct FontTest : testing::Test {
    // Glyphs consist of 0 and 255 only, so each pixel that is drawn, paper included, stops being
    // 100.
    void SetUp() override {
        headlessReset();
        std::memset(platformFramebuffer(), 100, SCREEN_BYTES);   // neither ink nor paper
    }
    // The 8 x 16 block whose bottom-left is (x, baseline), row after row.
    std::string block(int x, int baseline) {
        std::string s;
        for (int r = 0; r < CHAR_HEIGHT; r++)
            for (int c = 0; c < CHAR_WIDTH; c++) s += static_cast<char>(getPixel(x + c, baseline - 15 + r));
        return s;
    }
    // The length is given explicitly because ink is the byte 0, which would otherwise end the
    // string.
    std::string cell(int code) { return std::string(reinterpret_cast<const char*>(fontCell(code)), 128); }
    int changedPixels() {
        int n = 0;
        for (int i = 0; i < SCREEN_BYTES; i++) n += platformFramebuffer()[i] != 100;
        return n;
    }
};

TEST_F(FontTest, GlyphsAreDistinctInkOnPaperWithASpacingColumn) {
    std::set<std::string> seen;
    for (int code = 1; code < 127; code++) {
        // Only codes 1 to 5 and 33 to 126 must have ink and differ from each other.
        if (code > 5 && code < 33) continue;
        SCOPED_TRACE(code);
        std::string c = cell(code);
        EXPECT_NE(c.find('\0'), std::string::npos) << "no ink";
        EXPECT_TRUE(seen.insert(c).second) << "same as another glyph";
        for (int r = 0; r < 16; r++) {
            EXPECT_EQ(static_cast<uint8_t>(c[r * 8 + 7]), 255) << "ink in the spacing column";
            for (int k = 0; k < 8; k++) ASSERT_TRUE(c[r * 8 + k] == 0 || static_cast<uint8_t>(c[r * 8 + k]) == 255);
        }
    }
    EXPECT_EQ(cell(' '), std::string(128, '\xff'));
    EXPECT_EQ(cell(0), std::string(128, '\xff'));
    // The cell lookup ignores the high bit; the inversion happens when the text is drawn.
    EXPECT_EQ(cell('A' + 128), cell('A'));
}

TEST_F(FontTest, GlyphIsOpaqueAndEndsOnTheBaseline) {
    drawGlyph(100, 200, 'A');
    EXPECT_EQ(block(100, 200), cell('A'));
    // A cell is 8 * 16 = 128 pixels, and with baseline 200 it covers rows 185 to 200.
    EXPECT_EQ(changedPixels(), 128);
    EXPECT_EQ(getPixel(100, 184), 100);   // the row above the cell
    EXPECT_EQ(getPixel(108, 200), 100);   // the column after it
}

TEST_F(FontTest, HighBitDrawsTheGlyphInverted) {
    const char text[] = {'x', static_cast<char>('B' + 128), 0};
    EXPECT_EQ(drawText(40, 60, text), 2);
    std::string b = cell('B');
    for (auto& ch : b) ch = static_cast<char>(~ch);
    EXPECT_EQ(block(48, 60), b);
    EXPECT_EQ(block(40, 60), cell('x'));
}

// The result is the number of characters, not pixels. Thirteen characters fill 13 * 8 = 104
// columns from x = 10, so x = 114 is the first one left untouched, and an empty text draws
// nothing.
TEST_F(FontTest, TextAdvancesEightPixelsPerCharacter) {
    EXPECT_EQ(drawText(10, 15, ""), 0);
    EXPECT_EQ(changedPixels(), 0);
    EXPECT_EQ(drawText(10, 15, "new image.tif"), 13);
    EXPECT_EQ(changedPixels(), 104 * 16);
    EXPECT_EQ(block(10 + 8 * 4, 15), cell('i'));
    EXPECT_EQ(getPixel(114, 15), 100);
}

TEST_F(FontTest, HighlightedTextIsTheInverseOfText) {
    // Both calls draw at the same place. Cells are opaque, so the second text fully replaces the
    // first, and the highlighted pixels must be saved before it.
    EXPECT_EQ(drawHighlightedText(0, 479, "Ab\x05"), 3);
    std::string highlighted = block(0, 479) + block(8, 479) + block(16, 479);
    EXPECT_EQ(drawText(0, 479, "Ab\x05"), 3);
    std::string plain = block(0, 479) + block(8, 479) + block(16, 479);
    for (size_t i = 0; i < plain.size(); i++) ASSERT_EQ(static_cast<uint8_t>(highlighted[i]), 255 - static_cast<uint8_t>(plain[i]));
}

}  // namespace
