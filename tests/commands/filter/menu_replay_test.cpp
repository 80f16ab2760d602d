// The FILTER menu in a whole run of the program through velk-replay: an
// image opened and filtered three times from the menu bar, each result seen
// on the screen as velk-batch run makes it from the same file.
#include <fstream>
#include <iterator>

#include "platform/platform.h"
#include "replay.h"
#include "test_support.h"
#include "window_fixture.h"

using Bytes = std::vector<uint8_t>;


TEST(FilterReplay, TheMenuGivesWhatVelkBatchRunGives) {
    // The file chooser lists dir: in.vlk is to be its only file.
    const std::string dir = makeTestDirectory("filter-menu"), out = makeTestDirectory("filter-batch");
    Bytes s(256 * 200);
    uint32_t seed = 9;
    for (uint8_t& v : s) v = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    writeFile(out + "/in.img", s);
    const std::string batch = VELK_BATCH_PATH " ";
    ASSERT_EQ(runCommand(batch + "convert " + out + "/in.img " + dir + "/in.vlk --raw 0,256,200,1"), 0);
    // The same three filters one after the other from the command line.
    ASSERT_EQ(runCommand(batch + "run order --stat max --shape 3x1 " + dir + "/in.vlk " + out + "/a.img"), 0);
    ASSERT_EQ(runCommand(batch + "run lowpass --shape 3x3 " + out + "/a.img " + out + "/b.img --raw 0,256,200,1"), 0);
    ASSERT_EQ(runCommand(batch + "run highpass --kernel prewitt --output horizontal " + out + "/b.img " + out +
                         "/c.img --raw 0,256,200,1"), 0);

    // Order Statistics (panel at 165, 191): Maximum, 3 x 1; Low-pass (185,
    // 181): 3 x 3; High-Pass (152, 181): Prewitt, horizontal derivative.
    const std::string script =
        "move 70 8\npress\nmove 70 20\nmove 70 25\nrelease\nwait 3\n"   // FILE -> Open
        "click 201 163\nclick 393 265\nwait 3\n" +                     // in.vlk, OPEN
        pullDownItem(333, 2) + "click 190 236\nclick 300 236\nclick 255 291\n" + dumpTo(dir + "/a") +
        pullDownItem(333, 1) + "click 210 226\nclick 261 301\n" + dumpTo(dir + "/b") +
        pullDownItem(333, 0) + "click 177 226\nclick 287 226\nclick 250 301\n" + dumpTo(dir + "/c");
    std::ofstream(dir + ".run.txt") << script;
    ASSERT_EQ(runCommand(std::string(VELK_REPLAY_PATH) + " --drive A=" + dir + " --cwd " + dir + " " + dir +
                         ".run.txt > " + dir + ".out.txt"),
              0);
    for (const char* step : {"a", "b", "c"}) {
        const Bytes shown = shownAt(dir + "/" + step, 184, 148, 256, 200);
        EXPECT_FALSE(shown.empty()) << step;
        EXPECT_TRUE(shown == readFile(out + "/" + step + ".img")) << step;
    }
}
