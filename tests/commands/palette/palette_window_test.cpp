// DRAW -> Show Palette through the main loop: the drawing value picked and
// edited, the table inverted, taken and applied, and rotated on the idle
// tick of the headless backend's clock, so every step can be counted.
#include <gtest/gtest.h>

#include <cstring>

#include "commands/tool_window.h"
#include "display/colour_operations.h"
#include "display/palette.h"
#include "message_box.h"
#include "replay.h"
#include "rotation_steps.h"
#include "store/shared_buffers.h"
#include "test_support.h"
#include "window_fixture.h"
#include "windows/image_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The window opens with its corner at (171, 146).
constexpr int BAR_LEFT = 191, BAR_Y = 185;
// The index into FIELD_Y is the field argument of typeIn and fieldText: 0 picks the entry, 1 to 3
// are its components.
constexpr int FIELD_LEFT = 236, FIELD_RIGHT = 276, FIELD_Y[4] = {220, 240, 260, 280};   // VALUE, RED, GREEN, BLUE
// These clicks are absolute screen positions, so they hit their boxes only while the window stands
// where it opened.
constexpr const char* INVERT = "click 439 280\n";
constexpr const char* ROTATE = "click 359 300\n";
constexpr const char* FASTER = "click 439 300\n";
constexpr const char* SLOWER = "click 410 300\n";
constexpr const char* IMAGE = "click 439 220\n";
constexpr const char* SPECTRUM = "click 439 260\n";
constexpr const char* APPLY = "click 320 336\n";
// The three item numbers must stay consecutive and in this order, because choice() loops from the
// first to the last.
constexpr int IMAGE_RADIO = 13, GREY_RADIO = 14, SPECTRUM_RADIO = 15;

std::string showPalette() { return pullDownItem(390, 0); }

std::string typeIn(int field, const std::string& text) {
    Script s;
    s.retype(FIELD_LEFT, FIELD_RIGHT, FIELD_Y[field], text).line("wait 2");
    return s.text;
}

std::string repeat(const char* step, int times) {
    std::string s;
    for (int i = 0; i < times; i++) s += step;
    return s;
}

// Tests compare this with own(), which is 768 bytes long. Vectors of different lengths are never
// equal, so COLOUR_TABLE_BYTES has to be 768 as well.
Bytes table(void (*make)(uint8_t*)) {
    Bytes t(COLOUR_TABLE_BYTES);
    make(t.data());
    return t;
}

// The DAC holds 6 bits a component, so 255 becomes 63. Tables that differ only in the low two bits
// give the same DAC, which is why tests check own() too.
Bytes dacOfTable(const Bytes& t) {
    Bytes d(768);
    for (int i = 0; i < 768; i++) d[i] = t[i] >> 2;
    return d;
}

class PaletteTest : public WindowTest {
protected:
    static int32_t paletteSlot() { return findToolWindow(KIND_PALETTE); }
    // Copies the 256 three-byte entries, so the result outlives later changes. The palette window
    // must be open, since the slot is -1 otherwise.
    Bytes own() const { return Bytes(record(paletteSlot()).colours, record(paletteSlot()).colours + 768); }
    int16_t kind() const { return record(paletteSlot()).colourKind; }
    // Which of IMAGE, GRAYS and SPECTRUM are on, as 3 bits.
    int choice() const {
        // IMAGE ends up as the highest bit: GRAYS alone gives 0, then 1, then 2, which is 0b010.
        // Zero means that no radio button is on.
        int bits = 0;
        for (int r = IMAGE_RADIO; r <= SPECTRUM_RADIO; r++) bits = bits * 2 + (item(paletteSlot(), r).state == 1);
        return bits;
    }
    std::string fieldText(int field) {
        const ScreenDump s{screen(), dac()};
        std::string text = textAt(s, FIELD_LEFT + 4, FIELD_Y[field] + 8, 3);
        // Drops the blanks after a short number. If all three cells are blank the search gives
        // npos, npos + 1 wraps to 0, and the text comes out empty.
        return text.erase(text.find_last_not_of(' ') + 1);
    }
};

}  // namespace

