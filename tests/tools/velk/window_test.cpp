// The real program in a real window, on a virtual X display: the desktop and
// the cursor at the pointer, no CPU while idle, and a window close ending it
// with status 0. Skipped where no virtual display can be started.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "real_window.h"
#include "test_support.h"

namespace {

TEST_F(RealWindowTest, TheWindowShowsTheDesktopAndEndsOnClose) {
    ASSERT_TRUE(startProgram());
    // Twice the size on a desktop that has room for it.
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 960);

    // The pointer at (100, 50) of the screen: the arrow's hot spot is black,
    // the pixel above-left of it white, where the desktop is black.
    pointerTo(100, 50);
    EXPECT_TRUE(waitForShot([](const WindowShot& s) { return s.at(100, 50) == 0 && s.at(99, 49) == 255; }))
        << "the cursor is not where expected; see " << dir << ".shot.png";

    // Idle: next to no CPU over a stretch of two seconds.
    const double before = programCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(programCpuSeconds() - before, 0.2) << "CPU seconds used in 2 s of idling";

    EXPECT_EQ(closeWindow(), 0);
}

// SDL would fall back on a driver that shows nothing; the program must say
// there is no screen instead of running unseen.
TEST(WindowlessHost, NoDisplayIsTheAdaptersFailure) {
    if (!pathExists(VELK_PATH)) GTEST_SKIP() << "velk not built";
    std::string dir = makeTestDirectory("nodisplay");
    int status = runCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS=detect_leaks=0 "
                            "timeout 60 '" VELK_PATH "' >'" + dir + "/out' 2>'" + dir + "/err'");
    EXPECT_EQ(status, 1);
    const std::string o = readText(dir + "/out"), e = readText(dir + "/err");
    EXPECT_EQ(o, "ERROR... unsupported graphics card installed.\a\n\n");
    EXPECT_EQ(e.rfind("no display could be opened", 0), 0u) << e;
    EXPECT_EQ(e.find('\n'), e.size() - 1) << "one line of reason";
}

// Arguments are read before anything starts: --printer and its value, and
// nothing else.
TEST(WindowlessHost, ArgumentsOtherThanPrinterAreUsageErrors) {
    if (!pathExists(VELK_PATH)) GTEST_SKIP() << "velk not built";
    std::string dir = makeTestDirectory("arguments");
    for (const char* arguments : {"--bogus", "--printer", "--printer=", "extra"}) {
        SCOPED_TRACE(arguments);
        const int status = runCommand("env -u DISPLAY ASAN_OPTIONS=detect_leaks=0 timeout 60 '" VELK_PATH "' " +
                                      std::string(arguments) + " >'" + dir + "/out' 2>'" + dir + "/err'");
        EXPECT_EQ(status, 2);
        EXPECT_NE(readText(dir + "/err").find("usage: velk [--printer DEST]"), std::string::npos);
        EXPECT_EQ(readText(dir + "/out"), "");
    }
}

}  // namespace
