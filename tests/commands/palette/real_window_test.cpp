// The palette window in the real program's window on a virtual X display:
// ROTATE cycles the colours on the program's millisecond clock, and with it
// off again the program idles. Skipped where no virtual display can be
// started.
#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "real_window.h"

namespace {

// A value of the colour bar, and the ROTATE box, of the window as it opens.
constexpr int BAR_X = 192 + 100, BAR_Y = 185;
constexpr int ROTATE_X = 359, ROTATE_Y = 300;

class PaletteWindowTest : public RealWindowTest {
protected:
    void showPalette() {
        pointerTo(390, 8);
        leftButton(true);
        pointerTo(390, 20);
        pointerTo(390, 25);
        leftButton(false);
    }
};

}  // namespace

TEST_F(PaletteWindowTest, RotationCyclesTheBarAndStopsWhenSwitchedOff) {
    ASSERT_TRUE(startProgram());
    showPalette();
    // The grey ramp: value 100 shows the grey of 100 through the 6-bit DAC.
    const int grey100 = (25 << 2) | (25 >> 4);
    ASSERT_TRUE(waitForShot([&](const WindowShot& s) { return s.at(BAR_X, BAR_Y) == grey100; }))
        << "the palette window did not open; see " << dir << ".shot.png";

    click(ROTATE_X, ROTATE_Y);
    pointerTo(600, 450);
    std::set<int> seen;
    EXPECT_TRUE(waitForShot([&](const WindowShot& s) {
        seen.insert(s.at(BAR_X, BAR_Y));
        return seen.size() >= 3;
    })) << "the bar does not cycle; see " << dir << ".shot.png";

    click(ROTATE_X, ROTATE_Y);
    pointerTo(600, 450);
    // Off: a second apart, the bar shows the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int first = -1, second = -2;
    waitForShot([&](const WindowShot& s) { return first = s.at(BAR_X, BAR_Y), true; });
    std::this_thread::sleep_for(std::chrono::seconds(1));
    waitForShot([&](const WindowShot& s) { return second = s.at(BAR_X, BAR_Y), true; });
    EXPECT_EQ(first, second) << "still cycling after ROTATE was clicked again";
    const double before = programCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_LT(programCpuSeconds() - before, 0.2) << "CPU seconds in 2 s with the palette window current, rotation off";
    EXPECT_EQ(closeWindow(), 0);
}
