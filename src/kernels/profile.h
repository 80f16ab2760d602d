// The profile of a traced line: its points, in the order drawn from the
// anchor, and the bar plot of the values found under them.
#pragma once
#include <cstdint>

#include "store/image_record.h"

// A line across the 640 x 480 screen has at most 640 points; the table has
// room to spare and a longer line is cut at its end.
constexpr int32_t PROFILE_MAX_POINTS = 1024;
constexpr int32_t PROFILE_LINES = 300;

struct ProfileLine {
    int32_t count;
    int32_t x[PROFILE_MAX_POINTS], y[PROFILE_MAX_POINTS];
    uint8_t value[PROFILE_MAX_POINTS];
};

// The points from (x0, y0) to (x1, y1): one point for the same ends; a
// vertical run; otherwise one column at a time from x0 towards x1, the
// column's y = y0 + ((x - x0) x dy) / dx truncated, joined to the previous
// column's y by a vertical run so that steep lines have no gaps. Values are
// left to the caller.
void traceLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ProfileLine* line);

// The plot's width for n samples: n + 60, at least 96 (room for the labels).
int32_t profileWidth(int32_t count);
// Draws the bars, axes and ticks of the line's values into plot, a
// profileWidth x PROFILE_LINES image of paper, under the meter "Profile";
// the value labels "  0", "128" and "255" go at x = 5 on baselines 283, 156
// and 29.
void drawProfile(const ProfileLine* line, const ImageWindow* plot);
