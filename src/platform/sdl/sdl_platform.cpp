// PENDING: the SDL window back end.
#include "platform/platform.h"
static uint8_t fb[SCREEN_BYTES];
static uint8_t dac[768];
int platformDetectScreen() { return 0; }
const char* platformScreenFailure() { return "not built yet"; }
void platformOpenScreen() {}
void platformCloseScreen() {}
uint8_t* platformFramebuffer() { return fb; }
void platformWriteDac(const uint8_t d[768]) { for (int i = 0; i < 768; i++) dac[i] = d[i]; }
const uint8_t* platformDac() { return dac; }
void platformPresent() {}
int platformMousePresent() { return 1; }
void platformReadMouse(int* x, int* y, int* b) { *x = *y = *b = 0; }
void platformSetMouseBounds(int, int, int, int) {}
int platformReadKey(int*) { return -1; }
void platformIdle() {}
uint32_t platformMillis() { return 0; }
uint32_t platformExtendedMemoryKb() { return 1048576; }
std::string platformPrinterPath() { return std::string(); }
