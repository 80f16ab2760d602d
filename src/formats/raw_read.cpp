// Headerless rasters: the header bytes are skipped, the samples read into the
// block the caller took; a file shorter than that leaves zeros at the end.
#include "formats/block_pieces.h"
#include "formats/codec_file.h"
#include "formats/image_size.h"
#include "formats/raw.h"

CodecStatus readRawImage(const char* path, ImageWindow* window, int32_t headerLength) {
    // Nothing is read into a block that cannot hold the whole image.
    int64_t total = imageBlockBytes(window->pixelsPerLine, window->lineCount, window->bandCount);
    if (total < 0 || window->pixelStart == 0 || total > int64_t{window->pixelEnd} - window->pixelStart)
        return CODEC_NO_MEMORY;
    std::FILE* file = nullptr;
    int64_t length = 0;
    CodecStatus status = headerLength < 0 ? CODEC_COULD_NOT_READ : openImageFile(path, &file, &length);
    if (status != CODEC_OK) return status;
    // A file shorter than its header simply has no samples.
    long start = static_cast<long>(headerLength < length ? headerLength : length);
    if (std::fseek(file, start, SEEK_SET) != 0) status = CODEC_COULD_NOT_READ;
    ProgressSteps steps = startProgress("Loading binary image", total);
    if (status == CODEC_OK) status = readBlockPieces(file, window->pixelStart, total, &steps);
    finishProgress();
    std::fclose(file);
    return status;
}
