// The menus' command groups, called with the 0-based item number (separators
// count), and the two tool windows' entry points. Each group lives in the
// folder of its commands (commands/files/file_menu.cpp, ...).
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

// The tool windows' entry points: an item index, or WINDOW_ACTIVATE and
// WINDOW_REDRAW (ui/window_owners.h); the palette window also takes
// WINDOW_TICK, the dispatcher's idle tick.
void thresholdWindow(int32_t item);
void paletteWindow(int32_t item, int32_t* activeField);

// EDIT -> Undo and Redo on the current image window; the event loop also
// gives them Ctrl+Z and Ctrl+Y when no field is active.
// 0, or 1 when there was nothing to move (the bell) or no image window.
int undoCommand();
int redoCommand();

// The region-of-interest step after every event, and the selection that a
// press on an image area starts: 0 when the drag made a region, else 1.
void updateRegionState();
int selectRegion(int32_t slot);
