// A kernel whose result has another size builds it in a new block of the
// store and then gives that block to the image in place of the old one.
#pragma once
#include <cstdint>

#include "store/image_record.h"

// The samples of every band: W x H x bands, or 0 when the record describes no
// whole image (no block, a size of zero, a block shorter than that).
int64_t imageBytes(const ImageWindow* image);

// Releases the image's block (the store moves every later block down), or
// leaves it to the undo step that keeps it (store/image_steps.h), and
// makes [start, end), allocated after it, the image's block with the new
// size. Records of the window table follow the move in the store itself; the
// image's own record is set here, so it need not be one of them.
void adoptResultBlock(ImageWindow* image, int32_t start, int32_t end, int32_t width, int32_t lines);
