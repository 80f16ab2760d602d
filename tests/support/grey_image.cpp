/*
 * Builds an 8-bit grey image straight into a free window slot and the store, and copies a slot's
 * block back out for comparison. The record is filled and the samples copied before the slot is
 * marked as an image and brought to the front, so a failed allocation leaves the slot's kind as it
 * was.
 */
#include "grey_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "store/store.h"
#include "store/window_table.h"

int32_t putGreyImage(int32_t width, int32_t lines, int32_t bands, const std::vector<uint8_t>& samples) {
    int32_t slot = -1;
    if (findFreeWindowSlot(&slot) != 0) {
        ADD_FAILURE() << "no free window slot";
        return -1;
    }
    ImageWindow& w = windowRecord[slot];
    w = ImageWindow{};
    w.bitsPerSample = 8;
    w.pixelsPerLine = width;
    w.lineCount = lines;
    w.bandCount = bands;
    w.colourKind = COLOURS_GREY;
    makeGreyRamp(w.colours);
    std::snprintf(w.title, sizeof w.title, "%s", "test");
    EXPECT_EQ(samples.size(), static_cast<size_t>(width) * lines * bands);
    if (allocateImageMemory(static_cast<int64_t>(samples.size()), &w.pixelStart, &w.pixelEnd) != 0) {
        ADD_FAILURE() << "no block of " << samples.size() << " bytes";
        return -1;
    }
    std::memcpy(storeBytes(w.pixelStart), samples.data(), samples.size());
    windowKind[slot] = KIND_IMAGE;
    bringSlotToFront(slot);
    return slot;
}

std::vector<uint8_t> imageSamples(int32_t slot) {
    const ImageWindow& w = windowRecord[slot];
    const uint8_t* p = storeBytes(w.pixelStart);
    // pixelEnd is one past the last byte, so the difference is the block's size.
    return std::vector<uint8_t>(p, p + (w.pixelEnd - w.pixelStart));
}
