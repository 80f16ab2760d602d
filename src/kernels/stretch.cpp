/*
 * Stretches contrast in two passes over band 0: bandZeroRange finds the extremes, stretchMap turns
 * them into a table, and mapBandZero applies it. Both passes share one meter of twice the line
 * count, the second starting at the halfway mark.
 */
#include "kernels/stretch.h"

#include "kernels/histogram.h"
#include "kernels/kernel_progress.h"
#include "store/store.h"

namespace {

// The ends start inverted, so the first sample sets both, and a band without samples fails the
// smallest < largest test in stretchImage.
struct Range {
    uint8_t smallest = 255, largest = 0;
};

// The first pass; it reports (y, 2H) after each line y.
Range bandZeroRange(const ImageWindow* image) {
    Range r;
    const int32_t width = image->pixelsPerLine;
    const int64_t total = 2 * int64_t{image->lineCount};
    for (int32_t y = 0; y < image->lineCount; y++) {
        const uint8_t* p = storeBytes(image->pixelStart + static_cast<int32_t>(int64_t{y} * width));
        uint8_t lo = r.smallest, hi = r.largest;
        for (int32_t x = 0; x < width; x++) {
            lo = p[x] < lo ? p[x] : lo;
            hi = p[x] > hi ? p[x] : hi;
        }
        r.smallest = lo;
        r.largest = hi;
        kernelProgressUpdate(y, total);
    }
    return r;
}

}  // namespace

void stretchMap(uint8_t smallest, uint8_t largest, GreyMap* map) {
    const float mn = smallest, mx = largest;
    for (int v = 0; v < 256; v++) {
        // For 50 .. 200, value 125 gives 75 / 150 x 255 = 127.5, stored as 127. Rounding to single
        // precision first lifts a quotient a hair under a whole number, which truncation would
        // otherwise drop by one.
        const float r = static_cast<float>((static_cast<double>(v) - mn) / (static_cast<double>(mx) - mn) * 255.0);
        map->value[v] = static_cast<uint8_t>(static_cast<int32_t>(r));
    }
}

int stretchImage(const ImageWindow* image) {
    if (bandStart(image, 0) == 0) return 1;
    kernelProgressBegin("Linear stretch");
    const Range r = bandZeroRange(image);
    // One value everywhere has no range to spread: nothing to change.
    if (r.smallest < r.largest) {
        GreyMap map;
        stretchMap(r.smallest, r.largest, &map);
        mapBandZero(image, &map, image->lineCount, 2 * int64_t{image->lineCount});
    }
    kernelProgressEnd();
    return 0;
}
