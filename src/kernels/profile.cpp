/*
 * Turns a line into a list of points and draws the values found there as vertical bars.
 * traceLinePoints fills the coordinates with zero values, the caller then stores the samples, and
 * drawProfile reads only count and the values. The bars go down as whole rows first and the axes
 * are drawn over them.
 */
#include "kernels/profile.h"

#include "kernels/kernel_progress.h"
#include "kernels/plot_image.h"

namespace {

constexpr int32_t BAR_LEFT = 45, BAR_BASE = 275, AXIS_X = 35, AXIS_Y = 285, MARGIN = 60, MIN_WIDTH = 96;

void addPoint(ProfileLine* line, int32_t x, int32_t y) {
    // Points past the table are dropped, so count never exceeds the arrays.
    if (line->count >= PROFILE_MAX_POINTS) return;
    line->x[line->count] = x;
    line->y[line->count] = y;
    line->value[line->count] = 0;
    line->count++;
}

// (x, from) to (x, to) inclusive, stepping towards to.
void addRun(ProfileLine* line, int32_t x, int32_t from, int32_t to) {
    const int32_t step = to >= from ? 1 : -1;
    for (int32_t y = from;; y += step) {
        addPoint(line, x, y);
        if (y == to) return;
    }
}

struct Tick {
    int32_t x, y, dx, dy;
};

void drawAxes(const ImageWindow* plot, int32_t n) {
    for (int32_t y = 20; y < AXIS_Y; y++) plotPoint(plot, AXIS_X, y, PLOT_INK);
    for (int32_t x = AXIS_X; x < BAR_LEFT + n; x++) plotPoint(plot, x, AXIS_Y, PLOT_INK);
    // The left ticks mark values 0, 128 and 255, at 275 minus the value.
    const Tick ticks[] = {{BAR_LEFT, AXIS_Y, 0, 1}, {BAR_LEFT + n, AXIS_Y, 0, 1},
                          {AXIS_X, BAR_BASE, -1, 0}, {AXIS_X, 147, -1, 0}, {AXIS_X, 20, -1, 0}};
    for (const Tick& t : ticks)
        for (int32_t i = 0; i < 5; i++) plotPoint(plot, t.x + i * t.dx, t.y + i * t.dy, PLOT_INK);
}

}  // namespace

void traceLinePoints(int32_t x0, int32_t y0, int32_t x1, int32_t y1, ProfileLine* line) {
    line->count = 0;
    if (x0 == x1) {
        addRun(line, x0, y0, y1);
        return;
    }
    // Both differences are reversed, so the signs cancel. From (0, 0) to (2, 5) the columns reach
    // y = 0, 2 and 5, giving runs of 1, 2 and 3 points.
    const int32_t dx = x0 - x1, dy = y0 - y1, step = x1 > x0 ? 1 : -1;
    int32_t previous = y0;
    for (int32_t x = x0;; x += step) {
        const int32_t y = y0 + ((x - x0) * dy) / dx;
        if (y == previous) addPoint(line, x, y);
        else addRun(line, x, y > previous ? previous + 1 : previous - 1, y);
        previous = y;
        if (x == x1) return;
    }
}

int32_t profileWidth(int32_t count) { return count + MARGIN < MIN_WIDTH ? MIN_WIDTH : count + MARGIN; }

void drawProfile(const ProfileLine* line, const ImageWindow* plot) {
    kernelProgressBegin("Profile");
    // Sized for the widest plot, since plotRow reads as many bytes as the image is wide.
    uint8_t row[PROFILE_MAX_POINTS + MARGIN];
    for (uint8_t& b : row) b = PLOT_PAPER;
    // One row reused from the top down: a column once black stays black.
    for (int32_t level = 255; level >= 0; level--) {
        for (int32_t j = 0; j < line->count; j++)
            if (line->value[j] >= level) row[BAR_LEFT + j] = PLOT_INK;
        plotRow(plot, BAR_BASE - level, row);
        kernelProgressUpdate(255 - level, 255);
    }
    // Must follow the bars: each plotRow replaces a full line and would erase the vertical axis.
    drawAxes(plot, line->count);
    kernelProgressEnd();
}
