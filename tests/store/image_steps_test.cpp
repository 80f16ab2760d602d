// The undo steps of the store: what each kind keeps, undo and redo of each,
// their number per window, and how they give way to images.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "kernels/result_block.h"
#include "store/image_steps.h"
#include "store/store.h"
#include "store/window_table.h"

namespace {

using Bytes = std::vector<uint8_t>;

// What undo must give back: the geometry, the colours and every sample.
struct Image {
    int32_t width, lines, bands;
    int16_t kind;
    Bytes colours, samples;
    bool operator==(const Image&) const = default;
};

struct ImageStepsTest : testing::Test {
    void SetUp() override {
        ASSERT_EQ(allocateWindowTable(), 0);
        resetWindowSlots();
        ASSERT_EQ(openStore(STORE_BASE + 400000), 0);
    }
    void TearDown() override {
        for (int s = 0; s < MAX_WINDOWS; s++)
            if (windowKind[s] != KIND_FREE) closeWindowSlot(s);
        closeStore();
        freeWindowTable();
    }
    // An image window's record and block, sample i of the block = i * 7 + seed.
    int32_t open(int32_t width, int32_t lines, int32_t bands, int seed) {
        int32_t s = 0;
        EXPECT_EQ(findFreeWindowSlot(&s), 0);
        ImageWindow& w = windowRecord[s];
        w = ImageWindow{8, width, lines, bands, COLOURS_GREY, {}, 0, 0, "test"};
        makeGreyRamp(w.colours);
        EXPECT_EQ(allocateImageMemory(int64_t{width} * lines * bands, &w.pixelStart, &w.pixelEnd), 0);
        for (int32_t i = 0; i < w.pixelEnd - w.pixelStart; i++) *storeBytes(w.pixelStart + i) = static_cast<uint8_t>(i * 7 + seed);
        windowKind[s] = KIND_IMAGE;
        windowStamp[s] = s + 1;
        return s;
    }
    static Image now(int32_t s) {
        const ImageWindow& w = windowRecord[s];
        return Image{w.pixelsPerLine, w.lineCount, w.bandCount, w.colourKind, Bytes(w.colours, w.colours + COLOUR_TABLE_BYTES),
                     Bytes(storeBytes(w.pixelStart), storeBytes(w.pixelEnd))};
    }
};

// A change a command makes, with the step it records first and the bytes
// that step may keep in the store.
struct Change {
    const char* name;
    StepArea area;
    int64_t kept;
    std::function<void(int32_t)> make;
};

void invertBand(int32_t s, int32_t band) {
    ImageWindow& w = windowRecord[s];
    uint8_t* p = storeBytes(w.pixelStart) + int64_t{band} * w.pixelsPerLine * w.lineCount;
    for (int64_t i = 0; i < int64_t{w.pixelsPerLine} * w.lineCount; i++) p[i] = static_cast<uint8_t>(~p[i]);
}

// A block of half the width and one band less, as a command of another size
// builds it and gives it to the image.
void halve(int32_t s) {
    ImageWindow& w = windowRecord[s];
    int32_t start = 0, end = 0;
    const int32_t width = w.pixelsPerLine / 2;
    ASSERT_EQ(allocateImageMemory(int64_t{width} * w.lineCount * (w.bandCount - 1), &start, &end), 0);
    std::memset(storeBytes(start), 0x5a, static_cast<size_t>(end - start));
    w.bandCount--;
    adoptResultBlock(&w, start, end, width, w.lineCount);
}

const Change CHANGES[] = {
    {"band 1 of 3 in place", bandStep(1, 1), 40 * 30, [](int32_t s) { invertBand(s, 1); }},
    {"a rectangle of band 0", rectangleStep(5, 7, 11, 13), 11 * 13,
     [](int32_t s) {
         for (int y = 7; y < 20; y++) std::memset(storeBytes(windowRecord[s].pixelStart + y * 40 + 5), 9, 11);
     }},
    {"the colour table and its kind", COLOUR_STEP, 0,
     [](int32_t s) {
         std::memset(windowRecord[s].colours, 3, COLOUR_TABLE_BYTES);
         windowRecord[s].colourKind = COLOURS_OWN;
     }},
    {"band 0 through a table and a new table", withColours(bandStep(0, 1)), 40 * 30,
     [](int32_t s) {
         invertBand(s, 0);
         windowRecord[s].colours[5] = 1;
         windowRecord[s].colourKind = COLOURS_OWN;
     }},
    {"a new block of another size", BLOCK_STEP, 40 * 30 * 3, halve},
};

}  // namespace

TEST_F(ImageStepsTest, EachKindKeepsOnlyItsAreaAndUndoesAndRedoesExactly) {
    for (const Change& c : CHANGES) {
        SCOPED_TRACE(c.name);
        const int32_t other = open(20, 10, 1, 1);
        const int32_t s = open(40, 30, 3, 2);
        const Image before = now(s), otherBefore = now(other);
        ASSERT_EQ(recordImageStep(s, c.area), 0);
        c.make(s);
        const Image after = now(s);
        ASSERT_NE(after, before);
        // The block step keeps the old block, nothing copied.
        EXPECT_EQ(imageStepBytes(), c.kept);
        int16_t kind = 0;
        for (int round = 0; round < 2; round++) {
            ASSERT_EQ(undoImageStep(s, &kind), 0);
            EXPECT_EQ(kind, c.area.kind);
            EXPECT_EQ(now(s), before);
            EXPECT_EQ(undoImageStep(s, &kind), 1);
            ASSERT_EQ(redoImageStep(s, &kind), 0);
            EXPECT_EQ(now(s), after);
            EXPECT_EQ(redoImageStep(s, &kind), 1);
        }
        EXPECT_EQ(now(other), otherBefore);
        EXPECT_STREQ(windowRecord[s].title, "test");
        closeWindowSlot(s);
        closeWindowSlot(other);
        EXPECT_EQ(storeNext, STORE_BASE);
    }
}

