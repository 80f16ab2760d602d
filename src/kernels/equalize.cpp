/*
 * Builds an equalizing map from band 0's histogram and applies it to the band in place.
 */
#include "kernels/equalize.h"

#include "kernels/kernel_progress.h"

void equalizeMap(const int64_t counts[GREY_LEVELS], int64_t samples, GreyMap* map) {
    // The climb itself rather than ceil(cumulative / step) - 1, which gives
    // -1 for the values below the first that occurs.
    const int32_t step = static_cast<int32_t>(samples / GREY_LEVELS);
    int64_t threshold = step, cumulative = 0;
    int32_t level = 0;
    for (int v = 0; v < GREY_LEVELS; v++) {
        cumulative += counts[v];
        // With 1024 samples step is 4; if value 0 occurs 10 times, thresholds 4 and 8 are passed,
        // so it maps to 2 and the threshold waits at 12.
        while (threshold < cumulative) {
            threshold += step;
            // Also what ends the loop when step is 0, as the threshold then never rises.
            if (++level > 255) {
                for (int rest = v; rest < GREY_LEVELS; rest++) map->value[rest] = 255;
                return;
            }
        }
        map->value[v] = static_cast<uint8_t>(level);
    }
}

int equalizeImage(const ImageWindow* image) {
    if (bandStart(image, 0) == 0) return 1;
    kernelProgressBegin("Histogram equalization");
    int64_t counts[GREY_LEVELS];
    bandHistogram(image, 0, counts);
    GreyMap map;
    equalizeMap(counts, int64_t{image->pixelsPerLine} * image->lineCount, &map);
    mapBandZero(image, &map, 0, image->lineCount);
    kernelProgressEnd();
    return 0;
}
