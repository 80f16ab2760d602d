// The desktop pattern and the repaint of a screen area from the window stack.
#include <array>

#include "store/window_table.h"
#include "platform/clamp.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "platform/platform.h"
#include "ui/window_owners.h"
#include "windows/image_window.h"

namespace {

// Black on even x + y, white on odd, starting at an even column.
constexpr std::array<uint8_t, SCREEN_WIDTH> DESKTOP_ROW = [] {
    std::array<uint8_t, SCREEN_WIDTH> row{};
    for (int i = 0; i < SCREEN_WIDTH; i++) row[i] = (i & 1) ? 255 : 0;
    return row;
}();

// The next slot to paint after (lastStamp, lastSlot): the smallest stamp, then
// the lowest slot; -1 when every window has been painted.
int32_t nextToPaint(int32_t lastStamp, int32_t lastSlot) {
    int32_t best = -1;
    for (int32_t s = 0; s < MAX_WINDOWS; s++) {
        int32_t stamp = windowStamp[s];
        if (stamp < 0) continue;
        if (stamp < lastStamp || (stamp == lastStamp && s <= lastSlot)) continue;
        if (best == -1 || stamp < windowStamp[best]) best = s;
    }
    return best;
}

}  // namespace

void paintDesktop(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    // Panels near the screen's edge may reach past it; the pattern stops there.
    left = clampTo(left, 0, SCREEN_WIDTH - 1);
    right = clampTo(right, 0, SCREEN_WIDTH - 1);
    top = clampTo(top, 0, SCREEN_HEIGHT - 1);
    bottom = clampTo(bottom, 0, SCREEN_HEIGHT - 1);
    int32_t width = right - left + 1;
    if (width <= 0) return;
    for (int32_t y = top; y <= bottom; y++) {
        if (((left + y) & 1) == 0) {
            putSpan(left, y, width, DESKTOP_ROW.data());
        } else {
            putPixel(left, y, 255);
            if (width > 1) putSpan(left + 1, y, width - 1, DESKTOP_ROW.data());
        }
    }
}

void repaintArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    hideCursor();
    paintDesktop(left, right, top, bottom);
    // Back to front and whole: the frontmost window ends on top, and its
    // colour table is the one left in the DAC.
    int32_t lastStamp = -1, lastSlot = -1;
    for (int32_t s = nextToPaint(lastStamp, lastSlot); s != -1; s = nextToPaint(lastStamp, lastSlot)) {
        lastStamp = windowStamp[s];
        lastSlot = s;
        redrawWindow(s);
    }
    showCursor();
}
