// Whole runs of the program through velk-replay: the main loop, Quit, About,
// Show Tools and Change Cursor.
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"
#include "replay.h"
#include "ui_fixture.h"

namespace {

// The pointer's box when the arrow's hot spot is at (px, py).
bool underPointer(int x, int y, int px, int py) { return x >= px - 1 && x <= px + 14 && y >= py - 1 && y <= py + 14; }

bool isDesktop(const std::vector<uint8_t>& s, int x, int y) { return s[y * 640 + x] == ((x + y) % 2 ? 255 : 0); }

TEST(ProgramTest, QuitEndsTheRunWithStatusZero) {
    const std::string dir = makeTestDirectory("quit");
    // A press on the bare desktop, then FILE held down to Quit (item 8).
    const std::string script =
        "click 300 300\n"
        "move 70 8\npress\nmove 70 100\nmove 70 155\nrelease\n"
        "shot after.png\n";
    const ReplayRun run = runReplay(dir, script);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/after.png")) << "the loop went on after Quit";
    EXPECT_EQ(run.out, "");
}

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
    const auto before = readScreen(dir + "/before.scr").pixels;
    const auto title = readScreen(dir + "/title.scr").pixels;
    const auto still = readScreen(dir + "/still.scr").pixels;
    const auto after = readScreen(dir + "/after.scr").pixels;
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(still, title);
    EXPECT_EQ(after, before);
    // The panel (10, 40)-(630, 440) with its double border; the desktop around it.
    for (int y = 40; y <= 440; y++) {
        for (int x : {10, 11, 629, 630}) ASSERT_EQ(title[y * 640 + x], 0) << x << "," << y;
        ASSERT_TRUE(isDesktop(title, 9, y));
        ASSERT_TRUE(isDesktop(title, 631, y));
    }
    // The wordmark is black lettering inside the panel, between the border and
    // the "presents:" line; "OK" sits in its button at 280..360 x 390..410.
    int ink = 0;
    for (int y = 60; y < 205; y++)
        for (int x = 12; x < 629; x++) ink += title[y * 640 + x] == 0;
    EXPECT_GT(ink, 500);
    EXPECT_EQ(title[390 * 640 + 300], 0);
    EXPECT_EQ(title[410 * 640 + 300], 0);
}

TEST(ProgramTest, ShowToolsAnswersSorry) {
    const std::string dir = makeTestDirectory("tools");
    const std::string script =
        "move 600 450\nscreen before.scr\n"
        "move 390 8\npress\nmove 390 46\nrelease\nmove 600 450\nscreen sorry.scr\n"
        "click 320 250\nmove 600 450\nscreen after.scr\n";
    ASSERT_EQ(runReplay(dir, script).status, 0);
    const auto before = readScreen(dir + "/before.scr").pixels;
    const auto sorry = readScreen(dir + "/sorry.scr").pixels;
    ASSERT_FALSE(sorry.empty());
    // 52 characters: half 208, the box 82..558 x 200..275.
    for (int y = 200; y <= 275; y++) {
        EXPECT_EQ(sorry[y * 640 + 82], 0);
        EXPECT_EQ(sorry[y * 640 + 558], 0);
        EXPECT_TRUE(isDesktop(sorry, 81, y));
        EXPECT_TRUE(isDesktop(sorry, 559, y));
    }
    EXPECT_EQ(readScreen(dir + "/after.scr").pixels, before);
}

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
    const auto before = readScreen(dir + "/before.scr").pixels;
    const auto panel = readScreen(dir + "/panel.scr").pixels;
    const auto cross = readScreen(dir + "/cross.scr").pixels;
    ASSERT_FALSE(panel.empty());
    EXPECT_EQ(readScreen(dir + "/still.scr").pixels, panel);
    // The panel 253..387 x 219..277 and the three boxes 17 x 17 at x 273, 311, 349.
    for (int y = 219; y <= 277; y++) {
        EXPECT_EQ(panel[y * 640 + 253], 0);
        EXPECT_EQ(panel[y * 640 + 387], 0);
    }
    for (int left : {273, 311, 349}) {
        for (int d = 0; d <= 17; d++) {
            EXPECT_EQ(panel[239 * 640 + left + d], 0);
            EXPECT_EQ(panel[256 * 640 + left + d], 0);
            EXPECT_EQ(panel[(239 + d) * 640 + left], 0);
        }
    }
    // The cross-hair (hot spot 7, 7) at (300, 300): its white bar on row 6 of
    // the shape runs 15 pixels, its black arms on row 7.
    for (int x = 293; x <= 307; x++) EXPECT_EQ(cross[299 * 640 + x], 255) << x;
    for (int x = 294; x <= 298; x++) EXPECT_EQ(cross[300 * 640 + x], 0) << x;
    // Everything away from the pointer is as before the command.
    for (int y = 16; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            if ((x >= 290 && x <= 310 && y >= 290 && y <= 310) || underPointer(x, y, 600, 450)) continue;
            ASSERT_EQ(cross[y * 640 + x], before[y * 640 + x]) << x << "," << y;
        }
    }
}

}  // namespace
