// The font header first: <climits> may define a CHAR_WIDTH macro of its own.
#include "display/font.h"
#include "real_window.h"

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_support.h"

namespace {

constexpr const char* TITLE = "VELK Image Processing Package";
constexpr auto START_LIMIT = std::chrono::seconds(60);

// Collects standard output alone. A shell that cannot be started and a command that prints nothing
// both give an empty string, and the exit status is dropped.
std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p) != nullptr) text += buffer;
        pclose(p);
    }
    return text;
}

// Starts argv with its output in log, DISPLAY set when display is not empty,
// and, when cwd is not empty, in cwd with HOME there too.
pid_t spawnProcess(const char* const argv[], const std::string& log, const std::string& display,
                   const std::string& cwd) {
    pid_t pid = fork();
    if (pid == 0) {
        int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
        if (!cwd.empty() && (chdir(cwd.c_str()) != 0 || setenv("HOME", cwd.c_str(), 1) != 0)) _exit(126);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);   // the host's display libraries keep theirs
        execvp(argv[0], const_cast<char* const*>(argv));
        // _exit skips the exit handlers and stdio buffers copied from the test program, which exit
        // would run and flush a second time.
        _exit(127);
    }
    return pid;
}

// Exit status, or -1 when it had not ended within the time.
int waitForProcess(pid_t pid, std::chrono::milliseconds limit) {
    int status = -1;
    waitUntil(
        [&] {
            int s = 0;
            if (waitpid(pid, &s, WNOHANG) != pid) return false;
            // Death by a signal gives 128 whatever the signal, so -1 is left to mean that no end
            // was seen.
            status = WIFEXITED(s) ? WEXITSTATUS(s) : 128;
            return true;
        },
        limit);
    return status;
}

// Takes the pid by address and sets it to -1, so stopping the same process twice does nothing and
// a reused number is not signalled.
void stopProcess(pid_t* pid, int signal) {
    if (*pid <= 0) return;
    kill(*pid, signal);
    waitForProcess(*pid, std::chrono::seconds(10));
    *pid = -1;
}

// An Xvfb of 1600 x 1200 on the first free display number from base; its
// name (":N") and *server, or "" when none could be started.
std::string startVirtualDisplay(int base, const std::string& log, pid_t* server) {
    *server = -1;
    // Starting at a number taken from the process id spreads parallel tests out: pid 1234 with
    // base 100 starts at 100 + 34 = 134 and tries up to 153.
    for (int n = base + getpid() % 300, tries = 0; tries < 20; n++, tries++) {
        std::string number = std::to_string(n), socket = "/tmp/.X11-unix/X" + number;
        if (pathExists(socket) || pathExists("/tmp/.X" + number + "-lock")) continue;
        std::string name = ":" + number;
        const char* argv[] = {"Xvfb", name.c_str(), "-screen", "0", "1600x1200x24", "-nolisten", "tcp", nullptr};
        pid_t pid = spawnProcess(argv, log, "", "");
        bool ended = false;   // another server took the number first, or this one failed
        // ended notes that waitpid has reaped the child, after which its pid must not be waited
        // for or signalled again.
        waitUntil([&] { return pathExists(socket) || (ended = waitpid(pid, nullptr, WNOHANG) == pid); },
                  std::chrono::seconds(20));
        // A socket by itself proves little, since another server may have made it; the child must
        // not have ended either.
        if (!ended && pathExists(socket)) {
            *server = pid;
            return name;
        }
        if (!ended) stopProcess(&pid, SIGTERM);
    }
    return "";
}

// A PNG as one grey byte a pixel; empty when it cannot be read.
std::vector<uint8_t> readGreyPng(const std::string& path, int* width, int* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Set between the two reads, the format makes libpng convert to grey and fixes the size of the
    // buffer at one byte a pixel.
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr)) {
        png_image_free(&image);
        return {};
    }
    *width = static_cast<int>(image.width);
    *height = static_cast<int>(image.height);
    return grey;
}

// Reads one NAME=value line of xdotool's shell output; the match is tied to the start of the line,
// and a missing name gives 0.
int geometryField(const std::string& geometry, const std::string& name) {
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(name + "=", 0) == 0) return std::atoi(line.c_str() + name.size() + 1);
    return 0;
}

// The desktop pattern where the pointer has not been: black where x + y is
// even, white where it is odd.
bool desktopShown(const WindowShot& s) {
    // Neighbours of both colours are tested, so a plain black or white screen fails, as does a
    // point off the display, which reads -1.
    return s.at(300, 300) == 0 && s.at(301, 300) == 255 && s.at(300, 301) == 255 && s.at(500, 400) == 0;
}

}  // namespace

