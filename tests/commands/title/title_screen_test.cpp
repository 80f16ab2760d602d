// VELK -> About in a whole run: the title screen, inert to all but its OK,
// and the screen put back after it.
#include <gtest/gtest.h>

#include <string>

#include "replay.h"
#include "test_support.h"

namespace {

bool isDesktop(const ScreenDump& s, int x, int y) { return showsDesktop(s, x, y, x, y) == 1; }

TEST(ProgramTest, AboutShowsTheTitleScreenAndPutsTheScreenBack) {
    const std::string dir = makeTestDirectory("about");
    const std::string script =
        "move 600 450\nscreen before.scr\n"
        "move 20 8\npress\nmove 20 30\nrelease\nmove 600 450\nscreen title.scr\n"
        "click 20 8\nclick 600 450\n"   // the bar and the panel do nothing
        "screen still.scr\n"
        "click 320 400\nmove 600 450\nscreen after.scr\n";
    const ReplayRun run = runReplay(dir, script);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "\a");
    const auto before = readScreen(dir + "/before.scr");
    const auto title = readScreen(dir + "/title.scr");
    const auto still = readScreen(dir + "/still.scr");
    const auto after = readScreen(dir + "/after.scr");
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(still.pixels, title.pixels);
    EXPECT_EQ(after.pixels, before.pixels);
    // The panel (10, 40)-(630, 440) with its double border; the desktop around it.
    for (int y = 40; y <= 440; y++) {
        for (int x : {10, 11, 629, 630}) ASSERT_EQ(title.at(x, y), 0) << x << "," << y;
        ASSERT_TRUE(isDesktop(title, 9, y));
        ASSERT_TRUE(isDesktop(title, 631, y));
    }
    // The wordmark is black lettering inside the panel, between the border and
    // the "presents:" line; "OK" sits in its button at 280..360 x 390..410.
    int ink = 0;
    for (int y = 60; y < 205; y++)
        for (int x = 12; x < 629; x++) ink += title.at(x, y) == 0;
    EXPECT_GT(ink, 500);
    // Strokes are single pixels: each bar of the E (origin 246, 105, size 40,
    // slant -0.4) and the foot of the L is one row of ink between paper, and
    // ends at its last point.
    struct Bar {
        int y, left, right;
    };
    for (const Bar& bar : {Bar{105, 246, 310}, Bar{125, 238, 288}, Bar{145, 230, 294}, Bar{145, 318, 378}}) {
        for (int x = bar.left + 4; x <= bar.right - 4; x++) {
            ASSERT_EQ(title.at(x, bar.y), 0) << x << "," << bar.y;
            ASSERT_EQ(title.at(x, bar.y - 1), 255) << x << "," << bar.y - 1;
            ASSERT_EQ(title.at(x, bar.y + 1), 255) << x << "," << bar.y + 1;
        }
        EXPECT_EQ(title.at(bar.right + 1, bar.y), 255);
    }
    EXPECT_EQ(title.at(300, 390), 0);
    EXPECT_EQ(title.at(300, 410), 0);
}

}  // namespace
