// Rectangles of band 0: the part of one that lies inside an image, and the
// copy of one from an image into another (what the clipboard's Copy and
// Paste move).
#pragma once
#include <cstdint>

#include "store/image_record.h"

struct BandRectangle {
    int32_t column, row;   // the top-left sample
    int32_t width, lines;
};

// The part of r inside band 0 of the image; width and lines 0 when none is.
BandRectangle clipToImage(const ImageWindow* image, BandRectangle r);

// Copies the samples of from's band 0 under source into to's band 0 with the
// rectangle's top-left sample at (column, row), a line at a time straight
// from block to block, so lines of any width the store holds go through.
// What lies outside either image is left out. 0, or 1 when either image has
// no band 0 in its block or nothing lies inside both.
int copyBandRectangle(const ImageWindow* from, BandRectangle source, const ImageWindow* to, int32_t column,
                      int32_t row);
