// The threshold window's entry point. Still to come: no threshold window is
// opened yet, so nothing calls it with a window of its own.
#include "commands/command_groups.h"

void thresholdWindow(int32_t) {}
