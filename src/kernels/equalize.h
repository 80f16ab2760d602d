// Histogram equalization of band 0: values are mapped so that the cumulative
// count climbs as evenly as 256 output levels allow.
#pragma once
#include <cstdint>

#include "kernels/grey_map.h"
#include "kernels/histogram.h"
#include "store/image_record.h"

// The table for a band of `samples` samples with these counts. With step =
// samples / 256 (integer division), entry v is the number of multiples
// k x step (k >= 1) lying below the cumulative count of v, at most 255; a
// step of 0 (fewer than 256 samples) sends the first value that occurs and
// all above it to 255. Never decreasing.
void equalizeMap(const int64_t counts[GREY_LEVELS], int64_t samples, GreyMap* map);

// Equalizes band 0 in place under the meter "Histogram equalization". 0, or
// 1 when the image has no band 0 in its block.
int equalizeImage(const ImageWindow* image);
