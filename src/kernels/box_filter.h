// Box averages over band 0 in place: 2 x 2 (the pixel, its right neighbour
// and the two above them), 3 x 3, three along the line, three down the
// column. Every pixel is written; at the edges the average is over the
// neighbours that exist, and sums divide by truncation.
#pragma once
#include <cstdint>

#include "kernels/filter_lines.h"
#include "store/image_record.h"

constexpr int32_t BOX_2X2 = 0, BOX_3X3 = 1, BOX_HORIZONTAL = 2, BOX_VERTICAL = 3;

// A FILTER_ outcome; the meter is opened under the average's title and
// updated with (y, H). A 3 x 3 average of a single line is the horizontal one,
// of a single column the vertical one; the horizontal average leaves a single
// column and the vertical one a single line as they are.
int boxFilter(const ImageWindow* image, int32_t box);
