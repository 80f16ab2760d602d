// ANALYSIS -> Point Values and Profile: the screen measured under the
// pointer, and along a line dragged out from a press.
#include <cstdio>

#include "commands/analysis/analysis_commands.h"
#include "commands/command_support.h"
#include "display/font.h"
#include "display/screen.h"
#include "kernels/profile.h"
#include "store/window_table.h"
#include "ui/menu.h"
#include "windows/image_display.h"

namespace {

constexpr int32_t VALUE_X = 258, READOUT_BASELINE = 15;

struct ValueLabel {
    int32_t baseline;
    const char* text;
};
constexpr ValueLabel VALUE_LABELS[] = {{283, "  0"}, {156, "128"}, {29, "255"}};

// Draws the line in dashes of two pixels, 255 then 0, from the anchor, after
// recording the screen value under each point.
void traceLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ProfileLine* line) {
    traceLinePoints(x0, y0, x1, y1, line);
    uint8_t colour = 255;
    for (int32_t i = 0, phase = 0; i < line->count; i++) {
        line->value[i] = getPixel(line->x[i], line->y[i]);
        putPixel(line->x[i], line->y[i], colour);
        if (++phase == 2) {
            phase = 0;
            colour = static_cast<uint8_t>(255 - colour);
        }
    }
}

void restoreLine(const ProfileLine* line) {
    for (int32_t i = 0; i < line->count; i++) putPixel(line->x[i], line->y[i], line->value[i]);
}

// Follows the pointer with the line from the anchor until every button is up.
void dragLine(MouseState m, ProfileLine* line) {
    const int32_t x0 = m.x, y0 = m.y;
    hideCursor();
    traceLine(x0, y0, x0, y0, line);
    showCursor();
    for (;;) {
        m = waitForMouse(ANY_HELD, 0, &m);
        if (!anyButtonDown(m)) break;
        hideCursor();
        restoreLine(line);
        traceLine(x0, y0, m.x, m.y, line);
        showReadoutPosition(m.x, m.y);
        showCursor();
    }
    hideCursor();
    restoreLine(line);
    showCursor();
    drawMenuBar();
}

}  // namespace

int pointValuesCommand() {
    beginReadout("X:          Y:          VALUE:");
    MouseState m = readMouse();
    while (!onlyLeftDown(m)) {
        hideCursor();
        showReadoutPosition(m.x, m.y);
        char text[8];
        std::snprintf(text, sizeof text, "%3d", getPixel(m.x, m.y));
        drawText(VALUE_X, READOUT_BASELINE, text);
        showCursor();
        m = waitForMouse(ONLY_LEFT_HELD, 1, &m);
    }
    drawMenuBar();
    return 0;
}

int profileCommand() {
    beginReadout("X:          Y:");
    static ProfileLine line;   // 9 KB: kept off the stack
    dragLine(readoutUntilLeftPress(), &line);
    int32_t slot = 0;
    if (openPlotImage(profileWidth(line.count), PROFILE_LINES, "profile", &slot) != 0) return 1;
    hideCursor();
    drawProfile(&line, &windowRecord[slot]);
    for (const ValueLabel& l : VALUE_LABELS) drawImageText(slot, 5, l.baseline, l.text);
    showCursor();
    return showNewImageWindow(slot);
}

