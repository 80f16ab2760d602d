// The menus' command groups, called with the 0-based item number (separators
// count), and the two tool windows' entry points.
#pragma once
#include <cstdint>

void aboutMenu(int32_t item);      // menu 0
void fileMenu(int32_t item);       // menu 1
void editMenu(int32_t item);       // menu 2
void analysisMenu(int32_t item);   // menu 3
void enhanceMenu(int32_t item);    // menu 4
void filterMenu(int32_t item);     // menu 5
void drawMenu(int32_t item);       // menu 6
void miscMenu(int32_t item);       // menu 7

// -1 activate and bring to front, -2 redraw, else an item index.
void thresholdWindow(int32_t item);
// The same; -3 is the idle tick of the dispatcher.
void paletteWindow(int32_t item, int32_t* activeField);

// The region-of-interest step after every event, and the selection that a
// press on an image area starts.
void updateRegionState();
void selectRegion(int32_t slot);
