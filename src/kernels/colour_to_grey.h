// Turning an image shown through a colour table into a grey image: every
// sample of band 0 becomes the mean of its colour's red, green and blue, and
// the image is then shown with the grey ramp.
#pragma once
#include <cstdint>

#include "kernels/grey_map.h"
#include "store/image_record.h"

// Entry i = (red + green + blue) / 3 of the table's entry i, rounded down.
void greyMapOfColours(const uint8_t colours[COLOUR_TABLE_BYTES], GreyMap* map);

// Maps band 0 through the image's own table under the meter "color to
// monochrome", then marks it grey with the grey ramp as its table. 0, or 1
// (the image untouched) when it has no band 0 in its block.
int convertImageToGrey(ImageWindow* image);
