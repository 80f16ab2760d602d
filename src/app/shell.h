// The shell: the start-up and shut-down sequences around the event loop.
#pragma once
#include <cstdint>

extern int16_t adapterCode;

// The message on the text console before the graphics screen: "%s\a\n\n".
void printStartupMessage(const char* text);

// The whole program: start-up, the event loop, shut-down. Returns the exit
// status (1 after a start-up failure, 0 after Quit).
int runProgram();
// The shut-down sequence; safe to call once from wherever the program is.
void shutdownProgram();
