/*
 * Overwrites one whole band in the store with a value, touching nothing when a check fails.
 */
#include "kernels/fill.h"

#include <cstring>

#include "store/store.h"

int fillBand(const ImageWindow* image, int32_t band, uint8_t value) {
    if (image->pixelStart == 0 || band < 0 || band >= image->bandCount) return 1;
    const int64_t bandBytes = int64_t{image->pixelsPerLine} * image->lineCount;
    // Bands lie end to end: band 2 of a 100 x 50 image starts 10000 bytes in.
    const int64_t first = band * bandBytes;
    if (first + bandBytes > int64_t{image->pixelEnd} - image->pixelStart) return 1;
    std::memset(storeBytes(image->pixelStart + static_cast<int32_t>(first)), value, static_cast<size_t>(bandBytes));
    return 0;
}
