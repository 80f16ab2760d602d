// The main loop in process: the hit test of a press outside the current
// window, a free current slot, and the active field across a switch of
// windows.
#include "display/font.h"

#include <cstdlib>
#include <cstring>

#include "app/event_loop.h"
#include "store/window_table.h"
#include "platform/headless/headless.h"
#include "store/store.h"
#include "windows/image_window.h"
#include "ui_fixture.h"
#include "ui/dialog_item.h"
#include "ui/window_owners.h"

namespace {

// FILE held down to Quit, which ends the loop.
constexpr const char* QUIT = "move 70 8\npress\nmove 70 155\nrelease\n";

class LoopTest : public UiTest {
protected:
    void TearDown() override {
        for (int s = 0; s < MAX_WINDOWS; s++) {
            if (windowItems[s] == dangling) windowItems[s] = nullptr;
            closeWindowSlot(s);
        }
        closeStore();
        UiTest::TearDown();
    }
    // A slot with a frame (its last counted item) over the rectangle.
    void openSlot(int32_t slot, int32_t kind, int32_t stamp, int32_t left, int32_t top, int32_t right,
                  int32_t bottom) {
        auto* items = static_cast<DialogItem*>(std::calloc(2, sizeof(DialogItem)));
        ASSERT_NE(items, nullptr);
        items[1] = makeItem(ITEM_AREA, left, top, right, bottom, -1, -1);
        std::free(windowItems[slot]);
        windowItems[slot] = items;
        windowItemCount[slot] = 2;
        windowKind[slot] = kind;
        windowStamp[slot] = stamp;
    }
    DialogItem* dangling = nullptr;
};

struct HitCase {
    int32_t x, y, slot;
};

TEST_F(LoopTest, ThePressFallsOnTheFrontmostFrameUnderIt) {
    openSlot(0, KIND_IMAGE, 2, 100, 100, 300, 300);
    openSlot(1, KIND_IMAGE, 5, 200, 200, 400, 400);
    openSlot(3, KIND_REGION, 0, 500, 100, 600, 200);
    openSlot(4, KIND_PALETTE, 3, 120, 120, 140, 140);
    // A free slot that still holds a frame over the whole screen never wins.
    openSlot(2, KIND_FREE, -1, 0, 0, 639, 479);
    const HitCase cases[] = {
        {250, 250, 1}, {150, 150, 0}, {130, 130, 4}, {350, 350, 1}, {100, 100, 0}, {400, 400, 1},
        {550, 150, 3}, {50, 50, -1},  {620, 450, -1}, {401, 250, -1},
    };
    for (const HitCase& c : cases) EXPECT_EQ(windowUnderPoint(c.x, c.y), c.slot) << c.x << "," << c.y;
}

TEST_F(LoopTest, AFreeCurrentSlotGivesTheDispatcherNoItems) {
    // What the last close leaves: currentWindow names a free slot. Its
    // records are gone; reading them would be a use after free.
    dangling = static_cast<DialogItem*>(std::calloc(7, sizeof(DialogItem)));
    std::free(dangling);
    currentWindow = 6;
    windowItems[6] = dangling;
    windowItemCount[6] = 7;
    script(std::string("click 300 300\nkey a\n") + QUIT);
    runEventLoop();
    EXPECT_EQ(headlessPendingSteps(), 0u);
}

TEST_F(LoopTest, SwitchingWindowsDropsTheActiveField) {
    ASSERT_EQ(openStore(storeTopForKb(4096)), 0);
    // Slot 1: an image window at the back, whose first record is made a
    // field so that a stale field index would land in it.
    ImageWindow& image = windowRecord[1];
    image.bitsPerSample = 8;
    image.pixelsPerLine = image.lineCount = 60;
    image.bandCount = 1;
    image.colourKind = COLOURS_GREY;
    std::strcpy(image.title, "back");
    ASSERT_EQ(allocateImageMemory(3600, &image.pixelStart, &image.pixelEnd), 0);
    ASSERT_EQ(layoutImageWindow(1), 0);
    DialogItem& trap = windowItems[1][0];
    trap.kind = ITEM_TEXT;
    trap.param = 5;
    drawImageWindow(1, 1);
    const DialogItem backFrame = windowItems[1][windowItemCount[1] - 1];
    // Slot 0: a tool window in front with a text field, current.
    openSlot(0, KIND_THRESHOLD, 9, 400, 60, 630, 200);
    windowItems[0][0] = makeItem(ITEM_TEXT, 420, 100, 500, 118, 0, 9, "");
    currentWindow = 0;

    const std::string x = std::to_string(backFrame.left + 5), y = std::to_string(backFrame.bottom - 5);
    script("click 430 110\nclick " + x + " " + y + "\nkey q\n" + QUIT);
    runEventLoop();
    EXPECT_EQ(currentWindow, 1);
    EXPECT_STREQ(windowItems[1][0].text, "");
    EXPECT_STREQ(windowItems[0][0].text, "");
}

}  // namespace
