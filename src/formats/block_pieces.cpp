/*
 * One offset runs from 0 to total in both directions and is at once the place in the block, the
 * bytes moved so far and the meter's figure.
 */
#include "formats/block_pieces.h"

#include <cstring>

#include "formats/codec_file.h"
#include "store/store.h"

namespace {

constexpr int64_t PIECE_BYTES = 1 << 20;

// The last piece is what remains: for a total of 2500000, offset 2097152 gives 402848.
size_t pieceAt(int64_t offset, int64_t total) {
    return static_cast<size_t>(total - offset < PIECE_BYTES ? total - offset : PIECE_BYTES);
}

}  // namespace

CodecStatus readBlockPieces(std::FILE* file, int32_t start, int64_t total, ProgressSteps* steps) {
    uint8_t* block = storeBytes(start);
    int64_t offset = 0;
    while (offset < total) {
        size_t want = pieceAt(offset, total);
        size_t got = std::fread(block + offset, 1, want, file);
        offset += static_cast<int64_t>(got);
        advanceProgress(steps, offset);
        if (got < want) break;
    }
    // Runs after a read error too, so no old bytes stay in the block; after a full read it clears
    // and notes 0.
    std::memset(block + offset, 0, static_cast<size_t>(total - offset));
    noteMissingSamples(total - offset);
    return std::ferror(file) ? CODEC_COULD_NOT_READ : CODEC_OK;
}

CodecStatus writeBlockPieces(std::FILE* file, int32_t start, int64_t total, ProgressSteps* steps) {
    const uint8_t* block = storeBytes(start);
    for (int64_t offset = 0; offset < total;) {
        size_t n = pieceAt(offset, total);
        // A short count ends the write at once, leaving the earlier pieces in the stream.
        if (std::fwrite(block + offset, 1, n, file) != n) return CODEC_COULD_NOT_WRITE;
        offset += static_cast<int64_t>(n);
        advanceProgress(steps, offset);
    }
    return CODEC_OK;
}
