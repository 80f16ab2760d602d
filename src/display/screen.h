// The 640 x 480 x 256 screen: adapter, mode and pixel primitives. No
// clipping: callers keep x in 0..639 and y in 0..479.
#pragma once
#include <cstdint>

int16_t detectAdapter();     // 1 when a screen exists, 0 when not
void setGraphicsMode();
void setTextMode();
void selectBank(int16_t bank);   // nothing to select on a flat framebuffer

void putPixel(int32_t x, int32_t y, uint8_t colour);
uint8_t getPixel(int32_t x, int32_t y);
void invertPixel(int32_t x, int32_t y);
void putSpan(int32_t x, int32_t y, int32_t count, const uint8_t* source);
void putSpanInverted(int32_t x, int32_t y, int32_t count, const uint8_t* source);
void fillScreen(uint8_t colour);
// The framebuffer byte of (x, y): offset y x 640 + x.
uint8_t* pixelAddress(int32_t x, int32_t y);
// Fills the inclusive rectangle with one colour.
void fillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour);
// The speaker: one bell on the console.
void soundBell();
