// Headerless rasters: the header bytes are skipped, the samples read into the
// block the caller took; a file shorter than that leaves zeros at the end.
#include <cstring>

#include "store/shared_buffers.h"
#include "formats/block_pieces.h"
#include "formats/raw.h"
#include "input/mouse.h"
#include "store/store.h"
#include "dialogs/message.h"

namespace {

// Reads and drops the header in scratchBuffer-sized pieces; a file shorter
// than its header simply has no samples.
void skipHeader(std::FILE* file, int64_t length) {
    while (length > 0) {
        size_t want = length < SCRATCH_BUFFER_SIZE ? static_cast<size_t>(length) : SCRATCH_BUFFER_SIZE;
        if (std::fread(scratchBuffer, 1, want, file) != want) return;
        length -= static_cast<int64_t>(want);
    }
}

}  // namespace

int readRawImage(const char* path, ImageWindow* window, int32_t headerLength) {
    hideCursor();
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        showMessage("ERROR... could not read image file.");
        return 1;
    }
    skipHeader(file, headerLength);
    showProgress("Loading binary image", 0, 1, PROGRESS_OPEN);
    readBlockPieces(file, window->pixelStart,
                    int64_t{window->pixelsPerLine} * window->lineCount * window->bandCount);
    showProgress("", 0, 0, PROGRESS_CLOSE);
    int failed = std::ferror(file) ? 1 : 0;
    std::fclose(file);
    if (failed) showMessage("ERROR... could not read image file.");
    return failed;
}
