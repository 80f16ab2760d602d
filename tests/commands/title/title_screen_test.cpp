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
    EXPECT_EQ(title.at(300, 390), 0);
    EXPECT_EQ(title.at(300, 410), 0);
}

}  // namespace
