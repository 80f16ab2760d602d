// The buffers every command shares, allocated once for the run, and the
// current drawing value.
#pragma once
#include <cstdint>

constexpr int SCRATCH_BUFFER_SIZE = 16384;
constexpr int LINE_BUFFER_SIZE = 1024;
constexpr int WORK_TABLE_ENTRIES = 1024;

extern uint8_t* scratchBuffer;
extern uint8_t* lineBuffers[4];
extern int32_t* workTables[2];
extern uint8_t currentValue;   // the value New fills with and drawing writes

// Zero-filled; 1 when one could not be had (those that were are freed).
int allocateSharedBuffers();
void freeSharedBuffers();
