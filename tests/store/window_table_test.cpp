/*
 * Checks the table of window slots: taking and closing slots, placing their dialog items, and
 * choosing the window under a point or the current one. A slot's stamp ties these together: -1
 * marks a free slot, and among open ones the larger stamp lies further in front. A window's area
 * on the screen is the rectangle of its last counted item. Closing a slot clears its entries and
 * also gives back its store block, so the store must be open while slots are in use.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "store/window_table.h"
#include "store/store.h"
#include "dialogs/message.h"
#include "ui/dialog_item.h"
#include "ui/controls.h"
#include "ui/window_owners.h"

namespace {

// Tear-down closes every slot, opened or not, which relies on closing a free slot being harmless.
// It does so before the store and the table go away.
struct WindowTableTest : testing::Test {
    void SetUp() override {
        ASSERT_EQ(allocateWindowTable(), 0);
        resetWindowSlots();
        ASSERT_EQ(openStore(STORE_BASE + 100000), 0);
        currentWindow = 0;
    }
    void TearDown() override {
        for (int s = 0; s < MAX_WINDOWS; s++) closeWindowSlot(s);
        closeStore();
        freeWindowTable();
    }
    // An image window in slot s with a frame (its last counted item) over
    // the rectangle, a block of n bytes and the given stamp.
    void open(int s, int32_t stamp, int32_t l, int32_t t, int32_t r, int32_t b, int32_t n = 100) {
        windowKind[s] = KIND_IMAGE;
        windowStamp[s] = stamp;
        windowItems[s] = static_cast<DialogItem*>(std::calloc(8, sizeof(DialogItem)));
        // The count is 7 although 8 items are allocated, so the last counted item is number 6, and
        // that is where the frame goes.
        windowItemCount[s] = 7;
        DialogItem& frame = windowItems[s][6];
        frame.left = l;
        frame.top = t;
        frame.right = r;
        frame.bottom = b;
        ASSERT_EQ(allocateImageMemory(n, &windowRecord[s].pixelStart, &windowRecord[s].pixelEnd), 0);
    }
};

TEST_F(WindowTableTest, PlaceItemsMovesTemplatesToTheOrigin) {
    DialogItem templ[2] = {};
    // In a template right and bottom hold a width and a height; placed items hold screen edges.
    // Left becomes 192 + 63 = 255 and right 255 + 80 = 335; top becomes 140 + 145 = 285 and bottom
    // 285 + 20 = 305.
    templ[0].left = 63;
    templ[0].top = 145;
    templ[0].right = 80;
    templ[0].bottom = 20;
    templ[0].kind = ITEM_BUTTON;
    templ[0].text[0] = 'O';
    templ[1].left = 10;   // a field of width 0: right = left
    templ[1].top = 5;
    DialogItem items[2];
    placeItems(templ, items, 192, 140, 2);
    EXPECT_EQ(items[0].left, 255);
    EXPECT_EQ(items[0].top, 285);
    EXPECT_EQ(items[0].right, 335);
    EXPECT_EQ(items[0].bottom, 305);
    EXPECT_EQ(items[0].kind, ITEM_BUTTON);
    EXPECT_EQ(items[0].text[0], 'O');
    EXPECT_EQ(items[1].right, items[1].left);
    // The template keeps its relative values, so it can be placed again elsewhere.
    EXPECT_EQ(templ[0].left, 63);
}

TEST_F(WindowTableTest, FreeSlotsAreTakenLowestFirstUntilNoneIsLeft) {
    int32_t slot = -1;
    open(0, 1, 0, 16, 10, 30);
    open(2, 2, 0, 16, 10, 30);
    ASSERT_EQ(findFreeWindowSlot(&slot), 0);
    EXPECT_EQ(slot, 1);
    EXPECT_EQ(windowStamp[1], -1);   // reserved, still free-looking
    // Only the stamps change here, and that alone makes the search fail: a slot counts as free by
    // its stamp.
    for (int s = 0; s < MAX_WINDOWS; s++)
        if (windowStamp[s] == -1) windowStamp[s] = 100 + s;
    EXPECT_EQ(findFreeWindowSlot(&slot), 1);
}

TEST_F(WindowTableTest, ClosingASlotLeavesNothingToHitOrDispatchTo) {
    open(0, 1, 0, 16, 100, 100, 300);
    open(1, 2, 0, 16, 100, 100, 500);
    int32_t oldStart = windowRecord[1].pixelStart;
    closeWindowSlot(0);
    EXPECT_EQ(windowItems[0], nullptr);
    EXPECT_EQ(windowItemCount[0], 0);
    EXPECT_EQ(windowStamp[0], -1);
    EXPECT_EQ(windowKind[0], KIND_FREE);
    EXPECT_EQ(windowRecord[0].pixelStart, 0);
    EXPECT_EQ(windowRecord[0].pixelEnd, 0);
    EXPECT_EQ(windowRecord[1].pixelStart, oldStart - 300);   // the later block moved down
    EXPECT_EQ(storeNext, STORE_BASE + 500);
    closeWindowSlot(0);   // closing a free slot again changes nothing
    EXPECT_EQ(storeNext, STORE_BASE + 500);
    EXPECT_EQ(windowUnderPoint(50, 50), 1);
}

TEST_F(WindowTableTest, TheFrontmostWindowWinsAPoint) {
    EXPECT_EQ(windowUnderPoint(50, 50), -1);
    EXPECT_EQ(nextFrontStamp(), 1);
    open(3, 0, 40, 40, 60, 60);    // a region of interest: stamp 0
    EXPECT_EQ(windowUnderPoint(50, 50), 3);
    // All three windows cover (50, 50), with stamps 0, 5 and 2, so slot 1 wins whatever the slot
    // order. (150, 150) lies in slot 4 alone.
    open(1, 5, 0, 16, 100, 100);
    open(4, 2, 20, 20, 200, 200);
    EXPECT_EQ(windowUnderPoint(50, 50), 1);
    EXPECT_EQ(windowUnderPoint(150, 150), 4);
    EXPECT_EQ(windowUnderPoint(300, 300), -1);
    // The new stamp is one above the largest in use, 5 + 1 = 6, and the slot becomes the current
    // window as well.
    bringSlotToFront(4);
    EXPECT_EQ(windowStamp[4], 6);
    EXPECT_EQ(currentWindow, 4);
    EXPECT_EQ(windowUnderPoint(50, 50), 4);
    EXPECT_EQ(windowUnderPoint(100, 100), 4);   // edges are inclusive
}

TEST_F(WindowTableTest, CurrentWindowAfterACloseIsTheLastWithTheLargestStamp) {
    open(2, 3, 0, 16, 10, 30);
    open(5, 3, 0, 16, 10, 30);   // equal stamps: the higher slot
    open(7, 1, 0, 16, 10, 30);
    chooseCurrentWindow();
    EXPECT_EQ(currentWindow, 5);
    for (int s : {2, 5, 7}) closeWindowSlot(s);
    // 9 is none of the slots opened here, so a choice made from stale entries would show.
    currentWindow = 9;
    chooseCurrentWindow();
    EXPECT_EQ(currentWindow, 9);   // every slot free: kept
}

}  // namespace
