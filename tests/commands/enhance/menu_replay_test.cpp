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
#include "test_support.h"

namespace {

// The menu's item k, pulled down from its title.
std::string enhanceItem(int k) {
    return "move 265 8\npress\nmove 265 20\nmove 265 " + std::to_string(25 + 16 * k) + "\nrelease\nwait 3\n";
}

std::string dumpTo(const std::string& path) { return "move 630 470\nwait 3\nscreen " + path + "\n"; }

// The width x lines image at the screen's (left, top) in a dump, as values.
Bytes shownAt(const std::string& path, int32_t left, int32_t top, int32_t width, int32_t lines) {
    std::ifstream in(path, std::ios::binary);
    const Bytes d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Bytes out;
    if (d.size() != size_t{SCREEN_BYTES + 768}) return out;
    for (int32_t y = 0; y < lines; y++)
        for (int32_t x = 0; x < width; x++) out.push_back(d[static_cast<size_t>(top + y) * SCREEN_WIDTH + left + x]);
    return out;
}

}  // namespace

TEST_F(EnhanceTest, TheMenuRunsTheCommandsOnTheFrontWindow) {
    const std::string dir = makeTestDirectory("menu");
    Bytes s = noise(256, 200, 1, 21);
    for (uint8_t& v : s) v = static_cast<uint8_t>(60 + v % 90);
    writeFile(dir + "/in.img", s);
    ASSERT_EQ(runCommand(VELK_BATCH_PATH " convert " + dir + "/in.img " + dir + "/in.vlk --raw 0,256,200,1"), 0);
    std::remove((dir + "/in.img").c_str());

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
        enhanceItem(0) + dumpTo(dir + "/equalized") +                 // Equalize
        enhanceItem(4) + rotate_dialog::choose(3) + rotate_dialog::OK + dumpTo(dir + "/transposed") +
        enhanceItem(3) + scale_dialog::horizontal("0.7") + scale_dialog::OK + dumpTo(dir + "/scaled");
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
