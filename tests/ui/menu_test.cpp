// Menu tracking in process: what a press, a slide and a release choose, and
// what the screen shows meanwhile.
#include "display/font.h"

#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "test_support.h"
#include "ui/menu.h"
#include "replay.h"
#include "ui_fixture.h"

namespace {

// Drives trackMenu with scripted pointer steps and checks the menu and item numbers it writes
// back, the pixels it draws and the bell. The steps are queued as text first; idling plays the
// opening move and press, and trackMenu itself uses up the rest while it runs. Since nothing can
// look at the screen from outside during that call, the pull-down tests queue screen dumps among
// the moves and read the files afterwards. The queue and the button state carry over from one
// track call to the next within a test.
class MenuTest : public UiTest {
protected:
    // Presses at (x, y) with the given button, then tracks with the rest.
    void track(int x, int y, const std::string& rest, int32_t* menu, int32_t* item, const char* button = "left") {
        // The whole script is queued before tracking starts, because trackMenu does not return
        // until its steps have been played.
        script("move " + std::to_string(x) + " " + std::to_string(y) + "\npress " + button + "\n" + rest);
        // One idle plays the move and the other the press, so trackMenu starts with the button
        // already down over (x, y).
        platformIdle();
        platformIdle();
        trackMenu(menu, item);
        // Steps left over would mean that tracking ended too early, for instance at the wrong
        // release.
        EXPECT_EQ(headlessPendingSteps(), 0u);
    }
};

// Items count from 0 and separators take a number too, which makes Quit item 8. A menu with item
// -1 means the release chose nothing while that menu was open; -1 for both means that no menu was
// open.
struct TrackCase {
    const char* name;
    int x, y;
    const char* rest;
    int32_t menu, item;
};

TEST_F(MenuTest, TheReleaseChoosesTheHighlightedItem) {
    // Item k covers rows 18 + 16k to 33 + 16k: y 155 gives (155 - 18) / 16 = 8, Quit, and y 105
    // gives 5, a separator. The Print case releases at x 40, left of FILE's title but still inside
    // its wider pull-down.
    const TrackCase cases[] = {
        {"FILE, Open", 70, 8, "move 70 30\nrelease\n", 1, 0},
        {"rows 16 and 17 belong to the first item", 70, 8, "move 70 17\nrelease\n", 1, 0},
        {"FILE, Quit", 70, 8, "move 70 60\nmove 70 155\nrelease\n", 1, 8},
        {"FILE, Print", 70, 8, "move 40 120\nrelease\n", 1, 6},
        {"a separator", 70, 8, "move 70 105\nrelease\n", 1, -1},
        {"the second separator", 70, 8, "move 70 137\nrelease\n", 1, -1},
        {"on the bar", 70, 8, "move 75 9\nrelease\n", 1, -1},
        {"back up onto the bar", 70, 8, "move 70 130\nmove 70 10\nrelease\n", 1, -1},
        {"beside the pull-down", 70, 8, "move 70 60\nmove 121 60\nrelease\n", 1, -1},
        {"below the pull-down", 70, 8, "move 70 164\nrelease\n", 1, -1},
        {"slide to EDIT, Color to B&W", 70, 8, "move 120 8\nmove 120 70\nrelease\n", 2, 3},
        {"slide past the last title", 70, 8, "move 500 8\nrelease\n", -1, -1},
        {"the product mark's menu", 20, 8, "move 20 30\nrelease\n", 0, 0},
        {"MISC.", 430, 8, "move 430 30\nrelease\n", 7, 0},
        {"left of the titles", 3, 8, "", -1, -1},
        {"right of the titles", 469, 8, "", -1, -1},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 9 is no expected result in the table, so an output that trackMenu leaves unwritten fails
        // the check.
        int32_t menu = 9, item = 9;
        track(c.x, c.y, c.rest, &menu, &item);
        EXPECT_EQ(menu, c.menu);
        EXPECT_EQ(item, c.item);
        // The last two cases return with the button still down, as their script holds no release.
        // Letting it up here keeps the next case's press a fresh one.
        script("release\n");
        platformIdle();
    }
}

TEST_F(MenuTest, AnyHeldButtonKeepsTrackingAlive) {
    int32_t menu = 9, item = 9;
    // The left release comes while the pointer is still on the bar, so ending there would give
    // item -1. Item 2 shows that the right button carried the tracking on to y 60.
    track(70, 8, "press right\nrelease left\nmove 70 60\nrelease right\n", &menu, &item);
    EXPECT_EQ(menu, 1);
    EXPECT_EQ(item, 2);
    track(70, 8, "move 70 30\nrelease middle\n", &menu, &item, "middle");
    EXPECT_EQ(menu, 1);
    EXPECT_EQ(item, 0);
}

TEST_F(MenuTest, AnInertBarOnlyRings) {
    setMenusInert();
    setMenusInert();
    setMenusLive();   // brackets nest: one dialog is still up
    const auto before = screen();
    testing::internal::CaptureStdout();
    int32_t menu = 9, item = 9;
    script("move 70 8\npress\n");
    platformIdle();
    platformIdle();
    trackMenu(&menu, &item);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
    EXPECT_EQ(menu, -1);
    EXPECT_EQ(item, -1);
    EXPECT_EQ(screen(), before);
    // Closes the outer bracket, after which the menus must be live again.
    setMenusLive();
    EXPECT_TRUE(menusAreLive());
}

// Screens taken while the pull-downs are open, with the pointer's box left
// out of the comparison.
class PullDownTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        dir = makeTestDirectory("pulldown");
    }
    std::string dump(const char* name) { return "screen " + dir + "/" + name + "\n"; }
    static bool underPointer(int x, int y, int px, int py) {
        // A 16 x 16 box: for a pointer at (70, 8) it spans x 69..84 and y 7..22, so it hides part
        // of the title and of the first item.
        return x >= px - 1 && x <= px + 14 && y >= py - 1 && y <= py + 14;
    }
    std::string dir;
};

