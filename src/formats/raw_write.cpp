// Headerless rasters: the block as it lies, band after band.
#include "app/shell.h"
#include "formats/block_pieces.h"
#include "formats/raw.h"
#include "input/mouse.h"
#include "store/store.h"
#include "dialogs/message.h"

int writeRawImage(std::FILE* file, const ImageWindow* window) {
    hideCursor();
    int64_t total = int64_t{window->pixelsPerLine} * window->lineCount * window->bandCount;
    showProgress("Saving binary image", 0, 1, PROGRESS_OPEN);
    int failed = writeBlockPieces(file, window->pixelStart, total);
    showProgress("", 0, 0, PROGRESS_CLOSE);
    if (std::fflush(file) != 0 || std::ferror(file)) failed = 1;
    return failed;
}
