/*
 * Replaces band 0's colour indices with the mean of each colour, through a 256-entry map.
 */
#include "kernels/colour_to_grey.h"

#include "kernels/histogram.h"
#include "kernels/kernel_progress.h"

void greyMapOfColours(const uint8_t colours[COLOUR_TABLE_BYTES], GreyMap* map) {
    for (int i = 0; i < 256; i++) {
        const int sum = colours[3 * i] + colours[3 * i + 1] + colours[3 * i + 2];
        map->value[i] = static_cast<uint8_t>(sum / 3);
    }
}

int convertImageToGrey(ImageWindow* image) {
    if (bandStart(image, 0) == 0) return 1;
    GreyMap map;
    // Built before makeGreyRamp overwrites the colour table, which is the only source of the
    // means.
    greyMapOfColours(image->colours, &map);
    kernelProgressBegin("color to monochrome");
    mapBandZero(image, &map, 0, image->lineCount);
    kernelProgressEnd();
    image->colourKind = COLOURS_GREY;
    makeGreyRamp(image->colours);
    return 0;
}
