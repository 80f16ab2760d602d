// Headerless rasters: the header bytes are skipped, the samples read into the
// block the caller took; a file shorter than that leaves zeros at the end.
#include <cstring>

#include "app/shell.h"
#include "formats/raw.h"
#include "input/mouse.h"
#include "store/store.h"
#include "ui/message.h"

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

void readSamples(std::FILE* file, const ImageWindow* window) {
    int64_t total = int64_t{window->pixelsPerLine} * window->lineCount * window->bandCount;
    int32_t fullPieces = static_cast<int32_t>(total / SCRATCH_BUFFER_SIZE);
    int64_t offset = 0;
    for (int32_t piece = 1; offset < total && !std::feof(file); piece++) {
        size_t want = total - offset < SCRATCH_BUFFER_SIZE ? static_cast<size_t>(total - offset)
                                                           : SCRATCH_BUFFER_SIZE;
        size_t got = std::fread(scratchBuffer, 1, want, file);
        blockMoveToStore(scratchBuffer, window->pixelStart + static_cast<int32_t>(offset),
                         static_cast<int64_t>(got));
        offset += static_cast<int64_t>(got);
        if (got < want) break;
        if (want == SCRATCH_BUFFER_SIZE) showProgress("", piece, fullPieces, PROGRESS_UPDATE);
    }
    std::memset(storeBytes(window->pixelStart + static_cast<int32_t>(offset)), 0,
                static_cast<size_t>(total - offset));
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
    readSamples(file, window);
    showProgress("", 0, 0, PROGRESS_CLOSE);
    int failed = std::ferror(file) ? 1 : 0;
    std::fclose(file);
    if (failed) showMessage("ERROR... could not read image file.");
    return failed;
}
