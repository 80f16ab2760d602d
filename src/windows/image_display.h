// Showing images from the store in windows and full screen; drawing into images.
#pragma once
#include <cstdint>
#include "store/window_table.h"

void showImageArea(const ImageWindow* window, int32_t sx, int32_t sy, int32_t n, int32_t m,
                   int32_t x, int32_t y);
void redrawWindowImage(int32_t slot);
// The same inside the caller's cursor bracket (the window frame's drawing).
void showWindowImage(int32_t slot);
void redrawAfterScroll(int32_t slot);
void showFullScreen(int32_t slot);
void setImagePixel(int32_t slot, int32_t x, int32_t y, uint8_t value);
void drawImageGlyph(int32_t slot, int32_t x, int32_t baseline, uint8_t code);
int drawImageText(int32_t slot, int32_t x, int32_t baseline, const char* text);
