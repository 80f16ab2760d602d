/*
 * Checks how the store hands out blocks and closes the gaps they leave. Blocks lie one after
 * another from STORE_BASE, and storeNext marks the end of the last. Closing a slot moves the later
 * blocks down and corrects the start and end in their records, so an address taken before a close
 * may be stale after it. The window table must exist before the store is opened, and is freed
 * after it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "store/window_table.h"
#include "store/store.h"

namespace {
struct StoreTest : testing::Test {
    void SetUp() override {
        ASSERT_EQ(allocateWindowTable(), 0);
        resetWindowSlots();
        ASSERT_EQ(openStore(STORE_BASE + 1000000), 0);
    }
    void TearDown() override {
        closeStore();
        freeWindowTable();
    }
    // Gives slot s a block of n bytes filled with v.
    void give(int s, int32_t n, uint8_t v) {
        windowKind[s] = KIND_IMAGE;
        windowStamp[s] = s + 1;
        ASSERT_EQ(allocateImageMemory(n, &windowRecord[s].pixelStart, &windowRecord[s].pixelEnd), 0);
        std::memset(storeBytes(windowRecord[s].pixelStart), v, n);
    }
};
}  // namespace

TEST_F(StoreTest, AllocationIsStrictAndRefusesWrappedOrEmptySizes) {
    int32_t s, e;
    int64_t room = storeTop - storeNext;
    // At least one byte must stay unused: a request for the whole room fails, and one byte less
    // succeeds.
    EXPECT_EQ(allocateImageMemory(room, &s, &e), 1);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(allocateImageMemory(0, &s, &e), 1);
    // 46341 squared is 2147488281, just past the 32-bit limit of 2147483647. In 32 bits it would
    // turn negative, so the size has to be computed and passed in 64.
    EXPECT_EQ(allocateImageMemory(int64_t{46341} * 46341, &s, &e), 1);
    EXPECT_EQ(allocateImageMemory(room - 1, &s, &e), 0);
    EXPECT_EQ(s, STORE_BASE);
    EXPECT_EQ(e, storeTop - 1);
}

TEST_F(StoreTest, ReleasingTheMiddleBlockMovesTheTopOneDown) {
    give(0, 100, 1);
    give(1, 70000, 2);
    give(2, 100000, 3);
    // The starts are read before the close, which rewrites the records. The top block moves down
    // by 70000, less than its own length, so its old and new places overlap.
    int32_t pStart = windowRecord[0].pixelStart, qStart = windowRecord[1].pixelStart;
    closeWindowSlot(1);
    EXPECT_EQ(windowRecord[0].pixelStart, pStart);
    EXPECT_EQ(windowRecord[2].pixelStart, qStart);
    EXPECT_EQ(windowRecord[2].pixelEnd, qStart + 100000);
    EXPECT_EQ(storeNext, STORE_BASE + 100 + 100000);
    // 100000 bytes: three full moves of 32760 and a remainder.
    EXPECT_EQ(storeCompactionMoves, 4);
    for (int i = 0; i < 100000; i++) ASSERT_EQ(*storeBytes(windowRecord[2].pixelStart + i), 3);
    EXPECT_EQ(*storeBytes(pStart + 99), 1);
}

// A command fills a slot's record and block before the window is made: the
// block is the slot's already and follows a compaction like any other.
TEST_F(StoreTest, ABlockOfASlotNotYetAWindowMovesDownToo) {
    give(0, 1000, 1);
    give(1, 2000, 2);
    windowKind[1] = KIND_FREE;
    windowStamp[1] = -1;
    closeWindowSlot(0);
    EXPECT_EQ(windowRecord[1].pixelStart, STORE_BASE);
    EXPECT_EQ(windowRecord[1].pixelEnd, STORE_BASE + 2000);
    EXPECT_EQ(*storeBytes(STORE_BASE + 1999), 2);
}

TEST_F(StoreTest, ReleasingTheTopBlockMovesNothing) {
    give(0, 500, 1);
    give(1, 500, 2);
    closeWindowSlot(1);
    EXPECT_EQ(storeCompactionMoves, 0);
    EXPECT_EQ(storeNext, STORE_BASE + 500);
}

TEST(StoreSize, TopFollowsKilobytesAndStaysPositive) {
    // 64 KB leaves no room above STORE_BASE, and 65 is the first size that does. The largest
    // unsigned count must be limited instead of wrapping to a negative top.
    EXPECT_EQ(storeTopForKb(64), STORE_BASE - 2);
    EXPECT_GT(storeTopForKb(65), STORE_BASE);
    EXPECT_GT(storeTopForKb(0xffffffffu), 0);
}
