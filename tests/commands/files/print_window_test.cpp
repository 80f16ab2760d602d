// FILE -> Print in the real program's window on a virtual X display, driven
// by xdotool: PRINT with --printer naming a file, then PREVIEW; a printer
// that stops taking bytes. Skipped where no virtual display can be started.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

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

class PrintWindowTest : public RealWindowTest {
protected:
    // in.vlk of the samples opened, then FILE -> Print and PRINT.
    void openAndPrint(const std::string& pictures, const std::vector<uint8_t>& band) {
        writeVelkFile(pictures + "/in.vlk", band, WIDTH, LINES);
        WindowShot before = now();
        menu(70, 0);
        ASSERT_TRUE(settleAfter(before));
        before = now();
        click(201, 163);
        click(393, 265);
        ASSERT_TRUE(settleAfter(before));
        before = now();
        menu(70, 6);
        ASSERT_TRUE(settleAfter(before));
        click(240, 250);
    }
};

}  // namespace

// A pipe nobody reads fills: the meter stays on the screen, the program
// idles as it waits, and Escape gives the print up.
TEST_F(PrintWindowTest, APrinterThatStopsTakingLeavesTheProgramLive) {
    const std::string pictures = dir + "/pictures", fifo = dir + ".fifo";
    ASSERT_EQ(runCommand("mkdir -p '" + pictures + "'"), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    ASSERT_TRUE(startProgram(pictures, {"--printer", fifo}));
    openAndPrint(pictures, noiseBytes(size_t{WIDTH} * LINES, 29));
    EXPECT_TRUE(waitForShot([](const WindowShot& s) { return s.showsText(232, 224, "Printing image", false); }))
        << "see " << dir << ".shot.png";
    const double before = programCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(programCpuSeconds() - before, 0.5) << "CPU seconds used in 2 s of waiting";
    x("xdotool key --window " + window + " Escape");
    const std::string said = "ERROR... printing given up: the printer stopped taking data.";
    EXPECT_TRUE(waitForShot([&](const WindowShot& s) { return s.showsText(320 - 4 * 60, 225, said, false); }))
        << "see " << dir << ".shot.png";
    click(320, 250);
    EXPECT_EQ(closeWindow(), 0);
    close(reader);
}

TEST_F(PrintWindowTest, PrintToAFileThenPreview) {
    const std::vector<uint8_t> band = noiseBytes(size_t{WIDTH} * LINES, 23);
    std::srand(1);
    const std::vector<uint8_t> stream = referencePrintStream(WIDTH, LINES, band);
    const std::string pictures = dir + "/pictures", printer = dir + "/printer.prn";
    ASSERT_EQ(runCommand("mkdir -p '" + pictures + "'"), 0);
    ASSERT_TRUE(startProgram(pictures, {"--printer", printer}));
    openAndPrint(pictures, band);
    EXPECT_TRUE(waitUntil([&] { return fileSize(printer) == static_cast<int64_t>(stream.size()); },
                          std::chrono::seconds(30)));
    EXPECT_TRUE(readFile(printer) == stream);

    WindowShot before = now();
    menu(70, 6);   // FILE -> Print: PREVIEW
    ASSERT_TRUE(settleAfter(before));
    click(320, 250);
    pointerTo(630, 470);
    EXPECT_TRUE(waitForShot(showsDots)) << "see " << dir << ".shot.png";
    EXPECT_EQ(closeWindow(), 0);
}
