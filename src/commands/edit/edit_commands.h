// The EDIT commands, the region of interest they work on, and what
// velk-batch shares with them.
#pragma once
#include <cstdint>

#include "kernels/band_rectangle.h"
#include "store/image_record.h"

// Each works on the current image window: 0, or 1 after its message.
int copyRegion();
int pasteRegion();
int clearImage();
int convertToGrey();

// What Clear and Color -> B&W do to an image, without its window (velk-batch
// runs them on the image it loaded): 0, or 1 after the command's message
// with the image as it was.
int clearRecord(ImageWindow* image, uint8_t value);
int greyRecord(ImageWindow* image);

// The region slot's two records: the rectangle with the pending (state) and
// active (param) flags, and the clipboard flag (state).
constexpr int32_t REGION_RECTANGLE = 0;
constexpr int32_t REGION_CLIPBOARD = 1;
constexpr int32_t REGION_RECORDS = 2;

// The region slot, or -1 before the first region drag made one.
int32_t findRegionSlot();
// The samples of the slot's image under the region's rectangle: the sample
// shown at its top-left corner and its size.
BandRectangle regionSamples(int32_t region, int32_t slot);
