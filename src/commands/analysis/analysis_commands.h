// The ANALYSIS commands and what they share: a new plot window, and the
// coordinate read-out in the menu bar.
#pragma once
#include <cstdint>

#include "input/mouse.h"
#include "kernels/statistics.h"

// Each returns 0 when it opened its window (Point Values: when it ended), 1
// after a message.
int pointValuesCommand();
int profileCommand();
int perspectivePlotCommand();
int statisticsCommand();

// A free slot holding a width x lines image of paper, not yet laid out; 1
// after the message (no free slot, no room), with nothing left open.
int openPlotImage(int32_t width, int32_t lines, const char* title, int32_t* slot);

// A new slot holding the statistics image of the figures, as the window
// shows it (not laid out); 1 after the message, with nothing left open.
int makeStatisticsImage(const StatisticsFigures* figures, int32_t* slot);

// The read-out: the menu bar painted white with the label at (10, 15).
void beginReadout(const char* label);
// The x and y fields of the read-out, drawn inside the caller's cursor bracket.
void showReadoutPosition(int32_t x, int32_t y);
// Follows the pointer in the read-out until the left button alone is down;
// that reading.
MouseState readoutUntilLeftPress();
