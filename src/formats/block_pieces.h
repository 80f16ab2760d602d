// A block's samples to and from a file in large pieces, straight between the
// store and the stream, the meter advanced by bytes after each piece.
#pragma once
#include <cstdint>
#include <cstdio>

#include "formats/codec_status.h"
#include "formats/progress.h"

// Reads total bytes into the block at start; at the end of the file the
// samples not read become zeros. CODEC_COULD_NOT_READ on a read error.
CodecStatus readBlockPieces(std::FILE* file, int32_t start, int64_t total, ProgressSteps* steps);
// CODEC_COULD_NOT_WRITE on a write error.
CodecStatus writeBlockPieces(std::FILE* file, int32_t start, int64_t total, ProgressSteps* steps);
