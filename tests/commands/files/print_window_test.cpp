// FILE -> Print in the real program's window on a virtual X display, driven
// by xdotool: PRINT with --printer naming a file, then PREVIEW. Skipped where
// no virtual display can be started.
#include <sys/stat.h>

#include <cstdlib>

#include "file_fixture.h"
#include "print_reference.h"
#include "real_window.h"
#include "test_support.h"

namespace {

constexpr int WIDTH = 640, LINES = 480;

int64_t fileSize(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The screen's middle shows nothing but black dots on white, and both.
bool showsDots(const WindowShot& s) {
    bool black = false, white = false;
    for (int y = 100; y < 400; y++)
        for (int x = 100; x < 540; x++) {
            const int v = s.at(x, y);
            if (v != 0 && v != 255) return false;
            black = black || v == 0;
            white = white || v == 255;
        }
    return black && white;
}

}  // namespace

TEST_F(RealWindowTest, PrintToAFileThenPreview) {
    const std::vector<uint8_t> band = noiseBytes(size_t{WIDTH} * LINES, 23);
    std::srand(1);
    const std::vector<uint8_t> stream = referencePrintStream(WIDTH, LINES, band);
    const std::string pictures = dir + "/pictures", printer = dir + "/printer.prn";
    ASSERT_EQ(runCommand("mkdir -p '" + pictures + "'"), 0);
    writeVelkFile(pictures + "/in.vlk", band, WIDTH, LINES);
    ASSERT_TRUE(startProgram(pictures, {"--printer", printer}));

    WindowShot before = now();
    menu(70, 0);   // FILE -> Open: in.vlk, OPEN
    ASSERT_TRUE(settleAfter(before));
    before = now();
    click(201, 163);
    click(393, 265);
    ASSERT_TRUE(settleAfter(before));

    before = now();
    menu(70, 6);   // FILE -> Print: PRINT
    ASSERT_TRUE(settleAfter(before));
    click(240, 250);
    EXPECT_TRUE(waitUntil([&] { return fileSize(printer) == static_cast<int64_t>(stream.size()); },
                          std::chrono::seconds(30)));
    EXPECT_TRUE(readFile(printer) == stream);

    before = now();
    menu(70, 6);   // FILE -> Print: PREVIEW
    ASSERT_TRUE(settleAfter(before));
    click(320, 250);
    pointerTo(630, 470);
    EXPECT_TRUE(waitForShot(showsDots)) << "see " << dir << ".shot.png";
    EXPECT_EQ(closeWindow(), 0);
}
