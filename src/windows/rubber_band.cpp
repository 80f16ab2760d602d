// The dashed rectangle of drags and selections, with the pixels under its
// edges kept in the four line buffers: top row, bottom row, left column,
// right column.
#include "store/shared_buffers.h"
#include "platform/clamp.h"
#include "display/screen.h"
#include "platform/platform.h"
#include "windows/image_window.h"

namespace {

struct Band {
    int32_t left, top, right, bottom;
};

// Corners in order and on the screen, so every edge fits its buffer; draw
// and erase normalise the same rectangle the same way.
Band normalise(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (left > right) {
        int32_t t = left;
        left = right;
        right = t;
    }
    if (top > bottom) {
        int32_t t = top;
        top = bottom;
        bottom = t;
    }
    return Band{clampTo(left, 0, SCREEN_WIDTH - 1), clampTo(top, 0, SCREEN_HEIGHT - 1),
                clampTo(right, 0, SCREEN_WIDTH - 1), clampTo(bottom, 0, SCREEN_HEIGHT - 1)};
}

// Two pixels black, two white, from the start of the edge.
uint8_t dash(int32_t i) { return ((i / 2) & 1) ? 255 : 0; }

void saveAndDashRow(int32_t y, const Band& b, uint8_t* saved) {
    uint8_t* p = pixelAddress(b.left, y);
    for (int32_t i = 0; i <= b.right - b.left; i++) {
        saved[i] = p[i];
        p[i] = dash(i);
    }
}

}  // namespace

void drawRubberBand(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Band b = normalise(left, top, right, bottom);
    saveAndDashRow(b.top, b, lineBuffers[0]);
    saveAndDashRow(b.bottom, b, lineBuffers[1]);
    for (int32_t y = b.top, i = 0; y <= b.bottom; y++, i++) {
        lineBuffers[2][i] = getPixel(b.left, y);
        putPixel(b.left, y, dash(i));
        lineBuffers[3][i] = getPixel(b.right, y);
        putPixel(b.right, y, dash(i));
    }
}

void eraseRubberBand(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The reverse order of drawing, so the corners get their first saved values.
    Band b = normalise(left, top, right, bottom);
    for (int32_t y = b.bottom, i = b.bottom - b.top; y >= b.top; y--, i--) {
        putPixel(b.right, y, lineBuffers[3][i]);
        putPixel(b.left, y, lineBuffers[2][i]);
    }
    int32_t width = b.right - b.left + 1;
    putSpan(b.left, b.bottom, width, lineBuffers[1]);
    putSpan(b.left, b.top, width, lineBuffers[0]);
}
