/*
 * Makes 8-bit grey images filled with paper and writes single points or whole rows into them.
 * Points and rows outside the image are dropped, as is anything sent to a record with no block.
 */
#include "kernels/plot_image.h"

#include <cstdio>
#include <cstring>

#include "store/store.h"

// The record is cleared first, so the address of a block it already held is lost.
int makePlotImage(ImageWindow* image, int32_t width, int32_t lines, const char* title) {
    *image = ImageWindow{};
    image->bitsPerSample = 8;
    image->pixelsPerLine = width;
    image->lineCount = lines;
    image->bandCount = 1;
    image->colourKind = COLOURS_GREY;
    makeGreyRamp(image->colours);
    // A title too long for the field is cut to fit, with its terminating zero kept.
    std::snprintf(image->title, sizeof image->title, "%s", title);
    const int64_t bytes = int64_t{width} * lines;
    if (allocateImageMemory(bytes, &image->pixelStart, &image->pixelEnd) != 0) return 1;
    std::memset(storeBytes(image->pixelStart), PLOT_PAPER, static_cast<size_t>(bytes));
    return 0;
}

void plotPoint(const ImageWindow* image, int32_t x, int32_t y, uint8_t value) {
    if (image->pixelStart == 0 || x < 0 || y < 0 || x >= image->pixelsPerLine || y >= image->lineCount) return;
    writeStoreByte(image->pixelStart + y * image->pixelsPerLine + x, value);
}

// row must supply pixelsPerLine bytes.
void plotRow(const ImageWindow* image, int32_t y, const uint8_t* row) {
    if (image->pixelStart == 0 || y < 0 || y >= image->lineCount) return;
    blockMoveToStore(row, image->pixelStart + y * image->pixelsPerLine, image->pixelsPerLine);
}
