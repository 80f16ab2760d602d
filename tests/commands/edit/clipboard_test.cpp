// EDIT -> Copy and Paste through the main loop: the region dragged out and
// taken off the screen, what is copied from a scrolled image, a paste cut to
// the region and to the target image, and the messages of the ways they
// refuse.
#include "commands/edit/edit_commands.h"
#include "platform/platform.h"
#include "edit_fixture.h"
#include "message_box.h"
#include "replay.h"
#include "store/window_table.h"
#include "windows/image_display.h"
#include "windows/image_window.h"
#include "test_support.h"

namespace {
constexpr const char* NO_REGION = "ERROR... no active region of interest selected.";
constexpr const char* NOTHING_COPIED = "ERROR... nothing has been copied yet.";

// Band 0's sample (x, y) of an image width samples wide.
uint8_t& cell(Bytes& s, int32_t width, int32_t x, int32_t y) { return s[static_cast<size_t>(y) * width + x]; }
uint8_t cell(const Bytes& s, int32_t width, int32_t x, int32_t y) { return s[static_cast<size_t>(y) * width + x]; }
}  // namespace

TEST_F(EditTest, ACopyOfTenByFiveFromAScrolledImagePastedIntoFourByTwentyGivesFourByFive) {
    const Bytes s = noiseBytes(700 * 500 * 2, 1);
    const int32_t slot = openGrey(700, 500, 2, s);
    // Scrolled 5 columns and 2 lines: the area's pixel (0, 0) shows sample (5, 2).
    item(slot, IMAGE_HORIZONTAL_BAR).state = 6;
    item(slot, IMAGE_VERTICAL_BAR).state = 3;
    redrawWindowImage(slot);
    run(drag(slot, 20, 10, 29, 14) + edit(COPY) + drag(slot, 53, 49, 50, 30) + edit(PASTE));

    Bytes want = s;
    for (int32_t y = 0; y < 5; y++)
        for (int32_t x = 0; x < 4; x++) cell(want, 700, 55 + x, 32 + y) = cell(s, 700, 25 + x, 12 + y);
    EXPECT_TRUE(samples(slot) == want);
    EXPECT_TRUE(showsImage(slot)) << "pasted and shown, the rectangle gone";
    const int32_t region = findRegionSlot();
    ASSERT_GE(region, 0);
    EXPECT_EQ(record(region).pixelsPerLine, 10);
    EXPECT_EQ(record(region).lineCount, 5);
    // Below every window, never current, never drawn.
    EXPECT_EQ(windowKind[region], KIND_REGION);
    EXPECT_EQ(windowStamp[region], 0);
    EXPECT_EQ(windowItemCount[region], 2);
    EXPECT_GT(windowStamp[slot], 0);
    EXPECT_EQ(currentWindow, slot);

    // The paste's step keeps the 4 x 5 block it covered, and puts it back.
    run(edit(UNDO));
    EXPECT_TRUE(samples(slot) == s);
    run(edit(REDO));
    EXPECT_TRUE(samples(slot) == want);
    EXPECT_TRUE(showsImage(slot));
}

TEST_F(EditTest, DragsThatMakeNoRegionOrLoseItLeaveCopyNothingToCopy) {
    const int32_t slot = openGrey(300, 200, 1, noiseBytes(300 * 200, 2));
    const std::string border = std::to_string(frame(slot).left) + " " + std::to_string(areaY(slot, 50));
    struct Case {
        const char* name;
        std::string steps;
    };
    const Case cases[] = {
        {"no drag ever", ""},
        {"a click", "click " + at(slot, 40, 40) + "\n"},
        {"along a row", drag(slot, 40, 40, 90, 40)},
        {"along a column", drag(slot, 40, 40, 40, 90)},
        {"back where it started", "move " + at(slot, 40, 40) + "\npress\nmove " + at(slot, 80, 70) + "\nmove " +
                                      at(slot, 40, 40) + "\nrelease\n"},
        {"from the frame's border", "move " + border + "\npress\nmove " + at(slot, 60, 80) + "\nrelease\n"},
        {"a click between", drag(slot, 40, 40, 90, 80) + "click 2 470\n"},
        {"a key between", drag(slot, 40, 40, 90, 80) + "key a\n"},
    };
    const Bytes before = screen(), image = samples(slot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = saidFile();
        run(c.steps + edit(COPY) + answerMessage(said));
        EXPECT_TRUE(messageBoxShows(said, NO_REGION));
        EXPECT_TRUE(screen() == before) << "no rectangle left behind";
        EXPECT_TRUE(samples(slot) == image);
    }
}

