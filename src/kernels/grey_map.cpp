#include "kernels/grey_map.h"

#include <cstring>

#include "kernels/kernel_progress.h"
#include "store/store.h"

namespace {

// Eight samples read and written as one word: the look-ups stay, the loads
// and stores drop to an eighth.
void mapSpan(uint8_t* p, int64_t n, const uint8_t* table) {
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t in, out = 0;
        std::memcpy(&in, p + i, 8);
        for (int k = 0; k < 8; k++) out |= uint64_t{table[(in >> (8 * k)) & 255]} << (8 * k);
        std::memcpy(p + i, &out, 8);
    }
    for (; i < n; i++) p[i] = table[p[i]];
}

}  // namespace

void mapBandZero(const ImageWindow* image, const GreyMap* map, int64_t doneBefore, int64_t total) {
    const int32_t width = image->pixelsPerLine;
    for (int32_t y = 0; y < image->lineCount; y++) {
        mapSpan(storeBytes(image->pixelStart + static_cast<int32_t>(int64_t{y} * width)), width, map->value);
        kernelProgressUpdate(doneBefore + y, total);
    }
}
