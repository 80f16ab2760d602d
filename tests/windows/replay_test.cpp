// Whole runs of the program: New, drag, full screen and close, seen through
// screen dumps of velk-replay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "replay.h"
#include "test_support.h"

namespace {

constexpr int W = 640;

uint8_t desktop(int x, int y) { return ((x + y) & 1) ? 255 : 0; }

}  // namespace

TEST(WindowReplay, NewDragFullScreenAndCloseRestoreTheScreen) {
    std::string dir = makeTestDirectory("replay");
    // Every dump is taken with the pointer parked on the desktop's corner.
    const std::string park = "move 630 470\nwait 3\n";
    std::string script =
        park + "screen " + dir + "/start\n"
        "drag 75 8 75 58\nwait 3\n"          // FILE -> New
        "click 248 300\nwait 3\n" +          // OK: 256 x 256, frame (183, 104)-(455, 391)
        park + "screen " + dir + "/new\n"
        "drag 250 110 150 60 4\nwait 3\n" +  // by the title bar: to (83, 54)
        park + "screen " + dir + "/moved\n"
        "click 348 60\nwait 3\n"             // the full-screen box
        "screen " + dir + "/full\n"
        "click 10 300\nwait 3\n" +
        park + "screen " + dir + "/back\n"
        "click 90 62\nwait 3\n" +            // the close box
        park + "screen " + dir + "/closed\n";
    ASSERT_EQ(runReplay(dir, script).status, 0);

    const ScreenDump start = readScreen(dir + "/start"), made = readScreen(dir + "/new"),
                     moved = readScreen(dir + "/moved"), full = readScreen(dir + "/full"),
                     back = readScreen(dir + "/back"), closed = readScreen(dir + "/closed");
    for (const auto* d : {&start, &made, &moved, &full, &back, &closed}) ASSERT_FALSE(d->empty());

    auto at = [](const ScreenDump& s, int x, int y) { return s.at(x, y); };
    // The new window: outline at its frame, its white image inside.
    EXPECT_EQ(at(made, 183, 200), 0);
    EXPECT_EQ(at(made, 455, 200), 0);
    EXPECT_EQ(at(made, 300, 391), 0);
    EXPECT_EQ(at(made, 184 + 100, 120 + 100), 255);
    EXPECT_EQ(at(made, 182, 200), desktop(182, 200));

    // Moved by (-100, -50): its old right part is desktop again.
    EXPECT_EQ(at(moved, 83, 200), 0);
    EXPECT_EQ(at(moved, 355, 200), 0);
    for (int x = 356; x <= 455; x++) ASSERT_EQ(at(moved, x, 300), desktop(x, 300)) << x;
    for (int y = 342; y <= 391; y++) ASSERT_EQ(at(moved, 200, y), desktop(200, y)) << y;
    EXPECT_TRUE(std::equal(start.pixels.begin(), start.pixels.begin() + 16 * W, moved.pixels.begin())) << "menu bar";

    // Full screen: the 256 x 256 image centred at (192, 112) on black.
    EXPECT_EQ(at(full, 192, 112), 255);
    EXPECT_EQ(at(full, 447, 367), 255);
    EXPECT_EQ(at(full, 191, 112), 0);
    EXPECT_EQ(at(full, 320, 5), 0);
    EXPECT_EQ(at(full, 448, 367), 0);

    // Back from full screen exactly as before; closed exactly as at the start.
    EXPECT_TRUE(back == moved);
    EXPECT_TRUE(closed == start);
}

TEST(WindowReplay, APressOnAWindowBehindBringsItToTheFront) {
    std::string dir = makeTestDirectory("front");
    const std::string park = "move 630 470\nwait 3\n";
    std::string script =
        "drag 75 8 75 58\nwait 3\nclick 248 300\nwait 3\n"   // New: frame (183, 104)-(455, 391)
        "drag 75 8 75 74\nwait 3\n" +                       // Duplicate: frame (203, 124)-(475, 411)
        park + "screen " + dir + "/two\n"
        "click 190 110\nwait 3\n" +                         // the first window's close box, behind
        park + "screen " + dir + "/front\n"
        "click 190 110\nwait 3\n" +                         // now it closes the first window
        park + "screen " + dir + "/closed\n";
    ASSERT_EQ(runReplay(dir, script).status, 0);
    const ScreenDump two = readScreen(dir + "/two"), front = readScreen(dir + "/front"),
                     closed = readScreen(dir + "/closed");
    for (const auto* d : {&two, &front, &closed}) ASSERT_FALSE(d->empty());
    auto at = [](const ScreenDump& s, int x, int y) { return s.at(x, y); };
    // The first window's right outline lies inside the copy's image until
    // the first comes to the front; the first is not closed by that press.
    EXPECT_EQ(at(two, 455, 300), 255);
    EXPECT_EQ(at(two, 475, 300), 0);
    EXPECT_EQ(at(front, 455, 300), 0);
    EXPECT_EQ(at(front, 475, 300), 0);
    EXPECT_EQ(at(front, 465, 300), 255);
    // Closed: the copy is whole again, the first window's corner is desktop.
    EXPECT_EQ(at(closed, 455, 300), 255);
    EXPECT_EQ(at(closed, 203, 200), 0);
    EXPECT_EQ(at(closed, 190, 110), desktop(190, 110));
    for (int y = 124; y <= 411; y++)
        for (int x = 203; x <= 475; x++) ASSERT_EQ(at(closed, x, y), at(two, x, y)) << x << ", " << y;
}