TEST_F(EditTest, ADragPastTheImageAreaIsHeldToItsBorder) {
    const int32_t slot = openGrey(300, 200, 1, noiseBytes(300 * 200, 3));
    const Bytes before = screen();
    struct Case {
        const char* name;
        int32_t x, y;   // where the pointer is let go, in screen pixels
        Rect want;      // the region, in image-area pixels
    };
    const Case cases[] = {
        {"down and right", 639, 479, {100, 50, 299, 199}},
        {"up and left", 0, 20, {0, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = makeTestDirectory("held");
        run(dumpTo(dir + "/before") + "move " + at(slot, 100, 50) + "\npress\nmove " + std::to_string(c.x) + " " +
            std::to_string(c.y) + "\nrelease\n" + dumpTo(dir + "/dragged") + edit(COPY));
        const int32_t region = findRegionSlot();
        ASSERT_GE(region, 0);
        const DialogItem& r = item(region, REGION_RECTANGLE);
        EXPECT_EQ((Rect{r.left, r.top, r.right, r.bottom}),
                  (Rect{areaX(slot, c.want.left), areaY(slot, c.want.top), areaX(slot, c.want.right),
                        areaY(slot, c.want.bottom)}));
        EXPECT_EQ(record(region).pixelsPerLine, c.want.right - c.want.left + 1);
        EXPECT_EQ(record(region).lineCount, c.want.bottom - c.want.top + 1);
        // While shown, the rectangle is all that differs, and it reaches the held edges.
        const ScreenDump shown = readScreen(dir + "/dragged"), unmarked = readScreen(dir + "/before");
        ASSERT_FALSE(shown.empty());
        int onEdges = 0;
        for (int32_t y = 0; y < SCREEN_HEIGHT; y++)
            for (int32_t x = 0; x < SCREEN_WIDTH; x++) {
                if (shown.at(x, y) == unmarked.at(x, y)) continue;
                const bool onOutline = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom &&
                                       (x == r.left || x == r.right || y == r.top || y == r.bottom);
                EXPECT_TRUE(onOutline) << x << "," << y;
                onEdges += onOutline;
            }
        EXPECT_GT(onEdges, 0);
        EXPECT_TRUE(screen() == before);
    }
}

TEST_F(EditTest, PasteWantsACopyAndARegionDraggedForIt) {
    const Bytes s = noiseBytes(300 * 200, 4);
    const int32_t slot = openGrey(300, 200, 1, s);
    struct Case {
        const char* name;
        std::string steps;
        const char* said;
    };
    // In this order: the region slot comes with the second case, the copy with the third.
    const Case cases[] = {
        {"no region, no copy", "", NOTHING_COPIED},
        {"a region, no copy", drag(slot, 10, 10, 40, 30), NOTHING_COPIED},
        {"a copy, then no region", drag(slot, 10, 10, 40, 30) + edit(COPY), NO_REGION},
        {"a region lost to a click", drag(slot, 50, 50, 80, 70) + "click 2 470\n", NO_REGION},
    };
    const Bytes before = screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = saidFile();
        run(c.steps + edit(PASTE) + answerMessage(said));
        EXPECT_TRUE(messageBoxShows(said, c.said));
        EXPECT_TRUE(samples(slot) == s);
        EXPECT_TRUE(screen() == before);
    }
}

TEST_F(EditTest, APasteFromALargerImageWritesOnlyInsideTheSmallerOne) {
    const Bytes big = noiseBytes(200 * 150, 5), small = noiseBytes(40 * 30, 6), after = noiseBytes(50 * 50, 7);
    const int32_t from = openGrey(200, 150, 1, big);
    run(drag(from, 0, 0, 199, 149) + edit(COPY));
    const int32_t to = openGrey(40, 30, 1, small);
    const int32_t next = openGrey(50, 50, 1, after);   // the block right after the target's
    place(next, 250, 0);
    drawImageWindow(next, 1);
    drawImageWindow(to, 1);
    // A region from (25, 20) to past the area's corner: a 15 x 10 block.
    run("move " + at(to, 25, 20) + "\npress\nmove 639 479\nrelease\n" + edit(PASTE));
    Bytes want = small;
    for (int32_t y = 20; y < 30; y++)
        for (int32_t x = 25; x < 40; x++) cell(want, 40, x, y) = cell(big, 200, x - 25, y - 20);
    EXPECT_TRUE(samples(to) == want);
    EXPECT_TRUE(samples(next) == after);
    EXPECT_TRUE(samples(from) == big);

    // A region reaching past the image's last column and line, as a window
    // wider than its image would give: cut to the image, not to the region.
    const int32_t region = findRegionSlot();
    DialogItem& r = item(region, REGION_RECTANGLE);
    r.left = areaX(to, 30);
    r.top = areaY(to, 25);
    r.right = r.left + 59;
    r.bottom = r.top + 39;
    r.param = 1;
    currentWindow = to;
    ASSERT_EQ(pasteRegion(), 0);
    for (int32_t y = 25; y < 30; y++)
        for (int32_t x = 30; x < 40; x++) cell(want, 40, x, y) = cell(big, 200, x - 30, y - 25);
    EXPECT_TRUE(samples(to) == want);
    EXPECT_TRUE(samples(next) == after) << "nothing written past the target's block";
}

TEST_F(EditTest, ACopyWithoutRoomLeavesTheClipboardEmpty) {
    reopenStore(300 * 200 + 5000);
    const int32_t slot = openGrey(300, 200, 1, noiseBytes(300 * 200, 8));
    const std::string said = saidFile();
    // 50 x 50 fits, 100 x 100 does not: the first copy is given up for the second.
    run(drag(slot, 0, 0, 49, 49) + edit(COPY) + drag(slot, 0, 0, 99, 99) + edit(COPY) + answerMessage(said));
    EXPECT_TRUE(messageBoxShows(said, "ERROR... insufficient memory to perform task."));
    run(drag(slot, 0, 0, 49, 49) + edit(PASTE) + answerMessage(said));
    EXPECT_TRUE(messageBoxShows(said, NOTHING_COPIED));
    EXPECT_EQ(record(findRegionSlot()).pixelStart, 0);
}

TEST_F(EditTest, WithEverySlotTakenADragMakesNoRegion) {
    const int32_t slot = openGrey(300, 200, 1, noiseBytes(300 * 200, 9));
    for (int32_t free = 0; findFreeWindowSlot(&free) == 0;) {
        ASSERT_GE(openGrey(8, 8, 1, Bytes(64, 1)), 0);
        place(currentWindow, -250, -150);
        drawImageWindow(currentWindow, 1);
    }
    drawImageWindow(slot, 1);
    const Bytes before = screen();
    const std::string said = saidFile();
    run(drag(slot, 10, 10, 60, 60) + edit(COPY) + answerMessage(said));
    EXPECT_TRUE(messageBoxShows(said, NO_REGION));
    EXPECT_EQ(findRegionSlot(), -1);
    EXPECT_TRUE(screen() == before);
}
