// The size of an image named by a file, worked out before anything is
// allocated for it. Sizes, offsets and counts in files are whatever the file
// says: every product of them is formed here, where it cannot wrap.
#pragma once
#include <cstdint>

// No block of the store can be larger: its addresses are 32-bit.
constexpr int64_t MAX_IMAGE_BYTES = INT32_MAX;

// width x lines x bands bytes, or -1 when a factor is below 1 or the product
// is above MAX_IMAGE_BYTES. Each factor is then at most MAX_IMAGE_BYTES too,
// so it fits the record's 32-bit fields.
inline int64_t imageBlockBytes(int64_t width, int64_t lines, int64_t bands) {
    if (width < 1 || lines < 1 || bands < 1) return -1;
    if (width > MAX_IMAGE_BYTES / lines) return -1;
    int64_t area = width * lines;
    if (bands > MAX_IMAGE_BYTES / area) return -1;
    return area * bands;
}
