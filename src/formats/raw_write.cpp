// Headerless rasters: the block as it lies, band after band.
#include "app/shell.h"
#include "formats/raw.h"
#include "input/mouse.h"
#include "store/store.h"
#include "ui/message.h"

int writeRawImage(std::FILE* file, const ImageWindow* window) {
    hideCursor();
    int64_t total = int64_t{window->pixelsPerLine} * window->lineCount * window->bandCount;
    int32_t fullPieces = static_cast<int32_t>(total / SCRATCH_BUFFER_SIZE);
    int failed = 0;
    showProgress("Saving binary image", 0, 1, PROGRESS_OPEN);
    int64_t offset = 0;
    for (int32_t piece = 1; offset < total && !failed; piece++) {
        size_t n = total - offset < SCRATCH_BUFFER_SIZE ? static_cast<size_t>(total - offset)
                                                        : SCRATCH_BUFFER_SIZE;
        blockMoveFromStore(window->pixelStart + static_cast<int32_t>(offset), scratchBuffer,
                           static_cast<int64_t>(n));
        failed = std::fwrite(scratchBuffer, 1, n, file) != n;
        offset += static_cast<int64_t>(n);
        if (n == SCRATCH_BUFFER_SIZE) showProgress("", piece, fullPieces, PROGRESS_UPDATE);
    }
    showProgress("", 0, 0, PROGRESS_CLOSE);
    if (std::fflush(file) != 0 || std::ferror(file)) failed = 1;
    return failed;
}
