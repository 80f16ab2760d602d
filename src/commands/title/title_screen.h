// The About entry: the title screen with its stroke-drawn wordmark.
#pragma once
#include <cstdint>

// Modal; puts back what the panel covered when OK is clicked.
void showTitleScreen();
// The two lines of lettering, the first with its glyph box at (x, y).
void drawWordmark(int32_t x, int32_t y);
