// The image store: one arena of pixel blocks named by 32-bit linear
// addresses, used as a stack; releasing a block compacts everything above it.
#pragma once
#include <cstdint>

constexpr int32_t STORE_BASE = 0x110002;   // the first address handed out
constexpr int32_t MOVE_CHUNK = 32760;      // the largest single compaction move

extern int32_t storeTop;    // one past the last usable address
extern int32_t storeNext;   // the next free address
extern int32_t storeCompactionMoves;   // moves made by the last release

// The top of the store for K kilobytes: (K + 1024) x 1024, K capped so that
// the top stays a positive 32-bit number.
int32_t storeTopForKb(uint32_t kb);
// Asks the platform for K; returns the top.
int32_t measureExtendedMemory();
// Sets the top, reserves the arena and empties the store; 1 when the host
// refused the arena.
int openStore(int32_t top);
void closeStore();

// 1 when a block of size bytes can be had now: storeNext + size < storeTop.
int storeHasRoom(int64_t size);
// 0 with [start, end) when the store has room; else 1 and zeros.
int allocateImageMemory(int64_t size, int32_t* start, int32_t* end);
// Frees [start, end), moves every later block down and rewrites the records.
void releaseImageMemory(int32_t end, int32_t start);

// Block moves between the arena and ordinary memory, and within the arena.
void blockMoveFromStore(int32_t source, void* destination, int64_t count);
void blockMoveToStore(const void* source, int32_t destination, int64_t count);
void blockMoveWithinStore(int32_t source, int32_t destination, int64_t count);
// Direct access for the fast paths (image blits, codecs); valid until the
// next release.
uint8_t* storeBytes(int32_t address);

// One sample: address = pixelStart + y x pixelsPerLine + x.
uint8_t readStoreByte(int32_t address);
void writeStoreByte(int32_t address, uint8_t value);
