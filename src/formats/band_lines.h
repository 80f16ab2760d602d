// Pixels whose samples lie together (as PNG and JPEG files and their
// libraries hold them) to and from a block's bands, which hold each sample
// of a line apart, one band after another.
#pragma once
#include <cstddef>
#include <cstdint>

#include "formats/byte_order.h"

// count pixels of bands samples of bytesPerSample bytes each (1, or 2 with
// the high byte first: only that byte is kept) to the bands' line starting
// at line, the bands plane bytes apart. bands is 1 to 4.
void spreadPixels(const uint8_t* pixels, int32_t bands, int32_t bytesPerSample, int32_t count, uint8_t* line,
                  int64_t plane);
// count pixels of the bands' line starting at line to pixels, bands samples
// of a byte each. bands is 1 to 4.
void gatherPixels(const uint8_t* line, int64_t plane, int32_t bands, int32_t count, uint8_t* pixels);

// One line of RGB pixels into three bands' lines, eight pixels a store,
// summing the horizontal differences of a TIFF predictor back on the way
// when PREDICTED.
template <bool PREDICTED>
void spreadRgbLine(const uint8_t* p, uint8_t* red, uint8_t* green, uint8_t* blue, size_t width) {
    uint8_t r = 0, g = 0, b = 0;
    size_t x = 0;
    for (; x + 8 <= width; x += 8) {
        uint64_t reds = 0, greens = 0, blues = 0;
        for (int k = 0; k < 8; k++, p += 3) {
            r = PREDICTED ? static_cast<uint8_t>(r + p[0]) : p[0];
            g = PREDICTED ? static_cast<uint8_t>(g + p[1]) : p[1];
            b = PREDICTED ? static_cast<uint8_t>(b + p[2]) : p[2];
            reds |= uint64_t{r} << 8 * k;
            greens |= uint64_t{g} << 8 * k;
            blues |= uint64_t{b} << 8 * k;
        }
        putLittle64(red + x, reds);
        putLittle64(green + x, greens);
        putLittle64(blue + x, blues);
    }
    for (; x < width; x++, p += 3) {
        red[x] = r = PREDICTED ? static_cast<uint8_t>(r + p[0]) : p[0];
        green[x] = g = PREDICTED ? static_cast<uint8_t>(g + p[1]) : p[1];
        blue[x] = b = PREDICTED ? static_cast<uint8_t>(b + p[2]) : p[2];
    }
}
