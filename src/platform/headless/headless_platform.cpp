#include <cstring>
#include <deque>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {
HeadlessOptions options;
uint8_t framebuffer[SCREEN_BYTES];
uint8_t dac[768];
int mouseX = 0, mouseY = 0, mouseButtons = 0;
int boundLeft = 0, boundRight = SCREEN_WIDTH - 1, boundTop = 0, boundBottom = SCREEN_HEIGHT - 1;
std::deque<int> keys;
uint64_t idleSteps = 0;

int clampTo(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
}  // namespace

void headlessConfigure(const HeadlessOptions& o) { options = o; }

void headlessSetMouse(int x, int y, int buttons) {
    mouseX = clampTo(x, boundLeft, boundRight);
    mouseY = clampTo(y, boundTop, boundBottom);
    mouseButtons = buttons;
}

void headlessQueueKey(int character) { keys.push_back(character); }

uint64_t headlessIdleSteps() { return idleSteps; }

int platformDetectScreen() { return options.displayPresent ? 1 : 0; }
const char* platformScreenFailure() { return "no display in this run"; }
void platformOpenScreen() {}
void platformCloseScreen() {}
uint8_t* platformFramebuffer() { return framebuffer; }
void platformWriteDac(const uint8_t d[768]) { std::memcpy(dac, d, sizeof dac); }
const uint8_t* platformDac() { return dac; }
void platformPresent() {}

int platformMousePresent() { return options.mousePresent; }

void platformReadMouse(int* x, int* y, int* buttons) {
    *x = mouseX;
    *y = mouseY;
    *buttons = mouseButtons;
}

void platformSetMouseBounds(int xMin, int xMax, int yMin, int yMax) {
    boundLeft = xMin;
    boundRight = xMax;
    boundTop = yMin;
    boundBottom = yMax;
    headlessSetMouse(mouseX, mouseY, mouseButtons);
}

int platformReadKey(int* character) {
    if (keys.empty()) return -1;
    *character = keys.front();
    keys.pop_front();
    return 0;
}

void platformIdle() { idleSteps++; }

uint32_t platformMillis() { return static_cast<uint32_t>(idleSteps); }

uint32_t platformExtendedMemoryKb() { return options.memoryKb; }
