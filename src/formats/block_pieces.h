// A block's samples to and from a file in 16384-byte pieces through
// scratchBuffer, the open progress meter updated after each full piece.
#pragma once
#include <cstdint>
#include <cstdio>

// Reads total bytes into the block at start; at the end of the file the
// samples not read become zeros.
void readBlockPieces(std::FILE* file, int32_t start, int64_t total);
// 0 written, 1 on a write error.
int writeBlockPieces(std::FILE* file, int32_t start, int64_t total);
