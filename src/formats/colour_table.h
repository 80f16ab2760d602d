// Moves the darkest entry to 0 and the brightest to 255 (a permutation of
// samples and entries), then makes 0 black and 255 white.
#pragma once
#include "store/image_record.h"

void normaliseColourTable(ImageWindow* window);
