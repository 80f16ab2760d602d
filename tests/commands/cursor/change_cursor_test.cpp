// MISC. -> Change Cursor in a whole run: the panel of shapes, and the chosen
// shape as the pointer.
#include <gtest/gtest.h>

#include <string>

#include "replay.h"
#include "test_support.h"

namespace {

// The pointer's box when the arrow's hot spot is at (px, py).
bool underPointer(int x, int y, int px, int py) { return x >= px - 1 && x <= px + 14 && y >= py - 1 && y <= py + 14; }

TEST(ProgramTest, ChangeCursorMakesTheChosenShapeThePointer) {
    const std::string dir = makeTestDirectory("cursor");
    const std::string script =
        "move 600 450\nscreen before.scr\n"
        "move 440 8\npress\nmove 440 30\nrelease\nmove 600 450\nscreen panel.scr\n"
        "click 260 225\nclick 440 8\nmove 600 450\nscreen still.scr\n"   // outside the boxes; the bar
        "click 320 248\nmove 300 300\nscreen cross.scr\n";
    const ReplayRun run = runReplay(dir, script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\a");
    const auto before = readScreen(dir + "/before.scr");
    const auto panel = readScreen(dir + "/panel.scr");
    const auto cross = readScreen(dir + "/cross.scr");
    ASSERT_FALSE(panel.empty());
    EXPECT_EQ(readScreen(dir + "/still.scr").pixels, panel.pixels);
    // The panel 253..387 x 219..277 and the three boxes 17 x 17 at x 273, 311, 349.
    for (int y = 219; y <= 277; y++) {
        EXPECT_EQ(panel.at(253, y), 0);
        EXPECT_EQ(panel.at(387, y), 0);
    }
    for (int left : {273, 311, 349}) {
        for (int d = 0; d <= 17; d++) {
            EXPECT_EQ(panel.at(left + d, 239), 0);
            EXPECT_EQ(panel.at(left + d, 256), 0);
            EXPECT_EQ(panel.at(left, 239 + d), 0);
        }
    }
    // The cross-hair (hot spot 7, 7) at (300, 300): its white bar on row 6 of
    // the shape runs 15 pixels, its black arms on row 7.
    for (int x = 293; x <= 307; x++) EXPECT_EQ(cross.at(x, 299), 255) << x;
    for (int x = 294; x <= 298; x++) EXPECT_EQ(cross.at(x, 300), 0) << x;
    // Everything away from the pointer is as before the command.
    for (int y = 16; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            if ((x >= 290 && x <= 310 && y >= 290 && y <= 310) || underPointer(x, y, 600, 450)) continue;
            ASSERT_EQ(cross.at(x, y), before.at(x, y)) << x << "," << y;
        }
    }
}

}  // namespace
