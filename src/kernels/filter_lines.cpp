/*
 * Keeps a two-line window of unfiltered samples moving down band 0 while a filter overwrites it.
 * The calls go open, start, then advance after each line is written, and close at the end. Start
 * fills only the centre, so the line above has no defined content until the first advance.
 */
#include "kernels/filter_lines.h"

#include <cstdlib>
#include <cstring>

#include "kernels/histogram.h"
#include "store/store.h"

int openFilterLines(const ImageWindow* image, FilterLines* lines) {
    *lines = FilterLines{};
    lines->start = bandStart(image, 0);
    if (lines->start == 0 || image->pixelsPerLine <= 0 || image->lineCount <= 0) return FILTER_NO_IMAGE;
    lines->width = image->pixelsPerLine;
    lines->height = image->lineCount;
    const size_t bytes = static_cast<size_t>(lines->width);
    lines->above = static_cast<uint8_t*>(std::malloc(bytes));
    lines->centre = static_cast<uint8_t*>(std::malloc(bytes));
    lines->spare = static_cast<uint8_t*>(std::malloc(3 * bytes));
    if (lines->above != nullptr && lines->centre != nullptr && lines->spare != nullptr) return FILTER_DONE;
    // free ignores null, so this releases whichever of the three allocations succeeded.
    closeFilterLines(lines);
    return FILTER_NO_MEMORY;
}

void closeFilterLines(FilterLines* lines) {
    std::free(lines->above);
    std::free(lines->centre);
    std::free(lines->spare);
    lines->above = lines->centre = lines->spare = nullptr;
}

uint8_t* filterLine(const FilterLines* lines, int32_t y) {
    return storeBytes(lines->start + static_cast<int32_t>(int64_t{y} * lines->width));
}

void startFilterLines(FilterLines* lines) {
    std::memcpy(lines->centre, filterLine(lines, 0), static_cast<size_t>(lines->width));
}

// Line y + 1 must exist: the last valid y is height - 2.
void advanceFilterLines(FilterLines* lines, int32_t y) {
    uint8_t* old = lines->above;
    lines->above = lines->centre;
    lines->centre = old;
    std::memcpy(lines->centre, filterLine(lines, y + 1), static_cast<size_t>(lines->width));
}
