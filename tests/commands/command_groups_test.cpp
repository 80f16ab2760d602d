// The command groups' menus in whole runs: an item without its command yet
// answers that it is not implemented.
#include <gtest/gtest.h>

#include <string>

#include "replay.h"
#include "test_support.h"

namespace {

bool isDesktop(const ScreenDump& s, int x, int y) { return showsDesktop(s, x, y, x, y) == 1; }

TEST(ProgramTest, ShowToolsAnswersSorry) {
    const std::string dir = makeTestDirectory("tools");
    const std::string script =
        "move 600 450\nscreen before.scr\n"
        "move 390 8\npress\nmove 390 46\nrelease\nmove 600 450\nscreen sorry.scr\n"
        "click 320 250\nmove 600 450\nscreen after.scr\n";
    ASSERT_EQ(runReplay(dir, script).status, 0);
    const auto before = readScreen(dir + "/before.scr");
    const auto sorry = readScreen(dir + "/sorry.scr");
    ASSERT_FALSE(sorry.empty());
    // 52 characters: half 208, the box 82..558 x 200..275.
    for (int y = 200; y <= 275; y++) {
        EXPECT_EQ(sorry.at(82, y), 0);
        EXPECT_EQ(sorry.at(558, y), 0);
        EXPECT_TRUE(isDesktop(sorry, 81, y));
        EXPECT_TRUE(isDesktop(sorry, 559, y));
    }
    EXPECT_EQ(readScreen(dir + "/after.scr").pixels, before.pixels);
}

}  // namespace
