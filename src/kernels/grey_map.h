// Replacing every sample of a band by its entry in a table of 256 values:
// the writing pass of the contrast commands.
#pragma once
#include <cstdint>

#include "store/image_record.h"

struct GreyMap {
    uint8_t value[256];   // value[v] is the new value of every sample of value v
};

// Maps band 0's lines in place, reporting (doneBefore + y, total) to the open
// meter after each line y.
void mapBandZero(const ImageWindow* image, const GreyMap* map, int64_t doneBefore, int64_t total);
