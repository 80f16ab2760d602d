// Edge images of band 0, in place: the gradient magnitude or one derivative,
// each stretched over 0 .. 255, or the gradient's direction coded as 0 .. 255.
// Only pixels with all eight neighbours in the image are computed; the first
// and last line and column become 0, and so does an image of fewer than three
// lines or columns.
#pragma once
#include <cstdint>

#include "kernels/filter_lines.h"
#include "store/image_record.h"

constexpr int32_t EDGE_SOBEL = 0, EDGE_PREWITT = 1, EDGE_SIMPLE = 2;
constexpr int32_t EDGE_MAGNITUDE = 0, EDGE_HORIZONTAL = 1, EDGE_VERTICAL = 2, EDGE_ORIENTATION = 3;

// A FILTER_ outcome. The stretched outputs run two passes and update the
// meter with (y, 2H) and then (H + y, 2H); orientation one, with (y, H).
// The range runs from the smallest value found to the largest, the
// magnitude's from 48 at most; when it is empty (a uniform image) the
// computed pixels become 0, while equal magnitudes above 48 all become 255.
int edgeFilter(const ImageWindow* image, int32_t kernel, int32_t output);
