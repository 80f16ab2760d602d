// Setting every sample of a band to one value.
#pragma once
#include <cstdint>

#include "store/image_record.h"

// 0, or 1 when band is not one of the image's or it has no block.
int fillBand(const ImageWindow* image, int32_t band, uint8_t value);
