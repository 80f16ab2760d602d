// Median, maximum or minimum of a pixel's 3 x 3, horizontal or vertical
// neighbourhood, over band 0 in place. Pixels whose neighbourhood would leave
// the image keep their values.
#pragma once
#include <cstdint>

#include "kernels/filter_lines.h"
#include "store/image_record.h"

constexpr int32_t ORDER_MEDIAN = 0, ORDER_MAXIMUM = 1, ORDER_MINIMUM = 2;
constexpr int32_t SHAPE_SQUARE = 0, SHAPE_HORIZONTAL = 1, SHAPE_VERTICAL = 2;

// A FILTER_ outcome; the meter is opened under the shape's and the
// statistic's title and updated with (y, H).
int orderFilter(const ImageWindow* image, int32_t statistic, int32_t shape);