TEST_F(PaletteTest, OpensAsTheGreyRampWithTheDrawingValue) {
    runLoop(showPalette());
    const int32_t slot = paletteSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(windowItemCount[slot], 17);
    EXPECT_EQ(frame(slot), (Rect{171, 146, 469, 366}));
    EXPECT_EQ(currentWindow, slot);
    EXPECT_EQ(kind(), COLOURS_GREY);
    EXPECT_EQ(choice(), 0b010);
    EXPECT_TRUE(dac() == dacOfTable(table(makeGreyRamp)));
    const Bytes s = screen();
    // The bar is 256 pixels wide inside its border: x 192 holds value 0 and x 447 holds 255.
    // Pixels are colour numbers, 640 to a row.
    for (int x = BAR_LEFT + 1; x <= BAR_LEFT + 256; x++) ASSERT_EQ(s[BAR_Y * 640 + x], x - BAR_LEFT - 1);
    EXPECT_EQ(s[220 * 640 + 295], 255) << "the swatch shows value 255";
    EXPECT_EQ(fieldText(0), "255");
}

TEST_F(PaletteTest, TheColourBarPicksTheValueUnderThePointer) {
    struct Case {
        int x;
        int value;
    };
    // The first two cases are the ends of the bar. The next two lie one pixel outside it and keep
    // the preset 50. For x 300 the value is 300 - 192 = 108.
    const Case cases[] = {{BAR_LEFT + 1, 0}, {BAR_LEFT + 256, 255}, {BAR_LEFT, 50}, {BAR_LEFT + 257, 50}, {300, 108}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // Set before the window opens, so a click that picks nothing is told apart from one that
        // picks 0 or 255.
        currentValue = 50;
        runLoop(showPalette() + "click " + std::to_string(c.x) + " " + std::to_string(BAR_Y) + "\nwait 2\n");
        EXPECT_EQ(currentValue, c.value);
        EXPECT_EQ(screen()[220 * 640 + 295], c.value) << "swatch";
        EXPECT_EQ(fieldText(0), std::to_string(c.value));
        closeWindow(paletteSlot());
    }
}

TEST_F(PaletteTest, InvertReversesTheTableAndTwiceRestoresIt) {
    runLoop(showPalette() + INVERT + "wait 2\n");
    Bytes reversed = table(makeGreyRamp);
    // The expected table comes from the same inversion routine, so this checks that the button
    // applies it to the window's table, kind and DAC, not the arithmetic itself.
    invertColourTable(reversed.data());
    EXPECT_TRUE(own() == reversed);
    EXPECT_EQ(kind(), COLOURS_OWN);
    EXPECT_EQ(choice(), 0);
    EXPECT_EQ(item(paletteSlot(), 8).state, 0);
    EXPECT_TRUE(dac() == dacOfTable(reversed));
    // The window is still open from the first run, so this is the second inversion of the same
    // table.
    runLoop(INVERT);
    EXPECT_TRUE(own() == table(makeGreyRamp));
    EXPECT_TRUE(dac() == dacOfTable(table(makeGreyRamp)));
}

TEST_F(PaletteTest, AComponentEditIsHeldTo255AndBlackAndWhiteStay) {
    runLoop(showPalette() + typeIn(0, "17") + typeIn(1, "300"));
    EXPECT_EQ(currentValue, 17);
    Bytes edited = table(makeGreyRamp);
    // Entry 17 starts at byte 51, its red. Green and blue keep the ramp's 17.
    edited[3 * 17] = 255;
    EXPECT_TRUE(own() == edited);
    EXPECT_EQ(fieldText(1), "255");
    EXPECT_EQ(kind(), COLOURS_OWN);
    EXPECT_EQ(choice(), 0);
    EXPECT_TRUE(dac() == dacOfTable(edited));

    // The interface's black and white entries take no edit.
    for (const char* value : {"0", "999"}) {
        // Typing 0 selects entry 0, and 999 is held to 255 and selects the last entry. The 40
        // typed into GREEN must then leave the table alone.
        runLoop(typeIn(0, value) + typeIn(2, "40"));
        EXPECT_TRUE(own() == edited) << value;
    }
    EXPECT_EQ(currentValue, 255);
    EXPECT_EQ(fieldText(0), "255");
}

