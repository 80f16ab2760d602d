/*
 * Draws straight into the platform's framebuffer, one byte a pixel, with every primitive but
 * fillScreen going through pixelAddress.
 */
#include "display/screen.h"

#include <cstring>

#include "platform/platform.h"

int16_t detectAdapter() { return static_cast<int16_t>(platformDetectScreen()); }

void setGraphicsMode() { platformOpenScreen(); }

void setTextMode() { platformCloseScreen(); }

void selectBank(int16_t) {}

// The point (5, 2) lies at byte 2 x 640 + 5 = 1285.
uint8_t* pixelAddress(int32_t x, int32_t y) {
    return platformFramebuffer() + static_cast<int64_t>(y) * SCREEN_WIDTH + x;
}

void putPixel(int32_t x, int32_t y, uint8_t colour) { *pixelAddress(x, y) = colour; }

uint8_t getPixel(int32_t x, int32_t y) { return *pixelAddress(x, y); }

void invertPixel(int32_t x, int32_t y) {
    uint8_t* p = pixelAddress(x, y);
    *p = static_cast<uint8_t>(~*p);
}

// A span must end within its row, or it runs on into the next one.
void putSpan(int32_t x, int32_t y, int32_t count, const uint8_t* source) {
    std::memcpy(pixelAddress(x, y), source, static_cast<size_t>(count));
}

// Ink 0 and paper 255 change places.
void putSpanInverted(int32_t x, int32_t y, int32_t count, const uint8_t* source) {
    uint8_t* p = pixelAddress(x, y);
    for (int32_t i = 0; i < count; i++) p[i] = static_cast<uint8_t>(~source[i]);
}

// Exactly the screen's bytes: the framebuffer holds nothing beyond them.
void fillScreen(uint8_t colour) { std::memset(platformFramebuffer(), colour, SCREEN_BYTES); }

void fillRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour) {
    // A negative width would become a huge size_t in memset. A bottom above the top needs no test,
    // as the loop then runs no rows.
    if (right < left) return;
    for (int32_t y = top; y <= bottom; y++)
        std::memset(pixelAddress(left, y), colour, static_cast<size_t>(right - left + 1));
}

void soundBell() { platformConsoleWrite("\a"); }
