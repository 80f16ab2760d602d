#include "kernels/histogram.h"

#include <cstring>

#include "store/store.h"

namespace {

// Four tables, so that runs of one value do not wait on the same counter.
constexpr int TABLES = 4;

void countSpan(const uint8_t* p, int64_t n, uint32_t (*tables)[GREY_LEVELS]) {
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, p + i, 8);
        tables[0][eight & 255]++;
        tables[1][(eight >> 8) & 255]++;
        tables[2][(eight >> 16) & 255]++;
        tables[3][(eight >> 24) & 255]++;
        tables[0][(eight >> 32) & 255]++;
        tables[1][(eight >> 40) & 255]++;
        tables[2][(eight >> 48) & 255]++;
        tables[3][eight >> 56]++;
    }
    for (; i < n; i++) tables[0][p[i]]++;
}

}  // namespace

int32_t bandStart(const ImageWindow* image, int32_t band) {
    if (image->pixelStart == 0 || image->pixelsPerLine <= 0 || image->lineCount <= 0) return 0;
    if (band < 0 || band >= image->bandCount) return 0;
    const int64_t bandBytes = int64_t{image->pixelsPerLine} * image->lineCount;
    if ((band + 1) * bandBytes > int64_t{image->pixelEnd} - image->pixelStart) return 0;
    return image->pixelStart + static_cast<int32_t>(band * bandBytes);
}

int bandHistogram(const ImageWindow* image, int32_t band, int64_t counts[GREY_LEVELS]) {
    std::memset(counts, 0, GREY_LEVELS * sizeof(int64_t));
    const int32_t start = bandStart(image, band);
    if (start == 0) return 1;
    uint32_t tables[TABLES][GREY_LEVELS] = {};
    // A band holds fewer than 2^31 samples (the store is addressed in 32 bits),
    // so no table can overflow.
    countSpan(storeBytes(start), int64_t{image->pixelsPerLine} * image->lineCount, tables);
    for (int v = 0; v < GREY_LEVELS; v++)
        counts[v] = int64_t{tables[0][v]} + tables[1][v] + tables[2][v] + tables[3][v];
    return 0;
}
