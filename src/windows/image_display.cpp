// Band 0 of an image straight from the store into the framebuffer, in its
// window and full screen. Pixel values go to the screen untranslated; the
// image's colour table is loaded into the DAC first.
#include "windows/image_display.h"

#include <cstring>

#include "display/palette.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "platform/platform.h"
#include "store/store.h"
#include "ui/menu.h"
#include "windows/image_window.h"
#include "ui/dialog_item.h"

namespace {

void loadImageColours(const ImageWindow* window) {
    if (window->colourKind == COLOURS_OWN) loadColourTable(window->colours);
    else loadStandardPalette(static_cast<ColourKind>(window->colourKind));
}

// Cuts [start, start + length) to [0, limit), moving the paired coordinate
// on the other side of the copy along with it.
void clipSpan(int32_t* paired, int32_t* start, int32_t* length, int32_t limit) {
    if (*start < 0) {
        *paired -= *start;
        *length += *start;
        *start = 0;
    }
    if (*start + *length > limit) *length = limit - *start;
}

}  // namespace

void showImageArea(const ImageWindow* window, int32_t sx, int32_t sy, int32_t n, int32_t m,
                   int32_t x, int32_t y) {
    loadImageColours(window);
    if (window->pixelStart == 0) return;
    // The window geometry keeps the rectangle inside the image and the
    // screen; the clip only guards the copy against a caller that does not.
    clipSpan(&x, &sx, &n, window->pixelsPerLine);
    clipSpan(&sx, &x, &n, SCREEN_WIDTH);
    clipSpan(&y, &sy, &m, window->lineCount);
    clipSpan(&sy, &y, &m, SCREEN_HEIGHT);
    if (n <= 0 || m <= 0) return;
    const uint8_t* source = storeBytes(window->pixelStart + sy * window->pixelsPerLine + sx);
    for (int32_t r = 0; r < m; r++) {
        std::memcpy(pixelAddress(x, y + r), source, static_cast<size_t>(n));
        source += window->pixelsPerLine;
    }
}

void showWindowImage(int32_t slot) {
    const DialogItem* items = windowItems[slot];
    showImageArea(&windowRecord[slot], items[IMAGE_HORIZONTAL_BAR].state - 1,
                  items[IMAGE_VERTICAL_BAR].state - 1, items[IMAGE_VIEW_SIZE].left,
                  items[IMAGE_VIEW_SIZE].top, items[IMAGE_CLOSE_BOX].left + 1,
                  items[IMAGE_CLOSE_BOX].top + 16);
}

void redrawWindowImage(int32_t slot) {
    hideCursor();
    showWindowImage(slot);
    showCursor();
}

// The cursor is hidden here too: a cross-hair over the image next to the
// scroll bar would otherwise be painted over and later put back stale.
void redrawAfterScroll(int32_t slot) { redrawWindowImage(slot); }

void showFullScreen(int32_t slot) {
    const ImageWindow* window = &windowRecord[slot];
    hideCursor();
    fillScreen(0);
    waitForButtons(ANY_HELD, 0);
    int32_t width = window->pixelsPerLine < SCREEN_WIDTH ? window->pixelsPerLine : SCREEN_WIDTH;
    int32_t height = window->lineCount < SCREEN_HEIGHT ? window->lineCount : SCREEN_HEIGHT;
    showImageArea(window, 0, 0, width, height, (SCREEN_WIDTH - width) / 2, (SCREEN_HEIGHT - height) / 2);
    waitForButtons(ONLY_LEFT_HELD, 1);
    showCursor();
    drawMenuBar();
    repaintArea(0, 16, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
}
