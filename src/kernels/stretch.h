// Linear contrast stretch of band 0: its smallest value becomes 0, its
// largest 255, those between in proportion (truncated).
#pragma once
#include <cstdint>

#include "kernels/grey_map.h"
#include "store/image_record.h"

// The table for samples lying in smallest .. largest (smallest < largest):
// entry v is ((v - smallest) / (largest - smallest)) x 255, worked out in
// double, rounded to single precision and truncated; its low byte is kept.
void stretchMap(uint8_t smallest, uint8_t largest, GreyMap* map);

// Stretches band 0 in place under the meter "Linear stretch": one pass for
// the range, one writing pass. An image of a single value is left as it is.
// 0, or 1 when the image has no band 0 in its block.
int stretchImage(const ImageWindow* image);
