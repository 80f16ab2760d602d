// The geometric transforms: mirroring lines, turning the line order over,
// transposing, and the quarter turn.
#pragma once
#include <cstdint>

#include "store/image_record.h"

// Reverses every line in place under the meter "Horizontal flip": band 0
// alone, or every band when allBands. 0, or 1 when the record describes no
// whole image.
int mirrorLines(const ImageWindow* image, int allBands);

// Exchanges line k with line n - 1 - k of the whole block (n = lines x
// bands), in place under the meter "Vertical flip": the lines of each band
// turn over and so does the order of the bands. 0, or 1 as above.
int flipLinesVertically(const ImageWindow* image);

// The transpose of every band into the block at result (W x H x bands bytes,
// allocated by the caller) under the meter "Transpose"; the record is not
// changed.
void transposeBands(const ImageWindow* image, int32_t result);

// Replaces every band by its transpose (H pixels per line, W lines) in a new
// block allocated through the store, under the meter "Transpose", and gives
// the record the new block and size. 0, or 1 when the record describes no
// whole image or the store has no room for the result; the image is then as
// it was.
int transposeImage(ImageWindow* image);

// A quarter turn counter-clockwise: line y of the result is source column
// W - 1 - y read downwards. The result block is had first; then every band is
// mirrored ("Horizontal flip") and transposed ("Transpose"). 0, or 1 as for
// transposeImage, with the image as it was.
int rotateQuarterTurn(ImageWindow* image);