TEST_F(PaletteTest, ImageTakesTheFrontImagesTable) {
    struct Case {
        int16_t imageKind;   // 0: no image open
        int16_t kind;
        int choice;
    };
    // With no image the grey ramp is the fallback. An image with a table of its own leaves all
    // three radio buttons off, IMAGE included.
    const Case cases[] = {{0, COLOURS_GREY, 0b010}, {COLOURS_GREY, COLOURS_GREY, 0b010},
                          {COLOURS_SPECTRUM, COLOURS_SPECTRUM, 0b001}, {COLOURS_OWN, COLOURS_OWN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.imageKind);
        int32_t image = -1;
        if (c.imageKind != 0) {
            image = openWindow(50, 50, 1, "image", c.imageKind == COLOURS_OWN);
            record(image).colourKind = c.imageKind;
        }
        // INVERT first moves the palette away from the grey ramp. Without it the grey cases would
        // pass even if IMAGE did nothing.
        runLoop(showPalette() + INVERT + IMAGE + "wait 2\n");
        EXPECT_EQ(kind(), c.kind);
        EXPECT_EQ(choice(), c.choice);
        const Bytes want = c.kind == COLOURS_OWN ? Bytes(record(image).colours, record(image).colours + 768)
                         : c.kind == COLOURS_SPECTRUM ? table(makeSpectrum)
                                                      : table(makeGreyRamp);
        EXPECT_TRUE(own() == want);
        EXPECT_TRUE(dac() == dacOfTable(want));
        closeWindow(paletteSlot());
        if (image >= 0) closeWindow(image);
    }
}

TEST_F(PaletteTest, ApplyGivesTheFrontImageTheTableAndItsKind) {
    // Capturing has to start before the loop runs. The comparison is exact, so any output besides
    // the single bell fails.
    testing::internal::CaptureStdout();
    runLoop(showPalette() + SPECTRUM + APPLY + "wait 2\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a") << "no image: the bell";
    EXPECT_EQ(choice(), 0b001) << "and nothing else";
    closeWindow(paletteSlot());

    const int32_t back = openWindow(50, 50, 1, "back");
    const int32_t front = openWindow(50, 50, 1, "front");
    // A copy of the whole record, compared byte by byte below, so a change to any field of the
    // rear window shows.
    const ImageWindow before = record(back);
    runLoop(showPalette() + SPECTRUM + APPLY + "wait 2\n");
    EXPECT_EQ(record(front).colourKind, COLOURS_SPECTRUM);
    EXPECT_TRUE(Bytes(record(front).colours, record(front).colours + 768) == table(makeSpectrum));
    EXPECT_EQ(std::memcmp(&record(back), &before, sizeof before), 0);
    EXPECT_EQ(choice(), 0);
}

