// Image-window layout, the frame with its title and icons, and closing.
#include "windows/image_window.h"

#include <cstdlib>
#include <cstring>

#include "store/window_table.h"
#include "display/font.h"
#include "display/screen.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "windows/image_display.h"
#include "input/mouse.h"
#include "ui/dialog_item.h"

namespace {

// The seven controls: offsets from the window's corner, then width and
// height; the layout adds the visible size where the table in the header says.
constexpr DialogItem WINDOW_TEMPLATE[IMAGE_WINDOW_ITEMS] = {
    {ITEM_RADIO, 0, 0, 15, 15, 0, 0, "", 0.0, 0},         // close box (a check box)
    {ITEM_AREA, 15, 0, -14, 15, -1, -1, "", 0.0, 0},      // title bar
    {ITEM_AREA, 1, 0, 15, 15, -1, -1, "", 0.0, 0},        // full-screen box
    {ITEM_VSCROLL, 1, 15, 15, 1, 1, 0, "", 0.0, 0},       // vertical scroll bar
    {ITEM_AREA, 1, 16, 15, 15, -1, -1, "", 0.0, 0},       // size box
    {ITEM_HSCROLL, 0, 16, 1, 15, 1, 0, "", 0.0, 0},       // horizontal scroll bar
    {ITEM_AREA, 0, 0, 16, 31, -1, -1, "", 0.0, 0},        // the whole window
};

// The title centred over the bar, with four stripes on each side of it.
// Glyphs that would fall off the screen are left out: on a window narrower
// than its title pushed against an edge they would wrap onto the far side.
void drawTitle(const DialogItem& bar, const char* title) {
    int32_t length = static_cast<int32_t>(std::strlen(title));
    int32_t tx = bar.left + (bar.right - bar.left + 1 - CHAR_WIDTH * length) / 2;
    for (int32_t i = 0; i < length; i++) {
        int32_t x = tx + CHAR_WIDTH * i;
        if (x >= 0 && x + CHAR_WIDTH <= SCREEN_WIDTH) drawGlyph(x, bar.bottom, static_cast<uint8_t>(title[i]));
    }
    int32_t m = bar.right - (tx - bar.left);
    for (int32_t row = 3; row <= 12; row += 3) {
        int32_t y = bar.top + row;
        for (int32_t x = bar.left + 2; x < tx - 2; x++) putPixel(x, y, 0);
        for (int32_t x = bar.right - 2; x > m + 2; x--) putPixel(x, y, 0);
    }
}

// A square broken in the middle of each side, crossed by both diagonals.
void drawFullScreenIcon(const DialogItem& box) {
    for (int32_t k = 3; k <= 12; k++) {
        putPixel(box.left + k, box.top + k, 0);
        putPixel(box.left + k, box.bottom - k, 0);
        if (k == 7 || k == 8) continue;
        putPixel(box.left + k, box.top + 3, 0);
        putPixel(box.left + k, box.bottom - 3, 0);
        putPixel(box.left + 3, box.top + k, 0);
        putPixel(box.right - 3, box.top + k, 0);
    }
}

// A dotted large square with a solid small one in its top-left corner.
void drawSizeIcon(const DialogItem& box) {
    for (int32_t k = 3; k <= 11; k += 2) {
        putPixel(box.left + k, box.top + 3, 0);
        putPixel(box.left + k, box.top + 12, 0);
        putPixel(box.left + 3, box.top + k, 0);
        putPixel(box.left + 12, box.top + k, 0);
    }
    for (int32_t k = 3; k <= 7; k++) {
        putPixel(box.left + k, box.top + 3, 0);
        putPixel(box.left + k, box.top + 7, 0);
        putPixel(box.left + 3, box.top + k, 0);
        putPixel(box.left + 7, box.top + k, 0);
    }
}

}  // namespace

int16_t scrollPositionCount(int32_t extent, int32_t visible) {
    int32_t n = extent - visible + 1;
    if (n > INT16_MAX) n = INT16_MAX;
    if (n < 1) n = 1;
    return static_cast<int16_t>(n);
}

