// The EDIT menu in a whole run of the program through velk-replay: an image
// opened, a region dragged and copied, another dragged and pasted into, the
// result seen on the screen.
#include <fstream>

#include "edit_fixture.h"
#include "replay.h"
#include "test_support.h"

TEST(EditReplayTest, ACopiedRegionIsPastedWhereTheNextOneIsDragged) {
    const std::string dir = makeTestDirectory("replay");
    const Bytes s = noiseBytes(256 * 200, 12);
    writeVelkFile(dir, 256, 200, s);
    // Opened centred, the image area's corner at (184, 148): 10 x 5 from
    // sample (10, 10), then a 4 x 20 region at (66, 52).
    const std::string script = "move 70 8\npress\nmove 70 20\nmove 70 25\nrelease\nwait 3\n"   // FILE -> Open
                               "click 201 163\nclick 393 265\nwait 3\n"                      // in.vlk, OPEN
                               "drag 194 158 203 162\n" +
                               edit(COPY) + "drag 250 200 253 219\n" + edit(PASTE) + dumpTo(dir + "/pasted");
    std::ofstream(dir + ".run.txt") << script;
    ASSERT_EQ(runCommand(std::string(VELK_REPLAY_PATH) + " --drive A=" + dir + " --cwd " + dir + " " + dir +
                         ".run.txt > " + dir + ".out.txt"),
              0);
    Bytes want = s;
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 4; x++) want[(52 + y) * 256 + 66 + x] = s[(10 + y) * 256 + 10 + x];
    EXPECT_TRUE(shownAt(dir + "/pasted", 184, 148, 256, 200) == want);
}