TEST_F(PaletteTest, RotationStepsOnTheClockAndComesRoundIn254) {
    const std::string dir = makeTestDirectory("rotation");
    // Six "+" from 50: no delay, a step at every idle tick once the first,
    // 50 ms after ROTATE, has come. Between two dumps with w idle steps
    // between them the loop gives w + 1 ticks.
    runLoop(showPalette() + ROTATE + repeat(FASTER, 6) + "move 600 450\nwait 60\nscreen " + dir + "/a\nwait 253\n" +
            "screen " + dir + "/b\nscreen " + dir + "/c\n" + SPECTRUM + "wait 20\nscreen " + dir + "/d\n");
    const ScreenDump a = readScreen(dir + "/a"), b = readScreen(dir + "/b"), c = readScreen(dir + "/c"),
                     d = readScreen(dir + "/d");
    ASSERT_FALSE(a.empty() || b.empty() || c.empty() || d.empty());
    // Above zero also rules out -1: the DAC has moved, and is still a rotation of the grey ramp.
    EXPECT_GT(stepsBetween(dacOfTable(table(makeGreyRamp)), a.dac), 0);
    // 253 idle steps give 254 ticks, one full round of the entries between black and white. A
    // stopped rotation would pass this too, so the next check needs exactly one step from b to c.
    EXPECT_TRUE(b.dac == a.dac);
    EXPECT_EQ(stepsBetween(b.dac, c.dac), 1);
    for (int e : {0, 255})
        for (int k = 0; k < 3; k++) EXPECT_EQ(c.dac[3 * e + k], e >> 2);
    // Highlighted while on; another item's use stops it after its own action.
    EXPECT_EQ(c.at(329, 300), 0);
    EXPECT_EQ(d.at(329, 300), 255);
    EXPECT_EQ(item(paletteSlot(), 7).intValue, 0);
    // Twenty idle steps after the click the spectrum is still unrotated, so SPECTRUM loaded its
    // table and the rotation had ended.
    EXPECT_TRUE(d.dac == dacOfTable(table(makeSpectrum)));
}

TEST_F(PaletteTest, SlowingDownStopsAtTheLongestDelay) {
    const std::string dir = makeTestDirectory("slow");
    // 3300 presses: 50 + 33000 would not fit 16 bits. Held at 32767, one
    // step comes in every 32767 ticks.
    std::string steps = showPalette() + ROTATE + repeat(SLOWER, 3300) + "move 600 450\nwait 40000\n";
    // 32766 idle steps give 32767 ticks between two dumps, exactly one delay, so one step falls
    // between them wherever the count stood at the first.
    for (const char* name : {"a", "b", "c"}) steps += "screen " + dir + "/" + name + "\nwait 32766\n";
    runLoop(steps);
    const ScreenDump a = readScreen(dir + "/a"), b = readScreen(dir + "/b"), c = readScreen(dir + "/c");
    ASSERT_FALSE(a.empty() || b.empty() || c.empty());
    EXPECT_EQ(stepsBetween(a.dac, b.dac), 1);
    EXPECT_EQ(stepsBetween(b.dac, c.dac), 1);
}

TEST_F(PaletteTest, ShowToolsOnlySaysItIsNotThere) {
    // The box is gone by the end of the run, so its text is read from a screen dump taken while it
    // was up.
    const std::string said = saidFile();
    const Bytes before = screen();
    runLoop(pullDownItem(390, 1) + answerMessage(said) + "move 2 470\nwait 2\n");
    EXPECT_TRUE(messageBoxShows(said, "SORRY... That function has not been implemented yet."));
    EXPECT_TRUE(screen() == before);
    // A stamp of -1 marks a free slot, so this shows that no window was opened.
    for (int32_t s = 0; s < MAX_WINDOWS; s++) EXPECT_EQ(windowStamp[s], -1);
}

namespace {

// One tool window for the shared tests: the script that opens it, and points on its title bar and
// close box. After a drag the points must be shifted by the same distance.
struct ToolWindow {
    const char* name;
    std::string open;
    int titleX, titleY, closeX, closeY;   // as first opened
    int32_t kind;
};
// The window limit test picks entries by index and needs the threshold window first.
const ToolWindow TOOL_WINDOWS[] = {
    {"threshold", pullDownItem(265, 2), 300, 163, 132, 163, KIND_THRESHOLD},
    {"palette", pullDownItem(390, 0), 320, 153, 178, 153, KIND_PALETTE},
};

}  // namespace

