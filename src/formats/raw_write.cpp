// Headerless rasters: the block as it lies, band after band.
#include "formats/block_pieces.h"
#include "formats/raw.h"

CodecStatus writeRawImage(std::FILE* file, const ImageWindow* window) {
    // The first factor is widened so the whole product is 64-bit: 50000 x 50000 x 1 is 2500000000,
    // past int32_t.
    int64_t total = int64_t{window->pixelsPerLine} * window->lineCount * window->bandCount;
    ProgressSteps steps = startProgress("Saving binary image", total);
    CodecStatus status = writeBlockPieces(file, window->pixelStart, total, &steps);
    finishProgress();
    // Bytes still in stdio's buffer can fail as late as the flush, on a full disk for example.
    if (status == CODEC_OK && (std::fflush(file) != 0 || std::ferror(file))) status = CODEC_COULD_NOT_WRITE;
    return status;
}
