// An image window fitted again to its image after the image changed size:
// the old frame's place repainted without it, the visible area held to the
// new size, the controls moved as a resize moves them, the window kept on
// the screen and drawn at the front.
#include "platform/platform.h"
#include "store/window_table.h"
#include "ui/controls.h"
#include "ui/dialog_item.h"
#include "windows/image_window.h"

namespace {

constexpr int32_t MIN_VIEW_WIDTH = 13 * 8 + 16;   // a 13-character title
constexpr int32_t MIN_VIEW_HEIGHT = 48;

int32_t smallest(int32_t a, int32_t b, int32_t c) { return a < b ? (a < c ? a : c) : (b < c ? b : c); }
int32_t atLeast(int32_t v, int32_t floor) { return v > floor ? v : floor; }

void refitBar(DialogItem* bar, int32_t extent, int32_t visible) {
    bar->param = scrollPositionCount(extent, visible);
    if (bar->state > bar->param) bar->state = bar->param;
}

// Pushed back left and up by what passes the screen's right and bottom edges.
void keepOnScreen(DialogItem* items) {
    const DialogItem& f = items[IMAGE_FRAME];
    const int32_t dx = f.right >= SCREEN_WIDTH ? f.right - (SCREEN_WIDTH - 1) : 0;
    const int32_t dy = f.bottom >= SCREEN_HEIGHT ? f.bottom - (SCREEN_HEIGHT - 1) : 0;
    if (dx != 0 || dy != 0) shiftItems(items, IMAGE_WINDOW_ITEMS, -dx, -dy);
}

}  // namespace

void refitImageWindow(int32_t slot, int transposed) {
    DialogItem* items = windowItems[slot];
    const ImageWindow& image = windowRecord[slot];
    const DialogItem frame = items[IMAGE_FRAME];
    windowStamp[slot] = -1;
    repaintArea(frame.left, frame.top, frame.right, frame.bottom);
    const int32_t oldWidth = items[IMAGE_VIEW_SIZE].left, oldHeight = items[IMAGE_VIEW_SIZE].top;
    int32_t width = smallest(oldWidth, image.pixelsPerLine, MAX_VIEW_WIDTH);
    int32_t height = smallest(oldHeight, image.lineCount, MAX_VIEW_HEIGHT);
    if (transposed) {
        // The view turns with the image, at least the smallest window, never
        // more than the image itself.
        width = smallest(atLeast(smallest(oldHeight, image.pixelsPerLine, MAX_VIEW_WIDTH), MIN_VIEW_WIDTH),
                         image.pixelsPerLine, MAX_VIEW_WIDTH);
        height = smallest(atLeast(smallest(oldWidth, image.lineCount, MAX_VIEW_HEIGHT), MIN_VIEW_HEIGHT),
                          image.lineCount, MAX_VIEW_HEIGHT);
    }
    stretchImageWindowItems(items, width - oldWidth, height - oldHeight);
    refitBar(&items[IMAGE_VERTICAL_BAR], image.lineCount, height);
    refitBar(&items[IMAGE_HORIZONTAL_BAR], image.pixelsPerLine, width);
    keepOnScreen(items);
    drawImageWindow(slot, 1);
}
