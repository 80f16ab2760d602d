// The built-in 8 x 16 font and the text primitives. Text is placed by the x
// of its first character and its baseline (the cell's bottom row).
#pragma once
#include <climits>
#include <cstdint>

// <climits> may define CHAR_WIDTH as the bit width of char (also 8); here it
// is the glyph width, and the header is included first so it stays ours.
#undef CHAR_WIDTH
constexpr int CHAR_WIDTH = 8;
constexpr int CHAR_HEIGHT = 16;

// Makes the glyph table current; 1 on failure.
int installFont();
// The 16 rows of 8 bytes (0 ink, 255 paper) of cell code & 127.
const uint8_t* fontCell(uint8_t code);

void drawGlyph(int32_t x, int32_t baseline, uint8_t code);
int drawText(int32_t x, int32_t baseline, const char* text);
int drawHighlightedText(int32_t x, int32_t baseline, const char* text);