TEST_F(PullDownTest, FileOpensUnderItsTitleAndSlidingRestoresTheScreen) {
    int32_t menu = 9, item = 9;
    // The first dump comes before any further move, so it shows what the press alone opened. The
    // release on EDIT's title then yields menu 2 without an item.
    track(70, 8,
          dump("open.scr") + "move 70 60\n" + dump("item.scr") + "move 120 8\n" + dump("edit.scr") + "release\n",
          &menu, &item);
    EXPECT_EQ(menu, 2);
    EXPECT_EQ(item, -1);
    const auto open = readScreen(dir + "/open.scr").pixels;
    const auto highlighted = readScreen(dir + "/item.scr").pixels;
    const auto edit = readScreen(dir + "/edit.scr").pixels;
    // The loops below index these vectors without a bounds check, so an empty one has to stop the
    // test here.
    ASSERT_FALSE(open.empty());
    ASSERT_FALSE(highlighted.empty());
    ASSERT_FALSE(edit.empty());
    auto at = [](const std::vector<uint8_t>& s, int x, int y) { return s[y * 640 + x]; };

    // FILE's title area (53..100 x 0..15) inverted; the pull-down is x 33..120
    // and rows 16..163, framed in black and white inside.
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            if (underPointer(x, y, 70, 8)) continue;
            const uint8_t bg = background(x, y);
            if (y <= 15) {
                ASSERT_EQ(at(open, x, y), x >= 53 && x <= 100 ? 255 - bg : bg) << x << "," << y;
            } else if (x < 33 || x > 120 || y > 163) {
                ASSERT_EQ(at(open, x, y), bg) << x << "," << y;
            } else if (x == 33 || x == 120 || y == 16 || y == 163 || y == 105 || y == 137) {
                ASSERT_EQ(at(open, x, y), 0) << x << "," << y;   // frame and the two separators
            }
        }
    }
    // The items from x 39 at baselines 33 + 16k.
    const char* names[] = {"Open", "Import", "New", "Duplicate", "Save", nullptr, "Print", nullptr, "Quit"};
    for (int k = 0; k < 9; k++) {
        if (names[k] == nullptr) continue;
        for (int c = 0; names[k][c]; c++) {
            const uint8_t* cell = fontCell(static_cast<uint8_t>(names[k][c]));
            for (int r = 0; r < 16; r++)
                for (int col = 0; col < 8; col++) {
                    // Row 18 + 16k is the top of the cell whose last row is the baseline: 18..33
                    // for Open.
                    const int x = 39 + 8 * c + col, y = 18 + 16 * k + r;
                    if (underPointer(x, y, 70, 8)) continue;
                    ASSERT_EQ(at(open, x, y), cell[r * 8 + col]) << names[k];
                }
        }
    }

    // With the pointer on New (item 2), its band 34..119 x 50..65 is inverted
    // and nothing else changed.
    for (int y = 16; y <= 163; y++) {
        for (int x = 33; x <= 120; x++) {
            // The two dumps were taken with the pointer in different places, so both boxes have to
            // be left out.
            if (underPointer(x, y, 70, 60) || underPointer(x, y, 70, 8)) continue;
            const bool band = x >= 34 && x <= 119 && y >= 50 && y <= 65;
            ASSERT_EQ(at(highlighted, x, y), band ? 255 - at(open, x, y) : at(open, x, y)) << x << "," << y;
        }
    }

    // On EDIT: everything outside EDIT's title and pull-down (81..168 x 16..131)
    // is as it was before FILE opened.
    for (int y = 0; y < 480; y++) {
        // This catches remains of FILE's pull-down, which reached further left (x 33..80) and
        // lower (rows 132..163) than EDIT's does.
        for (int x = 0; x < 640; x++) {
            if (underPointer(x, y, 120, 8)) continue;
            const uint8_t bg = background(x, y);
            if (y <= 15) {
                ASSERT_EQ(at(edit, x, y), x >= 101 && x <= 148 ? 255 - bg : bg) << x << "," << y;
            } else if (x < 81 || x > 168 || y > 131) {
                ASSERT_EQ(at(edit, x, y), bg) << x << "," << y;
            }
        }
    }
    // After the release nothing of the menus is left.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) ASSERT_EQ(pixel(x, y), background(x, y)) << x << "," << y;
}

TEST_F(PullDownTest, TheFirstMenuStartsAtTheLeftEdge) {
    int32_t menu = 9, item = 9;
    // Centred under its title as FILE's is, a box 120 pixels wide would begin left of the screen,
    // so its frame is expected on columns 0 and 119.
    track(20, 8, dump("about.scr") + "release\n", &menu, &item);
    const auto about = readScreen(dir + "/about.scr").pixels;
    ASSERT_FALSE(about.empty());
    // 15 characters wide ("About " + mark + "..." is 13, + 2), one item.
    for (int y = 16; y <= 35; y++) {
        EXPECT_EQ(about[y * 640 + 0], 0) << y;
        EXPECT_EQ(about[y * 640 + 119], 0) << y;
        EXPECT_EQ(about[y * 640 + 120], background(120, y)) << y;
    }
    // One item takes 16 rows plus 4 for the frame and its inner margin, 16..35, so row 36 is
    // desktop again.
    EXPECT_EQ(about[36 * 640 + 60], background(60, 36));
}

}  // namespace
