// The state the program runs on, opened and closed as one by velk,
// velk-replay, velk-batch, the benchmarks and the tests: the store, the
// window table with every slot free, the shared buffers, and the owners of
// each window kind.
#pragma once
#include <cstdint>

// 0 when everything could be had; 1 when something was refused, with all of
// it undone.
int openProgramState(int32_t storeTop);
// Closes every slot (releasing its block and items) and frees it all; safe
// to call when nothing or only part is open.
void closeProgramState();