TEST_F(ImageStepsTest, AnAreaOutsideTheImageKeepsNoStepAtAll) {
    const int32_t s = open(40, 30, 1, 0);
    ASSERT_EQ(recordImageStep(s, bandStep(0, 1)), 0);
    for (const StepArea& a : {bandStep(1, 1), bandStep(-1, 1), rectangleStep(30, 0, 11, 5), rectangleStep(0, 25, 5, 6),
                              rectangleStep(0, 0, 0, 5), StepArea{99, 0, 0, 0, 0, 0, 0, 0}}) {
        EXPECT_EQ(recordImageStep(s, a), 1);
        EXPECT_EQ(undoableSteps(s), 0);
    }
    EXPECT_EQ(storeNext, windowRecord[s].pixelEnd);
}

TEST_F(ImageStepsTest, SixteenStepsAWindowAndANewStepDropsTheRedoableOnes) {
    const int32_t s = open(40, 30, 1, 0);
    std::vector<Image> states{now(s)};
    for (int i = 0; i < STEPS_PER_WINDOW + 3; i++) {
        ASSERT_EQ(recordImageStep(s, bandStep(0, 1)), 0);
        *storeBytes(windowRecord[s].pixelStart + i) = 200;
        states.push_back(now(s));
    }
    EXPECT_EQ(undoableSteps(s), STEPS_PER_WINDOW);
    int16_t kind = 0;
    for (int i = 0; i < STEPS_PER_WINDOW; i++) ASSERT_EQ(undoImageStep(s, &kind), 0);
    EXPECT_EQ(now(s), states[3]);
    EXPECT_EQ(undoImageStep(s, &kind), 1);
    ASSERT_EQ(redoImageStep(s, &kind), 0);
    ASSERT_EQ(recordImageStep(s, COLOUR_STEP), 0);
    EXPECT_EQ(redoableSteps(s), 0);
    EXPECT_EQ(undoableSteps(s), 2);
    // Steps of the 15 dropped changes gave their room back.
    EXPECT_EQ(imageStepBytes(), 40 * 30);
}

TEST_F(ImageStepsTest, ACancelledStepIsForgottenAndAFailedBlockChangeKeepsTheImage) {
    const int32_t s = open(40, 30, 2, 0);
    ASSERT_EQ(recordImageStep(s, bandStep(0, 2)), 0);
    ASSERT_EQ(recordImageStep(s, BLOCK_STEP), 0);
    cancelImageStep(s);
    EXPECT_EQ(undoableSteps(s), 1);
    EXPECT_EQ(windowRecord[s].pixelStart, STORE_BASE);
    // Only the step just recorded can be taken back: the earlier one stays.
    cancelImageStep(s);
    EXPECT_EQ(undoableSteps(s), 1);
    EXPECT_EQ(storeNext, windowRecord[s].pixelEnd + 40 * 30 * 2);
}

// The oldest steps of all windows give way when an image would not fit; a
// block that would not fit even without them drops none.
TEST_F(ImageStepsTest, StepsGiveWayToImagesOldestFirst) {
    const int32_t a = open(100, 100, 1, 1);
    const int32_t b = open(100, 100, 1, 2);
    const Image b0 = now(b);
    ASSERT_EQ(recordImageStep(a, bandStep(0, 1)), 0);
    invertBand(a, 0);
    const Image a1 = now(a);
    ASSERT_EQ(recordImageStep(b, bandStep(0, 1)), 0);
    invertBand(b, 0);
    ASSERT_EQ(recordImageStep(a, bandStep(0, 1)), 0);
    std::memset(storeBytes(windowRecord[a].pixelStart), 1, 100);
    const Image imageA = now(a), imageB = now(b);
    int32_t start = 0, end = 0;
    // More than the steps could give back: they all stay.
    EXPECT_EQ(allocateImageMemory(storeTop - storeNext + 30000, &start, &end), 1);
    EXPECT_EQ(imageStepBytes(), 30000);
    // Room for one more step's worth: the oldest, a's first, goes alone.
    ASSERT_EQ(allocateImageMemory(storeTop - storeNext + 5000, &start, &end), 0);
    EXPECT_EQ(undoableSteps(a), 1);
    EXPECT_EQ(undoableSteps(b), 1);
    EXPECT_EQ(now(a), imageA);
    EXPECT_EQ(now(b), imageB);
    releaseImageMemory(end, start);
    // The images stay whole and the steps still name their blocks.
    int16_t kind = 0;
    EXPECT_EQ(undoImageStep(b, &kind), 0);
    EXPECT_EQ(undoImageStep(a, &kind), 0);
    EXPECT_EQ(now(b), b0);
    EXPECT_EQ(now(a), a1);
    EXPECT_EQ(undoImageStep(a, &kind), 1);
}

TEST_F(ImageStepsTest, WithTheStoreNearlyFullTheChangeRunsWithoutSteps) {
    const int32_t s = open(100, 100, 1, 1);
    ASSERT_EQ(recordImageStep(s, COLOUR_STEP), 0);
    int32_t start = 0, end = 0;
    ASSERT_EQ(allocateImageMemory(storeTop - storeNext - 9999, &start, &end), 0);
    EXPECT_EQ(recordImageStep(s, bandStep(0, 1)), 1);
    EXPECT_EQ(undoableSteps(s), 0);
    EXPECT_EQ(storeNext, end);
    // A block step costs nothing and still fits.
    EXPECT_EQ(recordImageStep(s, BLOCK_STEP), 0);
    releaseImageMemory(end, start);
}
