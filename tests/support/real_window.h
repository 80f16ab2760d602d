// The real program in a real window, on a virtual X display of its own:
// driven through xdotool, seen through screenshots of the display. Every
// wait polls for what it waits on, with a generous deadline, so a slow
// machine only makes a test slower.
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

bool pathExists(const std::string& path);
// Calls check until it holds, pausing briefly between calls; false when
// the time ran out first.
bool waitUntil(const std::function<bool()>& check, std::chrono::milliseconds limit);

// The program's 640 x 480 screen as a screenshot of the display shows it.
struct WindowShot {
    std::vector<uint8_t> grey;            // the whole display, one byte a pixel
    int width = 0, height = 0;            // of the display
    int left = 0, top = 0, scale = 1;     // where the program's screen lies on it
    // The grey of the program's pixel (x, y); -1 off the display.
    int at(int x, int y) const;
    // Whether text is drawn from x on baseline, inverted (selected) or not.
    // Each cell's top and bottom rows are left out, as frames run along
    // them, and so is its spacing column on the right, where a field's
    // caret stands and its selection ends.
    bool showsText(int x, int baseline, const std::string& text, bool inverted) const;
};

class RealWindowTest : public testing::Test {
protected:
    // Skips where Xvfb, xdotool, ImageMagick, Python or the built velk are
    // missing, or where no virtual display can be started.
    void SetUp() override;
    void TearDown() override;

    // Starts velk with the arguments on the display (in cwd, HOME there too,
    // when cwd is given) and waits for its window and for the desktop in it;
    // false, with the failure recorded, when either does not come.
    bool startProgram(const std::string& cwd = "", const std::vector<std::string>& arguments = {});
    // An X command run against the display; its standard output.
    std::string x(const std::string& command);
    // The pointer to (sx, sy) of the program's screen; the left button.
    void pointerTo(int sx, int sy);
    void leftButton(bool down);
    void click(int sx, int sy);
    // Screenshots until check holds for one; false when none did in time.
    // The last one stays beside the test's directory, as dir + ".shot.png".
    bool waitForShot(const std::function<bool(const WindowShot&)>& check, std::chrono::milliseconds limit = std::chrono::seconds(30));
    // FILE, EDIT, ... by the title's x: item k chosen by a drag down the menu.
    void menu(int titleX, int item);
    // Waits for the screen to change from before and then to hold still: a
    // dialog drawn after a menu choice, however slow the machine.
    bool settleAfter(const WindowShot& before);
    // A screenshot as it is now.
    WindowShot now();
    // Asks the window to close, as a window manager's close box does, and
    // waits for the program; its exit status, -1 when it had not ended.
    int closeWindow();
    // The program's CPU time so far, in seconds.
    double programCpuSeconds() const;

    std::string dir, display, window;
    pid_t server = -1, program = -1;
    int left = 0, top = 0, width = 0, height = 0;   // the window on the display
};
