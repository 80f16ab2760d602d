// What the plot commands share: their new window, and the read-out of the
// pointer's position in the menu bar.
#include <cstdio>

#include "commands/analysis/analysis_commands.h"
#include "commands/command_support.h"
#include "dialogs/message.h"
#include "display/font.h"
#include "display/screen.h"
#include "kernels/plot_image.h"
#include "platform/platform.h"
#include "store/window_table.h"

namespace {
constexpr int32_t READOUT_BASELINE = 15, READOUT_LABEL_X = 10, READOUT_X = 30, READOUT_Y = 128;
constexpr int32_t MENU_BAR_BOTTOM = 15;
}  // namespace

int openPlotImage(int32_t width, int32_t lines, const char* title, int32_t* slot) {
    if (takeImageSlot(slot) != 0) return 1;
    if (makePlotImage(&windowRecord[*slot], width, lines, title) != 0) {
        reportOutOfMemory();
        // The slot was already taken, so it is given back before returning. The message is needed
        // only on this path, since takeImageSlot reports its own failure.
        closeWindowSlot(*slot);
        return 1;
    }
    return 0;
}

void beginReadout(const char* label) {
    hideCursor();
    fillRectangle(0, 0, SCREEN_WIDTH - 1, MENU_BAR_BOTTOM, 255);
    drawText(READOUT_LABEL_X, READOUT_BASELINE, label);
    showCursor();
}

// Numbers are padded to three characters: 7 becomes two blanks and a 7, its digit in the place of
// the last digit of 120. The longest int32_t takes 11 characters and the NUL, which fits the
// buffer.
void showReadoutPosition(int32_t x, int32_t y) {
    char text[16];
    std::snprintf(text, sizeof text, "%3ld", static_cast<long>(x));
    drawText(READOUT_X, READOUT_BASELINE, text);
    std::snprintf(text, sizeof text, "%3ld", static_cast<long>(y));
    drawText(READOUT_Y, READOUT_BASELINE, text);
}

MouseState readoutUntilLeftPress() {
    MouseState m = readMouse();
    // If the left button alone is already down on entry, no position is drawn and the first
    // reading is returned.
    while (!onlyLeftDown(m)) {
        hideCursor();
        showReadoutPosition(m.x, m.y);
        showCursor();
        m = waitForMouse(ONLY_LEFT_HELD, 1, &m);
    }
    return m;
}
