/*
 * Checks that a record's block holds all its samples, and swaps in a new block while allowing for
 * the store's move.
 */
#include "kernels/result_block.h"

#include "store/image_steps.h"

int64_t imageBytes(const ImageWindow* image) {
    if (image->pixelStart == 0 || image->pixelsPerLine <= 0 || image->lineCount <= 0 || image->bandCount <= 0) return 0;
    const int64_t bytes = int64_t{image->pixelsPerLine} * image->lineCount * image->bandCount;
    return bytes <= int64_t{image->pixelEnd} - image->pixelStart ? bytes : 0;
}

void adoptResultBlock(ImageWindow* image, int32_t start, int32_t end, int32_t width, int32_t lines) {
    // Read before the release, because the shift needs the old bounds: with [100, 400) released, a
    // result at [400, 600) becomes [100, 300).
    const int32_t oldStart = image->pixelStart, oldEnd = image->pixelEnd;
    // An undo step may keep the old block; then nothing moves.
    const int released = releaseReplacedBlock(oldEnd, oldStart);
    const int32_t shift = released && start >= oldEnd ? oldEnd - oldStart : 0;
    image->pixelStart = start - shift;
    image->pixelEnd = end - shift;
    image->pixelsPerLine = width;
    image->lineCount = lines;
}