int layoutImageWindow(int32_t slot) {
    auto* items = static_cast<DialogItem*>(std::calloc(IMAGE_WINDOW_RECORDS, sizeof(DialogItem)));
    if (items == nullptr) return 1;
    std::free(windowItems[slot]);
    windowItems[slot] = items;
    windowItemCount[slot] = IMAGE_WINDOW_ITEMS;
    const ImageWindow& image = windowRecord[slot];
    int32_t w = image.pixelsPerLine < MAX_VIEW_WIDTH ? image.pixelsPerLine : MAX_VIEW_WIDTH;
    int32_t h = image.lineCount < MAX_VIEW_HEIGHT ? image.lineCount : MAX_VIEW_HEIGHT;
    int32_t ox = (MAX_VIEW_WIDTH - w) / 2;
    int32_t oy = (MAX_VIEW_HEIGHT - h) / 2 + 16;
    placeItems(WINDOW_TEMPLATE, items, ox, oy, IMAGE_WINDOW_ITEMS);
    stretchImageWindowItems(items, w, h);
    items[IMAGE_VERTICAL_BAR].param = scrollPositionCount(image.lineCount, h);
    items[IMAGE_HORIZONTAL_BAR].param = scrollPositionCount(image.pixelsPerLine, w);
    items[IMAGE_VIEW_SIZE].kind = ITEM_INACTIVE;
    return 0;
}

void drawWindowFrame(const DialogItem& f, const DialogItem& titleBar, const char* title) {
    const int shown = beginDrawing();
    drawPanel(f.left, f.top, f.right, f.bottom);
    // Only the outer pixel of the panel's double border stays black.
    fillRectangle(f.left + 1, f.top + 1, f.left + 1, f.bottom - 1, 255);
    fillRectangle(f.right - 1, f.top + 1, f.right - 1, f.bottom - 1, 255);
    fillRectangle(f.left + 1, f.top + 1, f.right - 1, f.top + 1, 255);
    fillRectangle(f.left + 1, f.bottom - 1, f.right - 1, f.bottom - 1, 255);
    drawTitle(titleBar, title);
    endDrawing(shown);
}

void drawImageWindow(int32_t slot, int bringToFront) {
    DialogItem* items = windowItems[slot];
    // One cursor bracket for the whole window, so a repaint of many windows
    // does not show the cursor between them.
    int shown = beginDrawing();
    drawWindowFrame(items[IMAGE_FRAME], items[IMAGE_TITLE_BAR], windowRecord[slot].title);
    drawFullScreenIcon(items[IMAGE_FULL_SCREEN_BOX]);
    drawSizeIcon(items[IMAGE_SIZE_BOX]);
    for (int32_t i = IMAGE_CLOSE_BOX; i <= IMAGE_HORIZONTAL_BAR; i++) drawItem(&items[i]);
    showWindowImage(slot);
    endDrawing(shown);
    if (bringToFront) {
        bringSlotToFront(slot);
        windowKind[slot] = KIND_IMAGE;
    }
}

void closeWindow(int32_t slot) {
    int32_t count = windowItemCount[slot];
    const DialogItem* items = windowItems[slot];
    if (items == nullptr || count <= 0) {
        closeWindowSlot(slot);
        chooseCurrentWindow();
        return;
    }
    DialogItem f = items[count - 1];
    closeWindowSlot(slot);
    repaintArea(f.left, f.top, f.right, f.bottom);
    chooseCurrentWindow();
}

void stretchImageWindowItems(DialogItem* items, int32_t dr, int32_t db) {
    items[IMAGE_TITLE_BAR].right += dr;
    for (int32_t i : {IMAGE_FULL_SCREEN_BOX, IMAGE_VERTICAL_BAR, IMAGE_SIZE_BOX}) {
        items[i].left += dr;
        items[i].right += dr;
    }
    items[IMAGE_VERTICAL_BAR].bottom += db;
    items[IMAGE_SIZE_BOX].top += db;
    items[IMAGE_SIZE_BOX].bottom += db;
    items[IMAGE_HORIZONTAL_BAR].top += db;
    items[IMAGE_HORIZONTAL_BAR].bottom += db;
    items[IMAGE_HORIZONTAL_BAR].right += dr;
    items[IMAGE_FRAME].right += dr;
    items[IMAGE_FRAME].bottom += db;
    items[IMAGE_VIEW_SIZE].left += dr;
    items[IMAGE_VIEW_SIZE].top += db;
}
