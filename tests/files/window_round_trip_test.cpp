// One open-save round trip in the real window on a virtual X display, with
// the mouse and the keyboard alone. Skipped where no virtual display can be
// started.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "file_fixture.h"
#include "test_support.h"
#include "virtual_display.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// program goes back to -1 once its exit has been collected, so that TearDown does not signal a
// process number the system may have reused. The strings are filled in order: x() needs display,
// and moveTo needs window as well.
struct WindowRoundTrip : testing::Test {
    pid_t server = -1, program = -1;
    std::string display, dir, window;

    void SetUp() override {
        std::string velk = std::string(VELK_BINARY_DIR) + "/velk";
        if (!pathExists(velk) || runCommand("command -v Xvfb xdotool >/dev/null 2>&1") != 0 ||
            !pathExists("/usr/bin/python3"))
            GTEST_SKIP() << "needs Xvfb, xdotool, Pillow and the built velk";
        dir = fs::canonical(makeTestDirectory("window")).string();
        display = startVirtualDisplay(400, dir + ".xvfb.log", &server);
        if (display.empty()) GTEST_SKIP() << "no virtual display could be started";
    }
    void TearDown() override {
        // The program goes first, while its display is still there; it is still set here only when
        // the test ended early or the wait for its exit gave nothing.
        stopProcess(program, SIGKILL);
        stopProcess(server, SIGTERM);
    }
    std::string x(const std::string& command) { return commandOutput("DISPLAY=" + display + " " + command); }
    // Screen (sx, sy) of the 640 x 480 picture, shown twice the size.
    void moveTo(int sx, int sy) {
        // Each picture pixel covers two window pixels each way: x 393 covers 786 and 787, and 2 *
        // 393 + 1 = 787 falls inside that pair.
        x("xdotool mousemove --window " + window + " " + std::to_string(2 * sx + 1) + " " + std::to_string(2 * sy + 1));
        std::this_thread::sleep_for(60ms);
    }
    void button(const char* what) {
        x(std::string("xdotool ") + what + " 1");
        std::this_thread::sleep_for(150ms);
    }
    void click(int sx, int sy) {
        moveTo(sx, sy);
        button("mousedown");
        button("mouseup");
    }
    void fileMenu(int item) {
        moveTo(70, 8);
        // The button stays down from the menu bar to the item, and the release picks it. Items are
        // 16 lines apart, so item 4 is at 25 + 16 * 4 = 89.
        button("mousedown");
        moveTo(70, 20);
        moveTo(70, 25 + 16 * item);
        button("mouseup");
        std::this_thread::sleep_for(300ms);
    }
};

TEST_F(WindowRoundTrip, OpenThenSaveWithMouseAndKeyboard) {
    // Only SOURCE.TIF goes into dir; the helper files are named dir plus a suffix and so lie
    // beside it. The Open dialog then has a single file to offer, which the steps below rely on.
    std::string source = dir + "/SOURCE.TIF", raw = dir + ".raw", py = dir + ".py";
    writeFile(raw, sampleImage());
    std::ofstream(py) << "import sys\nfrom PIL import Image\n"
                         "Image.frombytes('L', (100, 100), open(sys.argv[1], 'rb').read()).save(sys.argv[2])\n";
    ASSERT_EQ(runCommand("/usr/bin/python3 " + py + " " + raw + " " + source), 0);

    std::string velk = std::string(VELK_BINARY_DIR) + "/velk";
    const char* argv[] = {velk.c_str(), nullptr};
    program = spawnProcess(argv, dir + ".velk.log", display, dir);
    window = x("timeout 20 xdotool search --sync --name 'VELK Image Processing Package' 2>/dev/null");
    // The search prints one window number per line and the first is kept; without a line break
    // find gives npos and the whole text stays.
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window appeared";
    std::this_thread::sleep_for(500ms);

    // Open: the only file is selected; OPEN.
    fileMenu(0);
    click(OPEN_BUTTON_X, OPEN_BUTTON_Y);
    std::this_thread::sleep_for(500ms);

    // Save: GIF, the name typed over the proposed one, SAVE.
    fileMenu(4);
    click(RADIO_X, radioY(2));
    moveTo(326, 205);
    button("mousedown");
    moveTo(360, 205);
    moveTo(395, 205);
    button("mouseup");
    x("xdotool type --delay 80 ROUND");
    std::this_thread::sleep_for(300ms);
    click(SAVE_BUTTON_X, OPEN_BUTTON_Y);

    std::string saved = dir + "/ROUND.GIF", check = dir + ".check.py";
    std::ofstream(check) << "import sys\nfrom PIL import Image\n"
                            "im = Image.open(sys.argv[1]).convert('L')\n"
                            "sys.exit(0 if bytes(im.getdata()) == open(sys.argv[2], 'rb').read() else 1)\n";
    bool same = false;
    for (int i = 0; i < 50 && !same; i++) {
        // The file can exist before it is complete. The check then fails and is tried again, with
        // 50 pauses of 200 ms, ten seconds in all, as the limit.
        std::this_thread::sleep_for(200ms);
        same = pathExists(saved) && runCommand("/usr/bin/python3 " + check + " " + saved + " " + raw + " 2>/dev/null") == 0;
    }
    EXPECT_TRUE(same) << "ROUND.GIF was not written with the samples";

    x("/usr/bin/python3 '" VELK_SOURCE_DIR "/tests/tools/close_window.py' " + window);
    int status = waitForProcess(program, 20000ms);
    // When the wait gives -1 the number is kept, so that TearDown still stops the process.
    if (status != -1) program = -1;
    EXPECT_EQ(status, 0);
}

}  // namespace
