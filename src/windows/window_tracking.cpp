// Moving a window by its title bar and resizing an image window by its size
// box: a rubber band follows the pointer while the left button is held, then
// the old place is repainted without the window and the window is drawn anew.
#include "store/window_table.h"
#include "platform/clamp.h"
#include "input/mouse.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "ui/window_owners.h"
#include "windows/image_window.h"
#include "ui/dialog_item.h"

namespace {

struct Rect {
    int32_t left, top, right, bottom;
};

constexpr int32_t MENU_BAR_ROWS = 16;
// A visible width that holds a 13-character title, and a visible height of 49.
constexpr int32_t MIN_FRAME_WIDTH = 13 * 8 + 32;
constexpr int32_t MIN_FRAME_HEIGHT = 80;

int strictlyInside(const DialogItem& item, int32_t x, int32_t y) {
    return item.left < x && x < item.right && item.top < y && y < item.bottom;
}

Rect frameOf(int32_t slot) {
    const DialogItem& f = windowItems[slot][windowItemCount[slot] - 1];
    return Rect{f.left, f.top, f.right, f.bottom};
}

void band(const Rect& r, int draw) {
    hideCursor();
    if (draw) drawRubberBand(r.left, r.top, r.right, r.bottom);
    else eraseRubberBand(r.left, r.top, r.right, r.bottom);
    showCursor();
}

void moveBand(const Rect& from, const Rect& to) {
    hideCursor();
    eraseRubberBand(from.left, from.top, from.right, from.bottom);
    drawRubberBand(to.left, to.top, to.right, to.bottom);
    showCursor();
}

// The frame moved with the pointer, pushed back inside the screen and below
// the menu bar.
Rect dragTarget(const Rect& f, int32_t x, int32_t y, int32_t dx, int32_t dy) {
    Rect r{x + dx, y + dy, 0, 0};
    r.right = r.left + (f.right - f.left);
    r.bottom = r.top + (f.bottom - f.top);
    if (r.left < 0) {
        r.right -= r.left;
        r.left = 0;
    }
    if (r.right >= SCREEN_WIDTH) {
        r.left -= r.right - (SCREEN_WIDTH - 1);
        r.right = SCREEN_WIDTH - 1;
    }
    if (r.top < MENU_BAR_ROWS) {
        r.bottom += MENU_BAR_ROWS - r.top;
        r.top = MENU_BAR_ROWS;
    }
    if (r.bottom >= SCREEN_HEIGHT) {
        r.top -= r.bottom - (SCREEN_HEIGHT - 1);
        r.bottom = SCREEN_HEIGHT - 1;
    }
    return r;
}

// The frame with its bottom-right corner at the pointer plus the offsets,
// no smaller than the minimum and no larger than the image or the screen.
Rect resizeTarget(const Rect& f, const ImageWindow& image, int32_t x, int32_t y, int32_t dr, int32_t db) {
    int32_t maxRight = f.left + image.pixelsPerLine + 16;
    if (maxRight > SCREEN_WIDTH - 1) maxRight = SCREEN_WIDTH - 1;
    int32_t maxBottom = f.top + image.lineCount + 31;
    if (maxBottom > SCREEN_HEIGHT - 1) maxBottom = SCREEN_HEIGHT - 1;
    return Rect{f.left, f.top, clampTo(x + dr, f.left + MIN_FRAME_WIDTH, maxRight),
                clampTo(y + db, f.top + MIN_FRAME_HEIGHT, maxBottom)};
}

void refitScrollBar(DialogItem* bar, int32_t extent, int32_t visible) {
    bar->param = scrollPositionCount(extent, visible);
    if (bar->state > bar->param) bar->state = bar->param;
}

// Follows the pointer with the band from frame f until the left button is
// up, moving (resizing) by the grab offset (ox, oy); the screen under the
// window is then repainted without it. The band's last rectangle.
Rect trackBand(int32_t slot, Rect f, MouseState m, int resizing, int32_t ox, int32_t oy) {
    const ImageWindow& image = windowRecord[slot];
    Rect r = resizing ? f : dragTarget(f, m.x, m.y, ox, oy);
    band(r, 1);
    for (m = nextPointerMove(m, ONLY_LEFT_HELD); onlyLeftDown(m); m = nextPointerMove(m, ONLY_LEFT_HELD)) {
        Rect next = resizing ? resizeTarget(f, image, m.x, m.y, ox, oy) : dragTarget(f, m.x, m.y, ox, oy);
        moveBand(r, next);
        r = next;
    }
    band(r, 0);
    windowStamp[slot] = -1;
    repaintArea(f.left, f.top, f.right, f.bottom);
    return r;
}

}  // namespace

int dragWindow(int32_t slot) {
    if (windowItems[slot] == nullptr || windowItemCount[slot] < 2) return 1;
    MouseState m = readMouse();
    if (!onlyLeftDown(m) || !strictlyInside(windowItems[slot][1], m.x, m.y)) return 1;
    Rect f = frameOf(slot);
    Rect r = trackBand(slot, f, m, 0, f.left - m.x, f.top - m.y);
    shiftItems(windowItems[slot], windowItemCount[slot], r.left - f.left, r.top - f.top);
    int32_t activeField = -1;
    activateWindow(slot, &activeField);
    return 0;
}

int resizeImageWindow(int32_t slot) {
    DialogItem* items = windowItems[slot];
    if (items == nullptr) return 1;
    MouseState m = readMouse();
    if (!onlyLeftDown(m) || !strictlyInside(items[IMAGE_SIZE_BOX], m.x, m.y)) return 1;
    const ImageWindow& image = windowRecord[slot];
    Rect f = frameOf(slot);
    Rect r = trackBand(slot, f, m, 1, f.right - m.x, f.bottom - m.y);
    stretchImageWindowItems(items, r.right - f.right, r.bottom - f.bottom);
    refitScrollBar(&items[IMAGE_VERTICAL_BAR], image.lineCount, items[IMAGE_VIEW_SIZE].top);
    refitScrollBar(&items[IMAGE_HORIZONTAL_BAR], image.pixelsPerLine, items[IMAGE_VIEW_SIZE].left);
    drawImageWindow(slot, 1);
    return 0;
}
