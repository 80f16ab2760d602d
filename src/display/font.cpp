// PENDING: the glyph tables.
#include "display/font.h"
#include "display/screen.h"
static uint8_t blank[CHAR_HEIGHT * CHAR_WIDTH];
int installFont() { for (auto& b : blank) b = 255; return 0; }
const uint8_t* fontCell(uint8_t) { return blank; }
// The baseline is the cell's last row, so baseline 225 covers rows 210 to 225. Bit 7 of the code
// selects inverted drawing.
void drawGlyph(int32_t x, int32_t baseline, uint8_t code) {
    const uint8_t* cell = fontCell(code);
    for (int r = 0; r < CHAR_HEIGHT; r++) {
        if (code & 128) putSpanInverted(x, baseline - 15 + r, CHAR_WIDTH, cell + r * CHAR_WIDTH);
        else putSpan(x, baseline - 15 + r, CHAR_WIDTH, cell + r * CHAR_WIDTH);
    }
}
int drawText(int32_t x, int32_t baseline, const char* text) {
    int n = 0;
    for (; text[n]; n++) drawGlyph(x + CHAR_WIDTH * n, baseline, static_cast<uint8_t>(text[n]));
    return n;
}
// Adding 128 sets bit 7, so 'A' (65) goes out as 193 and drawGlyph inverts it. Codes must be below
// 128, or the sum wraps back to a plain one.
int drawHighlightedText(int32_t x, int32_t baseline, const char* text) {
    int n = 0;
    for (; text[n]; n++) drawGlyph(x + CHAR_WIDTH * n, baseline, static_cast<uint8_t>(text[n] + 128));
    return n;
}
