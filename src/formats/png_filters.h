// The PNG specification's five row filters undone (filter method 0: None,
// Sub, Up, Average, Paeth), a row at a time in place.
#pragma once
#include <cstddef>
#include <cstdint>

// row holds bytes filtered bytes (the filter type byte not included);
// previous is the row above as already unfiltered, or zeros for a pass's
// first row; pixelBytes is the bytes of one whole pixel, 1 when a pixel is
// smaller than a byte (1 to 8). 0, or 1 for a filter type above 4.
int unfilterPngRow(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes, int32_t pixelBytes);

// The predictor exactly as the PNG specification gives it: the neighbour
// nearest to a + b - c, ties to a, then b. The reader undoes with it what
// the writer filtered with it.
inline uint8_t paethPredictor(int a, int b, int c) {
    int pa = b - c < 0 ? c - b : b - c;
    int pb = a - c < 0 ? c - a : a - c;
    int pc = a + b - 2 * c < 0 ? 2 * c - a - b : a + b - 2 * c;
    return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}
