// The shell's shared state: buffers and globals allocated at start-up, the
// start-up and shut-down sequences and the event loop.
#pragma once
#include <cstdint>

constexpr int SCRATCH_BUFFER_SIZE = 16384;
constexpr int LINE_BUFFER_SIZE = 1024;
constexpr int WORK_TABLE_ENTRIES = 1024;

extern uint8_t* scratchBuffer;
extern uint8_t* lineBuffers[4];
extern int32_t* workTables[2];
extern uint8_t currentValue;
extern int16_t adapterCode;

// The message on the text console before the graphics screen: "%s\a\n\n".
void printStartupMessage(const char* text);

// The whole program: start-up, the event loop, shut-down. Returns the exit
// status (1 after a start-up failure, 0 after Quit).
int runProgram();
// The shut-down sequence; safe to call once from wherever the program is.
void shutdownProgram();
