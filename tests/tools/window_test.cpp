// The real program in a real window, on a virtual X display: the desktop and
// the cursor at the pointer, no CPU while idle, and a window close ending it
// with status 0. Skipped where no virtual display can be started.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "test_support.h"
#include "virtual_display.h"

namespace {

using namespace std::chrono_literals;

double cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; i++) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct RealWindowTest : testing::Test {
    pid_t server = -1, program = -1;
    std::string display, dir;

    void SetUp() override {
        std::string velk = std::string(VELK_BINARY_DIR) + "/velk";
        if (!pathExists(velk) || runCommand("command -v Xvfb xdotool import >/dev/null 2>&1") != 0 ||
            !pathExists("/usr/bin/python3"))
            GTEST_SKIP() << "needs Xvfb, xdotool, ImageMagick and the built velk";
        dir = makeTestDirectory("window");
        display = startVirtualDisplay(100, dir + "/xvfb.log", &server);
        if (display.empty()) GTEST_SKIP() << "no virtual display could be started";
    }
    void TearDown() override {
        stopProcess(program, SIGKILL);
        stopProcess(server, SIGTERM);
    }
    std::string x(const std::string& command) { return commandOutput("DISPLAY=" + display + " " + command); }
};

TEST_F(RealWindowTest, TheWindowShowsTheDesktopAndEndsOnClose) {
    std::string velk = std::string(VELK_BINARY_DIR) + "/velk";
    const char* argv[] = {velk.c_str(), nullptr};
    program = spawnProcess(argv, dir + "/velk.log", display);
    std::string window = x("timeout 20 xdotool search --sync --name 'VELK Image Processing Package' 2>/dev/null");
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window appeared";

    // Twice the size on a desktop that has room for it.
    std::string geometry = x("xdotool getwindowgeometry --shell " + window);
    int left = 0, top = 0, width = 0, height = 0;
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("X=", 0) == 0) left = std::stoi(line.substr(2));
        if (line.rfind("Y=", 0) == 0) top = std::stoi(line.substr(2));
        if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
    }
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);

    // The pointer at (100, 50) of the screen: the arrow's hot spot is black,
    // the pixel above-left of it white; the desktop further off.
    x("xdotool mousemove --window " + window + " 201 101");
    std::string shot = dir + "/root.png";
    std::string check = "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\n"
                        "im = Image.open(sys.argv[1]).convert('L'); l, t = int(sys.argv[2]), int(sys.argv[3])\n"
                        "at = lambda x, y: im.getpixel((l + 2 * x, t + 2 * y))\n"
                        "ok = at(100, 50) == 0 and at(99, 49) == 255 and at(300, 300) == 0 and at(301, 300) == 255\n"
                        "sys.exit(0 if ok else 1)\" " +
                        shot + " " + std::to_string(left) + " " + std::to_string(top);
    bool shown = false;
    for (int i = 0; i < 30 && !shown; i++) {
        std::this_thread::sleep_for(200ms);
        x("import -window root " + shot);
        shown = runCommand(check) == 0;
    }
    EXPECT_TRUE(shown) << "the cursor or the desktop is not where expected; see " << shot;

    // Idle: next to no CPU.
    double before = cpuSeconds(program);
    std::this_thread::sleep_for(2000ms);
    double used = cpuSeconds(program) - before;
    EXPECT_LT(used, 0.2) << "CPU seconds used in 2 s of idling";

    x("/usr/bin/python3 '" VELK_SOURCE_DIR "/tests/tools/close_window.py' " + window);
    int status = waitForProcess(program, 20000ms);
    if (status != -1) program = -1;
    EXPECT_EQ(status, 0);
}

}  // namespace

namespace {

// SDL would fall back on a driver that shows nothing; the program must say
// there is no screen instead of running unseen.
TEST(WindowlessHost, NoDisplayIsTheAdaptersFailure) {
    std::string velk = std::string(VELK_BINARY_DIR) + "/velk";
    if (!pathExists(velk)) GTEST_SKIP() << "velk not built";
    std::string dir = makeTestDirectory("nodisplay");
    int status = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "
                            "timeout 60 '" + velk + "' >'" + dir + "/out' 2>'" + dir + "/err'");
    EXPECT_EQ(status, 1);
    std::ifstream out(dir + "/out"), err(dir + "/err");
    std::string o((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    std::string e((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_EQ(o, "ERROR... unsupported graphics card installed.\a\n\n");
    EXPECT_EQ(e.rfind("no display could be opened", 0), 0u) << e;
    EXPECT_EQ(e.find('\n'), e.size() - 1) << "one line of reason";
}

}  // namespace