bool pathExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool waitUntil(const std::function<bool()>& check, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (check()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int WindowShot::at(int x, int y) const {
    // Takes the top left display pixel of the scaled block: with left 100 and scale 2, x 5 is read
    // at 110.
    const int px = left + scale * x, py = top + scale * y;
    if (grey.empty() || px < 0 || py < 0 || px >= width || py >= height) return -1;
    return grey[static_cast<size_t>(py) * width + px];
}

bool WindowShot::showsText(int x, int baseline, const std::string& text, bool inverted) const {
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t* cell = fontCell(static_cast<uint8_t>(text[i]));
        for (int r = 1; r < CHAR_HEIGHT - 1; r++)
            for (int c = 0; c < CHAR_WIDTH - 1; c++) {
                // Glyph values are 0 to 255, so the -1 of a point off the display matches neither
                // form.
                const int want = inverted ? 255 - cell[r * CHAR_WIDTH + c] : cell[r * CHAR_WIDTH + c];
                if (at(x + static_cast<int>(i) * CHAR_WIDTH + c, baseline - (CHAR_HEIGHT - 1) + r) != want) return false;
            }
    }
    return true;
}

void RealWindowTest::SetUp() {
    if (!pathExists(VELK_PATH) || runCommand("command -v Xvfb xdotool import >/dev/null 2>&1") != 0 ||
        !pathExists("/usr/bin/python3"))
        GTEST_SKIP() << "needs Xvfb, xdotool, ImageMagick, Python and the built velk";
    dir = makeTestDirectory("window");
    display = startVirtualDisplay(100, dir + ".xvfb.log", &server);
    if (display.empty()) GTEST_SKIP() << "no virtual display could be started";
}

void RealWindowTest::TearDown() {
    // Also run after a skipped SetUp; pids still at -1 are passed over. The program goes before
    // the display it draws on.
    stopProcess(&program, SIGKILL);
    stopProcess(&server, SIGTERM);
}

std::string RealWindowTest::x(const std::string& command) {
    return commandOutput("DISPLAY=" + display + " " + command);
}

bool RealWindowTest::startProgram(const std::string& cwd, const std::vector<std::string>& arguments) {
    std::vector<const char*> argv = {VELK_PATH};
    for (const std::string& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    program = spawnProcess(argv.data(), dir + ".velk.log", display, cwd);
    const bool appeared = waitUntil(
        [&] {
            window = x(std::string("xdotool search --onlyvisible --name '") + TITLE + "' 2>/dev/null");
            window = window.substr(0, window.find('\n'));
            return !window.empty();
        },
        START_LIMIT);
    if (!appeared) {
        ADD_FAILURE() << "no window appeared; see " << dir << ".velk.log";
        return false;
    }
    const std::string geometry = x("xdotool getwindowgeometry --shell " + window);
    // Position and width have to be known before the first shot, as waitForShot copies them into
    // it to find the program's pixels.
    left = geometryField(geometry, "X");
    top = geometryField(geometry, "Y");
    width = geometryField(geometry, "WIDTH");
    height = geometryField(geometry, "HEIGHT");
    if (!waitForShot(desktopShown, START_LIMIT)) {
        ADD_FAILURE() << "the desktop was not shown; see " << dir << ".shot.png";
        return false;
    }
    return true;
}

void RealWindowTest::pointerTo(int sx, int sy) {
    // The aim is the middle of the scaled block: in a window 1280 wide the scale is 2 and sx 10
    // goes to 21. A window narrower than 640 keeps 1, since a scale of 0 would send every point to
    // the corner.
    const int scale = width >= 640 ? width / 640 : 1;
    x("xdotool mousemove --window " + window + " " + std::to_string(scale * sx + scale / 2) + " " +
      std::to_string(scale * sy + scale / 2));
}

void RealWindowTest::leftButton(bool down) { x(std::string("xdotool ") + (down ? "mousedown" : "mouseup") + " 1"); }

void RealWindowTest::click(int sx, int sy) {
    pointerTo(sx, sy);
    leftButton(true);
    leftButton(false);
}

void RealWindowTest::menu(int titleX, int item) {
    pointerTo(titleX, 8);
    leftButton(true);
    // The button stays down from the title to the item; items are 16 apart from 25, so item 3 is
    // released at y 73.
    pointerTo(titleX, 20);
    pointerTo(titleX, 25 + 16 * item);
    leftButton(false);
}

bool RealWindowTest::settleAfter(const WindowShot& before) {
    std::vector<uint8_t> last;
    bool changed = false;
    return waitForShot([&](const WindowShot& s) {
        // Worked out before changed is updated, so the match needs two equal shots once a change
        // has been seen: with A before, the shots A, B, C, C end at the second C.
        const bool still = changed && s.grey == last;
        changed = changed || s.grey != before.grey;
        last = s.grey;
        return still;
    });
}

WindowShot RealWindowTest::now() {
    WindowShot shot;
    // The comma expression stores the shot and accepts it, so the first readable one ends the
    // wait; if none comes, shot stays empty.
    waitForShot([&](const WindowShot& s) { return shot = s, true; });
    return shot;
}

bool RealWindowTest::waitForShot(const std::function<bool(const WindowShot&)>& check, std::chrono::milliseconds limit) {
    const std::string path = dir + ".shot.png";
    return waitUntil(
        [&] {
            if (runCommand("DISPLAY=" + display + " import -window root '" + path + "' 2>/dev/null") != 0) return false;
            WindowShot s;
            s.grey = readGreyPng(path, &s.width, &s.height);
            s.left = left;
            s.top = top;
            s.scale = width >= 640 ? width / 640 : 1;
            return !s.grey.empty() && check(s);
        },
        limit);
}

int RealWindowTest::closeWindow() {
    x("/usr/bin/python3 '" VELK_SOURCE_DIR "/tests/support/close_window.py' " + window);
    const int status = waitForProcess(program, std::chrono::seconds(60));
    // A program still running keeps its pid, so TearDown can kill it.
    if (status != -1) program = -1;
    return status;
}

double RealWindowTest::programCpuSeconds() const {
    std::ifstream in("/proc/" + std::to_string(program) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (text.rfind(')') == std::string::npos) return 0;
    // The program name in parentheses may itself hold spaces or parentheses, so counting starts
    // after the last closing one; skipping it and a space makes the state, field 3, the first word
    // read.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; i++) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) stime = std::stol(f);
    }
    // Both are in clock ticks: 250 ticks at 100 a second give 2.5.
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
