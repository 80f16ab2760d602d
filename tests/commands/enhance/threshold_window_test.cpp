// ENHANCE -> Threshold through the main loop: the levels set by the bars and
// the fields, previewed in the DAC, and APPLY TO IMAGE.
#include <array>
#include <cstring>
#include <set>

#include "commands/tool_window.h"
#include "display/colour_operations.h"
#include "display/palette.h"
#include "windows/image_window.h"
#include "enhance_fixture.h"
#include "replay.h"
#include "test_support.h"

namespace {

// The window opens with its corner at (125, 156).
constexpr int RED_BAR_LEFT = 185, BAR_Y[3] = {205, 235, 265};
// Screen positions, valid only while the window stands where it opened. Each baseline lies 8 lines
// below the BAR_Y of its component, which also serves as the height to click in the field.
constexpr int FIELD_LEFT = 457, FIELD_RIGHT = 497, FIELD_BASELINE[3] = {213, 243, 273};
constexpr const char* COUPLED = "click 392 325\n";
constexpr const char* APPLY = "click 255 326\n";

std::string openThreshold() { return pullDownItem(265, 2); }

// The drag starts at x 300, inside the bar, and the level follows from where it ends: toX less
// RED_BAR_LEFT. The wait lets the main loop handle the change before the next step.
std::string dragBar(int component, int toX) {
    const std::string y = std::to_string(BAR_Y[component]);
    return "drag 300 " + y + " " + std::to_string(toX) + " " + y + "\nwait 2\n";
}

// Replaces the whole text of one level field. An empty text is allowed and leaves the field blank.
std::string typeLevel(int component, const std::string& text) {
    Script s;
    s.retype(FIELD_LEFT, FIELD_RIGHT, BAR_Y[component], text).line("wait 2");
    return s.text;
}

// Runs scripts through the main loop and then checks two things: the fields and bars on the
// screen, and the DAC against a table computed here from the same levels.
class ThresholdTest : public EnhanceTest {
protected:
    // The levels outlive the window: each test and case starts from 128.
    void SetUp() override {
        // The base has to be set up first, since resetLevels() already opens a window and runs the
        // loop.
        EnhanceTest::SetUp();
        resetLevels();
    }
    void resetLevels() {
        // A test case may leave its window open, perhaps with the bars coupled. Starting from a
        // new window lets the three fields be typed one by one.
        if (thresholdSlot() >= 0) closeWindow(thresholdSlot());
        runLoop(openThreshold() + typeLevel(0, "128") + typeLevel(1, "128") + typeLevel(2, "128"));
        closeWindow(thresholdSlot());
        // The preview has changed the DAC, so the grey palette is loaded again for the next case.
        loadStandardPalette(COLOURS_GREY);
    }
    // Gives the slot of the open threshold window, or a negative number when there is none.
    static int32_t thresholdSlot() { return findToolWindow(KIND_THRESHOLD); }
    // The DAC the preview of base at the levels loads.
    static Bytes previewDac(const uint8_t* base, int16_t r, int16_t g, int16_t b) {
        const int16_t levels[3] = {r, g, b};
        uint8_t t[COLOUR_TABLE_BYTES];
        makeThresholdTable(base, levels, t);
        Bytes d(768);
        // Table values have 8 bits and the DAC takes 6, so the lowest two are dropped: 255 becomes
        // 63.
        for (int i = 0; i < 768; i++) d[i] = t[i] >> 2;
        return d;
    }
    static Bytes greyPreview(int16_t r, int16_t g, int16_t b) {
        uint8_t grey[COLOUR_TABLE_BYTES];
        makeGreyRamp(grey);
        return previewDac(grey, r, g, b);
    }
    struct LevelCase {
        std::string steps;   // after the window opened
        int16_t r, g, b;
    };
    // Each case on a fresh window from the levels at 128: what the bars,
    // the fields and the preview show.
    void runCases(const std::vector<LevelCase>& cases) {
        for (const LevelCase& c : cases) {
            SCOPED_TRACE(c.steps);
            // The window is still open when the loop returns, so the checks see its live preview.
            // Only resetLevels() closes it.
            runLoop(openThreshold() + c.steps);
            EXPECT_TRUE(showsLevels(c.r, c.g, c.b));
            EXPECT_TRUE(dac() == greyPreview(c.r, c.g, c.b));
            resetLevels();
        }
    }
    // The three level fields' text and the bars' black ends, as shown.
    ::testing::AssertionResult showsLevels(int16_t r, int16_t g, int16_t b) {
        // Screen and DAC are taken together once, so all fields and bars are judged from the same
        // moment.
        const ScreenDump s{screen(), dac()};
        const int16_t want[3] = {r, g, b};
        for (int c = 0; c < 3; c++) {
            const std::string text = std::to_string(want[c]);
            if (textAt(s, FIELD_LEFT + 4, FIELD_BASELINE[c], static_cast<int>(text.size())) != text)
                return ::testing::AssertionFailure() << "field " << c << " does not show " << text;
            // The 254 inner columns are checked. Column x stands for level x - 185 and is black up
            // to and including the level: at 128, x 313 is black and x 314 white. All three bars
            // share the red bar's left edge.
            for (int x = RED_BAR_LEFT + 1; x <= RED_BAR_LEFT + 254; x++)
                if (s.at(x, BAR_Y[c]) != (x - RED_BAR_LEFT <= want[c] ? 0 : 255))
                    return ::testing::AssertionFailure() << "bar " << c << " at x " << x;
        }
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

TEST_F(ThresholdTest, OpensInTheMiddleAndPreviewsGreyAbove128AsWhite) {
    openWindow(100, 100, 1, noise(100, 100, 1, 1));
    runLoop(openThreshold());
    const int32_t slot = thresholdSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(windowItemCount[slot], 11);
    EXPECT_EQ(frame(slot), (Rect{125, 156, 515, 356}));
    EXPECT_EQ(currentWindow, slot);
    EXPECT_TRUE(showsLevels(128, 128, 128));
    EXPECT_TRUE(dac() == greyPreview(128, 128, 128));
    const ScreenDump s{screen(), dac()};
    // The title is centred in a width of 376 starting at x 140. Its 16 characters of 8 pixels take
    // 128, so it begins at 140 + 124 = 264.
    EXPECT_EQ(textAt(s, 140 + (376 - 16 * 8) / 2, 171, 16), "binary threshold");
    // Measured from the bar's left edge, the ticks stand at 0, 128 and 255.
    for (int x : {185, 313, 440}) EXPECT_EQ(s.at(x, 278), 0) << "tick at " << x;
}

TEST_F(ThresholdTest, BarsFollowThePointerFromTheRedBarsEdge) {
    // Dragging to x 385 gives 385 - 185 = 200. Ends outside the bar are held to 1 and 254. Once
    // coupled, moving the green bar carries the other two with it.
    runCases({
        {dragBar(2, RED_BAR_LEFT + 200), 128, 128, 200},
        {dragBar(1, RED_BAR_LEFT + 3), 128, 3, 128},
        {dragBar(0, 100), 1, 128, 128},                         // left of the bar
        {dragBar(0, 600), 254, 128, 128},                       // past its right end
        {COUPLED + dragBar(1, RED_BAR_LEFT + 40), 40, 40, 40},  // coupled: all three
        {dragBar(0, RED_BAR_LEFT + 60) + COUPLED, 60, 60, 60},  // coupling takes red's level
    });
}

TEST_F(ThresholdTest, TypedLevelsAreHeldTo1And254AndShownSo) {
    // Typing 0 twice matters: the second time the level does not change, yet the field must still
    // be rewritten from 0 to 1.
    runCases({
        {typeLevel(0, "0"), 1, 128, 128},
        {typeLevel(0, "300"), 254, 128, 128},
        {typeLevel(0, "0") + typeLevel(0, "0"), 1, 128, 128},   // already 1: still shown as 1
        {typeLevel(2, ""), 128, 128, 1},                         // empty reads 0
        {typeLevel(1, "77"), 128, 77, 128},
        {std::string(COUPLED) + typeLevel(2, "90"), 90, 90, 90},
    });
}

TEST_F(ThresholdTest, ApplyGivesTheImageTheTwoLevelTableAndTheLevelsStay) {
    const int32_t image = WindowTest::openWindow(100, 100, 1, "own", true);
    // Keeps the record from before APPLY, whose colours are the base for the expected table
    // further down.
    const ImageWindow before = record(image);
    const std::string dir = makeTestDirectory("apply");
    // The first dump is made before the threshold window opens and the second after APPLY has
    // closed it, so the area it covered can be compared.
    runLoop(dumpTo(dir + "/before") + openThreshold() + dragBar(0, RED_BAR_LEFT + 50) +
            dragBar(2, RED_BAR_LEFT + 200) + APPLY + dumpTo(dir + "/after"));
    EXPECT_EQ(thresholdSlot(), -1);
    EXPECT_EQ(currentWindow, image);
    EXPECT_EQ(record(image).colourKind, COLOURS_OWN);
    const Bytes applied(record(image).colours, record(image).colours + 768);
    EXPECT_TRUE(applied == [&] {
        Bytes d = previewDac(before.colours, 50, 128, 200);
        // The preview holds 6-bit values, while the image's own table must hold full ones. Each
        // component that is not 0 becomes 255.
        for (uint8_t& v : d) v = v ? 255 : 0;
        return d;
    }());
    std::set<std::array<uint8_t, 3>> colours;
    for (int i = 0; i < 256; i++) colours.insert({applied[3 * i], applied[3 * i + 1], applied[3 * i + 2]});
    // Each of the three components is either 0 or 255, which allows at most 2 * 2 * 2 = 8 colours.
    EXPECT_LE(colours.size(), 8u);
    // The window's place repainted; the image's samples as they were, shown
    // through its new table.
    EXPECT_TRUE(readScreen(dir + "/after").pixels == readScreen(dir + "/before").pixels);
    EXPECT_TRUE(dac() == dacOf(record(image)));
    EXPECT_TRUE(showsImage(image));

    // A new window must start from the levels last set, not from the middle.
    runLoop(openThreshold());
    EXPECT_TRUE(showsLevels(50, 128, 200));
}

TEST_F(ThresholdTest, ApplyWithNoImageRingsTheBellAndStaysOpen) {
    // The bell is the character written to standard output, so capturing has to begin before the
    // loop runs.
    testing::internal::CaptureStdout();
    runLoop(openThreshold() + APPLY);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
    ASSERT_GE(thresholdSlot(), 0);
    EXPECT_TRUE(dac() == greyPreview(128, 128, 128));
}

TEST_F(ThresholdTest, ActivationPreviewsTheImageThenInFront) {
    const int32_t grey = openWindow(60, 60, 1, noise(60, 60, 1, 2));
    runLoop(openThreshold());
    // Opened last, this image is in front of the threshold window, and the DAC shows its plain
    // colours instead of a preview.
    const int32_t own = WindowTest::openWindow(60, 60, 1, "own", true);
    ASSERT_NE(grey, own);
    EXPECT_TRUE(dac() == dacOf(record(own)));
    runLoop("click 140 340\nwait 2\n");   // the threshold window, clear of the image
    EXPECT_EQ(currentWindow, thresholdSlot());
    // The preview is now based on the image opened last, not on the grey one that was there when
    // the threshold window opened.
    EXPECT_TRUE(dac() == previewDac(record(own).colours, 128, 128, 128));
}
