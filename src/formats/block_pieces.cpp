#include "formats/block_pieces.h"

#include <cstring>

#include "store/shared_buffers.h"
#include "store/store.h"
#include "dialogs/message.h"

namespace {
size_t pieceAt(int64_t offset, int64_t total) {
    return total - offset < SCRATCH_BUFFER_SIZE ? static_cast<size_t>(total - offset) : SCRATCH_BUFFER_SIZE;
}
}  // namespace

void readBlockPieces(std::FILE* file, int32_t start, int64_t total) {
    int32_t fullPieces = static_cast<int32_t>(total / SCRATCH_BUFFER_SIZE);
    int64_t offset = 0;
    for (int32_t piece = 1; offset < total; piece++) {
        size_t want = pieceAt(offset, total);
        size_t got = std::fread(scratchBuffer, 1, want, file);
        blockMoveToStore(scratchBuffer, start + static_cast<int32_t>(offset), static_cast<int64_t>(got));
        offset += static_cast<int64_t>(got);
        if (got < want) break;
        if (want == SCRATCH_BUFFER_SIZE) showProgress("", piece, fullPieces, PROGRESS_UPDATE);
    }
    std::memset(storeBytes(start + static_cast<int32_t>(offset)), 0, static_cast<size_t>(total - offset));
}

int writeBlockPieces(std::FILE* file, int32_t start, int64_t total) {
    int32_t fullPieces = static_cast<int32_t>(total / SCRATCH_BUFFER_SIZE);
    int64_t offset = 0;
    for (int32_t piece = 1; offset < total; piece++) {
        size_t n = pieceAt(offset, total);
        blockMoveFromStore(start + static_cast<int32_t>(offset), scratchBuffer, static_cast<int64_t>(n));
        if (std::fwrite(scratchBuffer, 1, n, file) != n) return 1;
        offset += static_cast<int64_t>(n);
        if (n == SCRATCH_BUFFER_SIZE) showProgress("", piece, fullPieces, PROGRESS_UPDATE);
    }
    return 0;
}
