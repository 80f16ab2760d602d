// Writing pixels, glyphs and text into band 0 of an image, for the plots
// and labels of the analysis commands.
#include "display/font.h"
#include "store/store.h"
#include "windows/image_display.h"

namespace {

// Samples outside band 0 are not written: they belong to other bands or to
// the next window's block.
int insideImage(const ImageWindow& image, int32_t x, int32_t y) {
    return image.pixelStart != 0 && x >= 0 && y >= 0 && x < image.pixelsPerLine && y < image.lineCount;
}

}  // namespace

void setImagePixel(int32_t slot, int32_t x, int32_t y, uint8_t value) {
    const ImageWindow& image = windowRecord[slot];
    if (!insideImage(image, x, y)) return;
    writeStoreByte(image.pixelStart + y * image.pixelsPerLine + x, value);
}

void drawImageGlyph(int32_t slot, int32_t x, int32_t baseline, uint8_t code) {
    if (code >= 128) return;
    const ImageWindow& image = windowRecord[slot];
    const uint8_t* cell = fontCell(code);
    for (int32_t r = 0; r < CHAR_HEIGHT; r++) {
        int32_t y = baseline - (CHAR_HEIGHT - 1) + r;
        for (int32_t c = 0; c < CHAR_WIDTH; c++) {
            if (insideImage(image, x + c, y))
                writeStoreByte(image.pixelStart + y * image.pixelsPerLine + x + c, cell[r * CHAR_WIDTH + c]);
        }
    }
}

int drawImageText(int32_t slot, int32_t x, int32_t baseline, const char* text) {
    int n = 0;
    for (; text[n] != '\0'; n++) drawImageGlyph(slot, x + CHAR_WIDTH * n, baseline, static_cast<uint8_t>(text[n]));
    return n;
}
