// What the neighbourhood filters share: where band 0's lines are, and copies
// of the lines above and at the one being written, so that a filter working
// in place always reads the lines as they were before it. The line below is
// read from the store itself, which the filter has not reached yet.
#pragma once
#include <cstdint>

#include "store/image_record.h"

// A neighbourhood filter's outcome.
constexpr int FILTER_DONE = 0, FILTER_NO_IMAGE = 1, FILTER_NO_MEMORY = 2;

struct FilterLines {
    int32_t start;     // store address of band 0's first sample
    int32_t width, height;
    uint8_t* above;    // the source line y - 1 (a copy)
    uint8_t* centre;   // the source line y (a copy)
    uint8_t* spare;    // three lines of room for the filter's own sums
};

// FILTER_DONE with the copy and spare lines sized to the image, FILTER_NO_IMAGE when
// the record holds no band 0 or FILTER_NO_MEMORY.
int openFilterLines(const ImageWindow* image, FilterLines* lines);
void closeFilterLines(FilterLines* lines);

// Line y of band 0 in the store.
uint8_t* filterLine(const FilterLines* lines, int32_t y);
// The copy of line y becomes the line above and line y + 1 is copied in as
// the centre, before line y + 1 is written.
void advanceFilterLines(FilterLines* lines, int32_t y);
// Copies line 0 in as the centre.
void startFilterLines(FilterLines* lines);
