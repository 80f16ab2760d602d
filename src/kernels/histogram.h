// The count of every sample value in one band of an image.
#pragma once
#include <cstdint>

#include "store/image_record.h"

constexpr int GREY_LEVELS = 256;

// Counts are 64-bit so that sums over them (v x count, v^2 x count) stay
// exact for any band the store holds.
// Sets counts[v] to the number of samples of value v in band (0-based). 0, or
// 1 with every count 0 when band is not one of the image's or the block is
// too short for it.
int bandHistogram(const ImageWindow* image, int32_t band, int64_t counts[GREY_LEVELS]);

// The store address of band's first sample, or 0 when band is not one of the
// image's or its block does not hold it whole.
int32_t bandStart(const ImageWindow* image, int32_t band);