TEST_F(PaletteTest, ToolWindowsDragStackAndCloseLikeImageWindows) {
    for (const ToolWindow& t : TOOL_WINDOWS) {
        SCOPED_TRACE(t.name);
        const std::string dir = makeTestDirectory(t.name);
        const int32_t image = openWindow(200, 150, 1, "image");   // frame (211, 157)-(427, 338)
        auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
        // The drag moves the window 100 left and 100 down. The palette's top goes from 146 to 246,
        // so the click at (300, 200) lands on the image and brings it to the front.
        runLoop(dumpTo(dir + "/before") + t.open + "drag " + at(t.titleX, t.titleY) + " " +
                at(t.titleX - 100, t.titleY + 100) + "\nwait 2\n" + dumpTo(dir + "/moved") + "click 300 200\n" +
                dumpTo(dir + "/behind"));
        const int32_t tool = findToolWindow(t.kind);
        ASSERT_GE(tool, 0);
        EXPECT_EQ(currentWindow, image);
        // The larger stamp is the window nearer the front.
        EXPECT_GT(windowStamp[image], windowStamp[tool]);
        const ScreenDump before = readScreen(dir + "/before"), moved = readScreen(dir + "/moved"),
                         behind = readScreen(dir + "/behind");
        EXPECT_EQ(moved.at(500, 170), (500 + 170) & 1 ? 255 : 0) << "the old place is desktop again";
        EXPECT_TRUE(behind.dac == before.dac) << "the image's table is shown again";
        EXPECT_FALSE(behind.pixels == moved.pixels);

        // Read after the drag, so the click follows the window. For the palette it is (91, 456),
        // below the image's frame, where the tool window is not covered.
        const Rect f = frame(tool);
        runLoop("click " + at(f.left + 20, f.bottom - 10) + "\n" + dumpTo(dir + "/again"));
        EXPECT_EQ(currentWindow, tool);
        EXPECT_TRUE(readScreen(dir + "/again") == moved) << "in front again, as it was after the drag";
        // The close box moved with the window: the palette's went from (178, 153) to (78, 253).
        runLoop("click " + at(t.closeX - 100, t.closeY + 100) + "\n" + dumpTo(dir + "/closed"));
        EXPECT_EQ(findToolWindow(t.kind), -1);
        EXPECT_EQ(currentWindow, image);
        EXPECT_TRUE(readScreen(dir + "/closed") == before);
        // Closed so that the next tool window starts from a screen without this image.
        closeWindow(image);
    }
}

TEST_F(PaletteTest, TheWindowLimitGivesTheMessageAndMakesNothing) {
    // Leaves one slot free, which the threshold window then takes. The palette is tried first,
    // against a full table.
    for (int i = 0; i < MAX_WINDOWS - 1; i++) openWindow(20 + i, 20, 1, "many");
    runLoop(TOOL_WINDOWS[0].open);
    ASSERT_GE(findToolWindow(KIND_THRESHOLD), 0);
    for (const ToolWindow& t : {TOOL_WINDOWS[1], TOOL_WINDOWS[0]}) {
        SCOPED_TRACE(t.name);
        if (t.kind == KIND_THRESHOLD) {
            // The threshold window has to be closed before its own opening can be refused. An
            // image takes the freed slot, so the table is full again.
            closeWindow(findToolWindow(KIND_THRESHOLD));
            openWindow(40, 40, 1, "twentieth");
        }
        const std::string said = saidFile();
        // Taken after the slot has been refilled, since closing and opening windows changes the
        // screen as well.
        const Bytes before = screen(), dacBefore = dac();
        const int32_t current = currentWindow;
        runLoop(t.open + answerMessage(said) + "move 2 470\nwait 2\n");
        EXPECT_TRUE(messageBoxShows(said, "ERROR... cannot open any more windows."));
        EXPECT_EQ(findToolWindow(t.kind), -1);
        EXPECT_EQ(currentWindow, current);
        EXPECT_TRUE(screen() == before);
        EXPECT_TRUE(dac() == dacBefore);
    }
}
