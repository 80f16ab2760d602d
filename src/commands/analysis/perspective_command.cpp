// ANALYSIS -> Perspective Plot: a rectangle of at most 51 x 51 screen pixels
// dragged out from a press, plotted as a surface in a new window.
#include "commands/analysis/analysis_commands.h"
#include "commands/command_support.h"
#include "display/screen.h"
#include "kernels/perspective.h"
#include "store/window_table.h"
#include "ui/menu.h"
#include "windows/image_window.h"

namespace {

struct Corner {
    int32_t x, y;
    bool operator==(const Corner&) const = default;
};

// Follows the pointer with the rubber band from the anchor, the corner kept
// within reach, until every button is up; the last corner.
Corner dragSelection(MouseState m) {
    const Corner anchor{m.x, m.y};
    Corner corner = anchor;
    hideCursor();
    drawRubberBand(anchor.x, anchor.y, corner.x, corner.y);
    showCursor();
    for (;;) {
        m = waitForMouse(ANY_HELD, 0, &m);
        if (!anyButtonDown(m)) break;
        const Corner next{clampToReach(anchor.x, m.x), clampToReach(anchor.y, m.y)};
        if (next == corner) continue;
        hideCursor();
        eraseRubberBand(anchor.x, anchor.y, corner.x, corner.y);
        corner = next;
        drawRubberBand(anchor.x, anchor.y, corner.x, corner.y);
        showReadoutPosition(corner.x, corner.y);
        showCursor();
    }
    hideCursor();
    eraseRubberBand(anchor.x, anchor.y, corner.x, corner.y);
    showCursor();
    drawMenuBar();
    return corner;
}

// The screen values inside the rectangle, bottom line first.
void sampleScreen(int32_t left, int32_t top, int32_t right, int32_t bottom, PerspectiveSamples* samples) {
    samples->width = right - left + 1;
    samples->height = bottom - top + 1;
    hideCursor();
    for (int32_t r = 0; r < samples->height; r++)
        for (int32_t c = 0; c < samples->width; c++) samples->value[r][c] = getPixel(left + c, bottom - r);
    showCursor();
}

}  // namespace

int perspectivePlotCommand() {
    beginReadout("X:          Y:");
    const MouseState press = readoutUntilLeftPress();
    const Corner corner = dragSelection(press);
    const int32_t x0 = press.x, y0 = press.y, x1 = corner.x, y1 = corner.y;
    static PerspectiveSamples samples;
    sampleScreen(x0 < x1 ? x0 : x1, y0 < y1 ? y0 : y1, x0 < x1 ? x1 : x0, y0 < y1 ? y1 : y0, &samples);
    int32_t slot = 0;
    if (openPlotImage(PERSPECTIVE_WIDTH, PERSPECTIVE_LINES, "perspective plot", &slot) != 0) return 1;
    hideCursor();
    const int failed = plotSurface(&samples, &windowRecord[slot]);
    showCursor();
    if (failed) {   // a selection the reach above never gives
        closeWindowSlot(slot);
        return 1;
    }
    return showNewImageWindow(slot);
}
