// The palette window's entry point. Still to come: no palette window is
// opened yet, so nothing calls it with a window of its own.
#include "commands/command_groups.h"

void paletteWindow(int32_t, int32_t*) {}
