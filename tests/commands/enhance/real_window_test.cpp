// ENHANCE -> Rotate and Scale through their dialogs in the real program's
// window on a virtual X display, driven by xdotool; each result read back
// off the display. Skipped where no virtual display can be started.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>
#include <thread>

#include "commands/enhance/enhance_commands.h"
#include "enhance_fixture.h"
#include "kernels/rotate.h"
#include "kernels/scale.h"
#include "test_support.h"
#include "virtual_display.h"

namespace {

using namespace std::chrono_literals;

// The window shows the 640 x 480 screen twice the size.
constexpr int SCALE = 2;
// An opened 256 x 200 window: its image area's corner stays there on a refit.
constexpr int IMAGE_LEFT = 184, IMAGE_TOP = 148;

struct RealWindowEnhanceTest : EnhanceTest {
    pid_t server = -1, program = -1;
    std::string display, dir, window;
    int left = 0, top = 0;

    void SetUp() override {
        EnhanceTest::SetUp();
        const std::string velk = std::string(VELK_BINARY_DIR) + "/velk";
        if (!pathExists(velk) || runCommand("command -v Xvfb xdotool import >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs Xvfb, xdotool, ImageMagick and the built velk";
        dir = makeTestDirectory("enhance-window");
        display = startVirtualDisplay(140, dir + "/xvfb.log", &server);
        if (display.empty()) GTEST_SKIP() << "no virtual display could be started";
    }
    void TearDown() override {
        stopProcess(program, SIGKILL);
        stopProcess(server, SIGTERM);
        EnhanceTest::TearDown();
    }
    std::string x(const std::string& command) { return commandOutput("DISPLAY=" + display + " " + command); }
    void move(int px, int py) {
        x("xdotool mousemove --window " + window + " " + std::to_string(SCALE * px + 1) + " " +
          std::to_string(SCALE * py + 1));
        std::this_thread::sleep_for(120ms);
    }
    void button(const char* what) {
        x(std::string("xdotool ") + what + " 1");
        std::this_thread::sleep_for(120ms);
    }
    void click(int px, int py) {
        move(px, py);
        button("mousedown");
        button("mouseup");
    }
    void menu(int titleX, int item) {
        move(titleX, 8);
        button("mousedown");
        move(titleX, 20);
        move(titleX, 25 + 16 * item);
        button("mouseup");
    }
    // The window's pixels as greys; the last grab is kept in the directory.
    Bytes grab() {
        const std::string path = dir + "/grab.gray";
        x("import -window root -crop 1280x960+" + std::to_string(left) + "+" + std::to_string(top) +
          " -depth 8 gray:" + path);
        return readFile(path);
    }
    // Waits for the screen to change from before and then to hold still: a
    // dialog drawn after a menu choice, however slow the machine.
    void settleAfter(const Bytes& before) {
        Bytes last = before;
        bool changed = false;
        for (int attempt = 0; attempt < 60; attempt++) {
            std::this_thread::sleep_for(150ms);
            const Bytes now = grab();
            if (changed && now == last) return;
            changed = changed || now != before;
            last = now;
        }
    }
    // Waits until the image area shows the samples (as the grey ramp shows
    // them through the 6-bit DAC).
    bool shows(const Bytes& samples, int width, int lines) {
        for (int attempt = 0; attempt < 50; attempt++) {
            std::this_thread::sleep_for(200ms);
            const Bytes g = grab();
            if (g.size() != size_t{1280 * 960}) continue;
            bool same = true;
            for (int y = 0; y < lines && same; y++)
                for (int xx = 0; xx < width && same; xx++) {
                    const uint8_t dac = samples[static_cast<size_t>(y) * width + xx] >> 2;
                    const size_t at = static_cast<size_t>(SCALE * (IMAGE_TOP + y)) * 1280 + SCALE * (IMAGE_LEFT + xx);
                    same = g[at] == static_cast<uint8_t>((dac << 2) | (dac >> 4));
                }
            if (same) return true;
        }
        return false;
    }
};

}  // namespace

TEST_F(RealWindowEnhanceTest, TransposeAndScaleThroughTheirDialogs) {
    // The image, and what the two commands must make of it.
    Bytes s = noise(256, 200, 1, 31);
    const std::string pictures = dir + "/pictures";
    ASSERT_EQ(runCommand("mkdir -p " + pictures), 0);
    writeFile(dir + "/in.img", s);
    ASSERT_EQ(runCommand(VELK_BATCH_PATH " convert " + dir + "/in.img " + pictures + "/in.vlk --raw 0,256,200,1"), 0);
    const int32_t slot = openWindow(256, 200, 1, s);
    ASSERT_EQ(transposeImage(&record(slot)), 0);
    const Bytes transposed = samples(slot);
    const ScaleRequest r{readScaleFactor("0.7"), readScaleFactor("0.7"), 1};
    ASSERT_EQ(scaleImage(&record(slot), &r), SCALE_DONE);
    const Bytes scaled = samples(slot);

    const std::string velk = std::string(VELK_BINARY_DIR) + "/velk";
    const char* argv[] = {velk.c_str(), nullptr};
    program = spawnProcess(argv, dir + "/velk.log", display, pictures);
    window = x("timeout 20 xdotool search --sync --name 'VELK Image Processing Package' 2>/dev/null");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window appeared";
    std::istringstream geometry(x("xdotool getwindowgeometry --shell " + window));
    for (std::string line; std::getline(geometry, line);) {
        if (line.rfind("X=", 0) == 0) left = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) top = std::stoi(line.substr(2));
    }

    // The desktop drawn: its pattern where no window is.
    for (int attempt = 0; attempt < 50; attempt++) {
        const Bytes g = grab();
        if (g.size() == size_t{1280 * 960} && g[600 * 1280 + 600] == 0 && g[600 * 1280 + 602] == 255) break;
        std::this_thread::sleep_for(200ms);
    }
    Bytes before = grab();
    menu(70, 0);                 // FILE -> Open: in.vlk, OPEN
    settleAfter(before);
    click(201, 163);
    click(393, 265);
    ASSERT_TRUE(shows(s, 256, 200)) << "the image did not open; see " << dir;

    before = grab();
    menu(265, 4);                // ENHANCE -> Rotate: Transpose, OK
    settleAfter(before);
    click(247, 266);
    click(267, 301);
    move(630, 470);
    EXPECT_TRUE(shows(transposed, 200, 256)) << "see " << dir << "/grab.gray";

    before = grab();
    menu(265, 3);                // ENHANCE -> Scale: 0.7, bilinear, OK
    settleAfter(before);
    move(scale_dialog::FIELD_LEFT + 3, scale_dialog::HORIZONTAL_TOP + 9);
    button("mousedown");
    move(scale_dialog::FIELD_LEFT + 47, scale_dialog::HORIZONTAL_TOP + 9);
    button("mouseup");
    x("xdotool type --delay 80 0.7");
    click(217, 285);
    click(263, 325);
    move(630, 470);
    EXPECT_TRUE(shows(scaled, 140, 179)) << "see " << dir << "/grab.gray";

    x("/usr/bin/python3 '" VELK_SOURCE_DIR "/tests/tools/close_window.py' " + window);
    const int status = waitForProcess(program, 20000ms);
    if (status != -1) program = -1;
    EXPECT_EQ(status, 0);
}
