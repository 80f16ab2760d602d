#include "store/store.h"

#include <cstring>

#include "store/image_steps.h"
#include "store/window_table.h"
#include "platform/platform.h"

int32_t storeTop = 0;
int32_t storeNext = STORE_BASE;
int32_t storeCompactionMoves = 0;

static uint8_t* arena = nullptr;
static uint64_t arenaSize = 0;

int32_t storeTopForKb(uint32_t kb) {
    constexpr uint64_t MAX_KB = (0x7fffffffULL / 1024) - 1024;
    uint64_t k = kb > MAX_KB ? MAX_KB : kb;
    return static_cast<int32_t>((k + 1024) * 1024);
}

int32_t measureExtendedMemory() { return storeTopForKb(platformExtendedMemoryKb()); }

int openStore(int32_t top) {
    closeStore();
    storeTop = top;
    storeNext = STORE_BASE;
    if (top <= STORE_BASE) return 0;
    arenaSize = static_cast<uint64_t>(top - STORE_BASE);
    arena = platformReserveMemory(arenaSize);
    if (arena == nullptr) {
        arenaSize = 0;
        storeTop = STORE_BASE;
        return 1;
    }
    return 0;
}

void closeStore() {
    if (arena != nullptr) platformReleaseMemory(arena, arenaSize);
    arena = nullptr;
    arenaSize = 0;
    storeNext = STORE_BASE;
    forgetImageSteps();
}

// Sizes come from products of image dimensions: compare in 64 bits so a
// wrapped product is never taken for a small block.
int storeHasRoom(int64_t size) {
    return size > 0 && size < static_cast<int64_t>(storeTop) - static_cast<int64_t>(storeNext) ? 1 : 0;
}

int allocateImageMemory(int64_t size, int32_t* start, int32_t* end) {
    // Undo steps live only in room that images do not need: the oldest of
    // all windows go first, unless the block would not fit even without them.
    if (!storeHasRoom(size) && size > 0 && size < static_cast<int64_t>(storeTop) - storeNext + imageStepBytes()) {
        while (!storeHasRoom(size) && dropOldestImageStep() == 0) {
        }
    }
    if (storeHasRoom(size)) {
        *start = storeNext;
        storeNext += static_cast<int32_t>(size);
        *end = storeNext;
        return 0;
    }
    *start = 0;
    *end = 0;
    return 1;
}

void releaseImageMemory(int32_t end, int32_t start) {
    int32_t size = end - start;
    // The one place the store reaches past its blocks: the records and the
    // undo steps that name them follow the blocks down (why the window table
    // lives beside it).
    // A record names a block whatever its slot's kind: a command fills the
    // record of a slot it took before that slot becomes a window.
    for (int s = 0; s < MAX_WINDOWS; s++) {
        if (windowRecord[s].pixelStart >= end) {
            windowRecord[s].pixelStart -= size;
            windowRecord[s].pixelEnd -= size;
        }
    }
    followStepBlocks(end, size);
    int32_t source = end, destination = start;
    storeCompactionMoves = 0;
    while (storeNext - source > MOVE_CHUNK) {
        blockMoveWithinStore(source, destination, MOVE_CHUNK);
        source += MOVE_CHUNK;
        destination += MOVE_CHUNK;
        storeCompactionMoves++;
    }
    if (source != storeNext) {
        blockMoveWithinStore(source, destination, storeNext - source);
        storeCompactionMoves++;
    }
    storeNext -= size;
}

uint8_t* storeBytes(int32_t address) { return arena + (address - STORE_BASE); }

void blockMoveFromStore(int32_t source, void* destination, int64_t count) {
    std::memcpy(destination, storeBytes(source), static_cast<size_t>(count));
}

void blockMoveToStore(const void* source, int32_t destination, int64_t count) {
    std::memcpy(storeBytes(destination), source, static_cast<size_t>(count));
}

void blockMoveWithinStore(int32_t source, int32_t destination, int64_t count) {
    std::memmove(storeBytes(destination), storeBytes(source), static_cast<size_t>(count));
}

uint8_t readStoreByte(int32_t address) { return *storeBytes(address); }

void writeStoreByte(int32_t address, uint8_t value) { *storeBytes(address) = value; }
