// Who answers for each kind of window: one row of entries per WindowKind,
// installed once by the program, so the dispatcher and the desktop repaint
// reach the tool windows without knowing the commands behind them.
#pragma once
#include <cstdint>

// The reserved item codes of the tool windows' entry points; an entry point
// takes these or one of its item indices.
constexpr int32_t WINDOW_ACTIVATE = -1;   // bring to the front and draw
constexpr int32_t WINDOW_REDRAW = -2;     // draw in place (the desktop repaint)
constexpr int32_t WINDOW_TICK = -3;       // the idle tick while the dispatcher waits

struct WindowOwner {
    void (*activate)(int32_t slot, int32_t* activeField);
    void (*redraw)(int32_t slot);
    void (*tick)(int32_t slot, int32_t* activeField);   // nullptr: no ticks wanted
    // An item of the window used, or a key typed in its field item.
    void (*itemUsed)(int32_t slot, int32_t item, int32_t* activeField);
    void (*close)(int32_t slot);
};

// table holds KIND_COUNT rows indexed by WindowKind; it must outlive the run.
void installWindowOwners(const WindowOwner* table);

// Each calls the slot's row; nothing happens for a free slot, a kind whose
// entry is empty, or before a table is installed.
void activateWindow(int32_t slot, int32_t* activeField);
void redrawWindow(int32_t slot);
void tickWindow(int32_t slot, int32_t* activeField);
void windowItemUsed(int32_t slot, int32_t item, int32_t* activeField);
void closeWindowOf(int32_t slot);

// The slot whose frame (last counted item) holds (x, y), largest stamp
// first; -1 when none.
int32_t windowUnderPoint(int32_t x, int32_t y);
