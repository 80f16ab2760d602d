// The ENHANCE menu in a whole run of the program through velk-replay: an
// image opened, equalized, transposed and scaled from the menu bar, each
// result seen on the screen as the kernels make it.
#include <cstring>
#include <fstream>
#include <iterator>

#include "enhance_fixture.h"
#include "kernels/equalize.h"
#include "kernels/rotate.h"
#include "kernels/scale.h"
#include "commands/enhance/enhance_commands.h"
#include "platform/platform.h"
#include "store/store.h"
#include "replay.h"
#include "test_support.h"


TEST_F(EnhanceTest, TheMenuRunsTheCommandsOnTheFrontWindow) {
    const std::string dir = makeTestDirectory("menu");
    Bytes s = noise(256, 200, 1, 21);
    for (uint8_t& v : s) v = static_cast<uint8_t>(60 + v % 90);
    writeVelkFile(dir, 256, 200, s);

    // The same steps on a window of this process give what the screen must show.
    const int32_t slot = openWindow(256, 200, 1, s);
    ASSERT_EQ(equalizeImage(&record(slot)), 0);
    const Bytes equalized = samples(slot);
    ASSERT_EQ(transposeImage(&record(slot)), 0);
    const Bytes transposed = samples(slot);
    const ScaleRequest half{readScaleFactor("0.7"), readScaleFactor("0.7"), 0};
    ASSERT_EQ(scaleImage(&record(slot), &half), SCALE_DONE);
    const Bytes scaled = samples(slot);

    const std::string script =
        "move 70 8\npress\nmove 70 20\nmove 70 25\nrelease\nwait 3\n"   // FILE -> Open
        "click 201 163\nclick 393 265\nwait 3\n" +                     // in.vlk, OPEN
        pullDownItem(265, 0) + dumpTo(dir + "/equalized") +                 // Equalize
        pullDownItem(265, 4) + rotate_dialog::choose(3) + rotate_dialog::OK + dumpTo(dir + "/transposed") +
        pullDownItem(265, 3) + scale_dialog::horizontal("0.7") + scale_dialog::OK + dumpTo(dir + "/scaled");
    std::ofstream(dir + ".run.txt") << script;
    ASSERT_EQ(runCommand(std::string(VELK_REPLAY_PATH) + " --drive A=" + dir + " --cwd " + dir + " " + dir +
                         ".run.txt > " + dir + ".out.txt"),
              0);
    // Opened centred: the image area's corner at (184, 148); a refit keeps the
    // window's corner where it was.
    EXPECT_TRUE(shownAt(dir + "/equalized", 184, 148, 256, 200) == equalized);
    EXPECT_TRUE(shownAt(dir + "/transposed", 184, 148, 200, 256) == transposed);
    EXPECT_TRUE(shownAt(dir + "/scaled", 184, 148, 140, 179) == scaled);
}
