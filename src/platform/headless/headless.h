// Control of the headless back end, for velk-replay, velk-batch and tests.
#pragma once
#include <cstdint>
#include <string>

struct HeadlessOptions {
    uint32_t memoryKb = 1048576;
    int mousePresent = 1;
    int displayPresent = 1;
};

void headlessConfigure(const HeadlessOptions& options);
// Direct input for tests: set the pointer and buttons, queue a key.
void headlessSetMouse(int x, int y, int buttons);
void headlessQueueKey(int character);
uint64_t headlessIdleSteps();
