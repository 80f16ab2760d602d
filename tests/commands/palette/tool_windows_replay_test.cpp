// Both tool windows in whole runs of the program through velk-replay: opened
// from their menus, the palette rotated on the virtual clock, both closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/colour_operations.h"
#include "display/palette.h"
#include "replay.h"
#include "rotation_steps.h"
#include "test_support.h"

TEST(ToolWindowsReplay, OpenedFromTheMenusRotatedAndClosed) {
    const std::string dir = makeTestDirectory("tools");
    const std::string park = "move 630 470\nwait 3\n";
    const std::string script =
        park + "screen " + dir + "/start\n" + pullDownItem(265, 2) +   // ENHANCE -> Threshold
        pullDownItem(390, 0) +                                         // DRAW -> Show Palette, over it
        "click 359 300\n" + park + "wait 100\n"                        // ROTATE
        "screen " + dir + "/a\nwait 99\nscreen " + dir + "/b\n"        // 100 ticks: two steps of 50 ms
        "click 178 153\nwait 3\n"                                      // the palette's close box
        "click 132 163\n" + park + "screen " + dir + "/end\n";         // then the threshold window's
    const ReplayRun run = runReplay(dir, script);
    ASSERT_EQ(run.status, 0) << run.err;
    const ScreenDump start = readScreen(dir + "/start"), a = readScreen(dir + "/a"), b = readScreen(dir + "/b"),
                     end = readScreen(dir + "/end");
    for (const ScreenDump* d : {&start, &a, &b, &end}) ASSERT_FALSE(d->empty());
    EXPECT_EQ(stepsBetween(a.dac, b.dac), 2);
    EXPECT_EQ(a.at(329, 300), 0) << "ROTATE is highlighted";
    EXPECT_TRUE(end.pixels == start.pixels);
    // The threshold preview stays in the DAC until a window loads its own.
    uint8_t grey[COLOUR_TABLE_BYTES], preview[COLOUR_TABLE_BYTES];
    makeGreyRamp(grey);
    const int16_t levels[3] = {128, 128, 128};
    makeThresholdTable(grey, levels, preview);
    for (int i = 0; i < 768; i++) ASSERT_EQ(end.dac[i], preview[i] >> 2) << i;
}
