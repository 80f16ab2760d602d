// The images the analysis commands draw: a new grey, one-band block of
// white paper, and black points and rows written into its samples (the
// commands add the text, which needs the font of the screen layer).
#pragma once
#include <cstdint>

#include "store/image_record.h"

constexpr uint8_t PLOT_PAPER = 255, PLOT_INK = 0;

// Fills the record as a width x lines grey image titled title and allocates
// its block, every sample PLOT_PAPER; 1 when the store has no room (the
// record is then left without a block).
int makePlotImage(ImageWindow* image, int32_t width, int32_t lines, const char* title);
// One sample of band 0; points outside the image are dropped.
void plotPoint(const ImageWindow* image, int32_t x, int32_t y, uint8_t value);
// line y of band 0 set to row (the image's width of bytes).
void plotRow(const ImageWindow* image, int32_t y, const uint8_t* row);
