// PENDING: the command groups other than FILE.
#include "commands/command_groups.h"
void aboutMenu(int32_t) {}
void editMenu(int32_t) {}
void analysisMenu(int32_t) {}
void enhanceMenu(int32_t) {}
void filterMenu(int32_t) {}
void drawMenu(int32_t) {}
void miscMenu(int32_t) {}
void thresholdWindow(int32_t) {}
void paletteWindow(int32_t, int32_t*) {}
void updateRegionState() {}
void selectRegion(int32_t) {}
