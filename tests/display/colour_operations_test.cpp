// The whole-table operations of the threshold and palette windows.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>

#include "display/colour_operations.h"
#include "display/palette.h"

namespace {

using Table = std::array<uint8_t, COLOUR_TABLE_BYTES>;

Table spectrum() {
    Table t;
    makeSpectrum(t.data());
    return t;
}

// A table with every component different, so a moved entry is seen.
Table distinct() {
    Table t;
    // The cast keeps the low byte. Entry 0 is (0, 7, 14) and entry 1 is (21, 28, 35), so
    // neighbouring entries differ and a shift by one place is visible.
    for (int i = 0; i < COLOUR_TABLE_BYTES; i++) t[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return t;
}

}  // namespace

// A component equal to its level counts as below it: with level 128, entry 128 of the grey ramp
// gives 0 and entry 129 gives 255.
TEST(ColourOperations, ThresholdIsFullWhereTheBaseIsStrictlyAboveTheLevel) {
    Table grey, out;
    makeGreyRamp(grey.data());
    const int16_t middle[3] = {128, 128, 128};
    makeThresholdTable(grey.data(), middle, out.data());
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) ASSERT_EQ(out[3 * i + c], i <= 128 ? 0 : 255) << i;

    // Each component against its own level: at most the eight corners.
    const Table s = spectrum();
    const int16_t levels[3] = {1, 100, 254};
    makeThresholdTable(s.data(), levels, out.data());
    std::set<std::array<uint8_t, 3>> colours;
    for (int i = 0; i < 256; i++) {
        for (int c = 0; c < 3; c++) ASSERT_EQ(out[3 * i + c], s[3 * i + c] > levels[c] ? 255 : 0) << i << " " << c;
        // Each component can only be 0 or 255, so three of them allow 2 * 2 * 2 = 8 colours.
        colours.insert({out[3 * i], out[3 * i + 1], out[3 * i + 2]});
    }
    EXPECT_LE(colours.size(), 8u);
    EXPECT_EQ(out[3 * 96 + 1], 255);   // spectrum 96 is (248, 255, 0)
    EXPECT_EQ(out[3 * 96 + 2], 0);
}

// Entries 0 and 255 stay in place while the 254 between them are mirrored, so entry 1 takes its
// colour from 254 and entry 2 from 253. The table is changed in place, which is why the expected
// values come from a copy.
TEST(ColourOperations, InvertReversesTheInnerEntriesAndTwiceRestores) {
    const Table before = distinct();
    Table t = before;
    invertColourTable(t.data());
    for (int i = 0; i < 256; i++) {
        const int from = i == 0 || i == 255 ? i : 255 - i;
        ASSERT_EQ(std::memcmp(&t[3 * i], &before[3 * from], 3), 0) << i;
    }
    invertColourTable(t.data());
    EXPECT_TRUE(t == before);
}

// One step gives entry i the colour of i + 1, and entry 254 takes the one from entry 1. With 254
// moving entries the table first matches its start after 254 steps; the loop also checks that it
// does not do so earlier and that both end entries never move.
TEST(ColourOperations, RotationMovesTheInnerEntriesDownAndComesRoundIn254Steps) {
    const Table before = distinct();
    Table t = before;
    rotateColourTable(t.data());
    for (int i = 0; i < 256; i++) {
        const int from = i == 0 || i == 255 ? i : (i == 254 ? 1 : i + 1);
        ASSERT_EQ(std::memcmp(&t[3 * i], &before[3 * from], 3), 0) << i;
    }
    for (int step = 2; step <= 254; step++) {
        rotateColourTable(t.data());
        ASSERT_EQ(std::memcmp(&t[0], &before[0], 3), 0);
        ASSERT_EQ(std::memcmp(&t[3 * 255], &before[3 * 255], 3), 0);
        if (step < 254) {
            ASSERT_FALSE(t == before) << step;
        }
    }
    EXPECT_TRUE(t == before);
}

TEST(ColourOperations, AnImageShowsTheTableOfItsKind) {
    const Table own = distinct(), s = spectrum();
    Table grey, t;
    makeGreyRamp(grey.data());
    // The image's own table is passed for each kind, but must show through only for COLOURS_OWN.
    makeTableOfKind(COLOURS_OWN, own.data(), t.data());
    EXPECT_TRUE(t == own);
    makeTableOfKind(COLOURS_SPECTRUM, own.data(), t.data());
    EXPECT_TRUE(t == s);
    makeTableOfKind(COLOURS_GREY, own.data(), t.data());
    EXPECT_TRUE(t == grey);
}
