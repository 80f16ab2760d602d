/*
 * Gets the shared buffers as one set: a failed allocation is only noted while the rest are still
 * tried, then everything is released, so the caller ends up with all of them or with null
 * pointers.
 */
#include "store/shared_buffers.h"

#include <cstdlib>

uint8_t* scratchBuffer = nullptr;
uint8_t* lineBuffers[4] = {nullptr, nullptr, nullptr, nullptr};
int32_t* workTables[2] = {nullptr, nullptr};
uint8_t currentValue = 255;

int allocateSharedBuffers() {
    int failed = 0;
    scratchBuffer = static_cast<uint8_t*>(std::calloc(SCRATCH_BUFFER_SIZE, 1));
    failed |= scratchBuffer == nullptr;
    for (auto& b : lineBuffers) {
        b = static_cast<uint8_t*>(std::calloc(LINE_BUFFER_SIZE, 1));
        failed |= b == nullptr;
    }
    for (auto& t : workTables) {
        t = static_cast<int32_t*>(std::calloc(WORK_TABLE_ENTRIES, sizeof(int32_t)));
        failed |= t == nullptr;
    }
    if (failed) freeSharedBuffers();
    return failed;
}

// Also runs after a partial allocation or a second time, since free ignores the null pointers.
void freeSharedBuffers() {
    std::free(scratchBuffer);
    scratchBuffer = nullptr;
    for (auto& b : lineBuffers) std::free(b), b = nullptr;
    for (auto& t : workTables) std::free(t), t = nullptr;
}
