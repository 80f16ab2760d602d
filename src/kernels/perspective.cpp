/*
 * Projects a grid of heights onto a plot and draws it as segments from near to far, hiding what
 * falls behind. plotSurface sets the scale, the height range and an empty horizon, then draws two
 * walls and the mesh. Each segment is turned into points that are tested against the horizon, and
 * only then drawn and used to raise it. The horizon never falls during a plot, so the drawing
 * order decides what is visible. The working state is static, so two calls must not overlap.
 */
#include "kernels/perspective.h"

#include "kernels/kernel_progress.h"
#include "kernels/plot_image.h"

namespace {

constexpr float COS_30 = 0.8660254f, SIN_30 = 0.5f, COS_45 = 0.70710678f;
constexpr float GRID_SPAN = 84.0f, HEIGHT_SPAN = 40.0f, SCALE = 4.0f, ORIGIN = 256.0f;
constexpr int32_t MAX_SEGMENT_POINTS = 1000;

// The smallest Y drawn so far in each column, and the points of the segment
// being drawn: all of one segment is tested before any of it is drawn, so a
// segment never hides part of itself.
struct Horizon {
    int16_t top[PERSPECTIVE_WIDTH];
    int16_t x[MAX_SEGMENT_POINTS], y[MAX_SEGMENT_POINTS];
    int32_t count;
};

// The column test comes first because x indexes top. A point level with the horizon counts as
// hidden, and points beyond the array's room are dropped.
void offer(Horizon* h, int32_t x, int32_t y) {
    if (x < 0 || x >= PERSPECTIVE_WIDTH || y >= h->top[x] || h->count >= MAX_SEGMENT_POINTS) return;
    h->x[h->count] = static_cast<int16_t>(x);
    h->y[h->count] = static_cast<int16_t>(y);
    h->count++;
}

void collectSegment(Horizon* h, PlotPoint p1, PlotPoint p2) {
    const int32_t dx = static_cast<int16_t>(p1.x - p2.x), dy = static_cast<int16_t>(p1.y - p2.y);
    if (dx != 0) {
        // Swapping the ends leaves dy / dx as it was, since both differences would change sign
        // together.
        if (p1.x > p2.x) {
            const PlotPoint t = p1;
            p1 = p2;
            p2 = t;
        }
        int32_t previous = p1.y;
        for (int32_t x = p1.x; x <= p2.x; x++) {
            // From (10, 100) to (14, 92), dx is -4 and dy is 8, so column 12 gets 100 - (-16 / -4)
            // = 96.
            const int32_t y = static_cast<int16_t>(p1.y - static_cast<int16_t>((p1.x - x) * dy) / dx);
            offer(h, x, y);
            // The run joining this column to the last, so steep strokes have no gaps.
            for (int32_t step = previous > y ? 1 : -1, k = y;; k += step) {
                offer(h, x, k);
                if (k == previous) break;
            }
            previous = y;
        }
    } else if (dy != 0) {
        // Runs from the larger Y to the smaller, which is up the plot.
        const int32_t from = p1.y > p2.y ? p1.y : p2.y, to = p1.y > p2.y ? p2.y : p1.y;
        for (int32_t y = from; y >= to; y--) offer(h, p1.x, y);
    } else {
        offer(h, p1.x, p1.y);
    }
}

void plotSegment(Horizon* h, PlotPoint p1, PlotPoint p2, const ImageWindow* plot) {
    h->count = 0;
    collectSegment(h, p1, p2);
    for (int32_t i = 0; i < h->count; i++) {
        // A steep stroke leaves several points in one column, so only a smaller Y may replace the
        // horizon.
        if (h->y[i] < h->top[h->x[i]]) h->top[h->x[i]] = h->y[i];
        plotPoint(plot, h->x[i], h->y[i] + PERSPECTIVE_ORIGIN_LINE, PLOT_INK);
    }
}

// u grows with the row and v with the column, both in steps of step from (u0, v0). zmin is also
// the height of the base plane.
struct Surface {
    const PerspectiveSamples* samples;
    const ImageWindow* plot;
    float step, u0, v0, zmin, zmax;
    Horizon horizon;
};

PlotPoint top(const Surface& s, float u, float v, int32_t r, int32_t c) {
    return projectGridPoint(u, v, s.samples->value[r][c], s.zmin, s.zmax);
}
PlotPoint base(const Surface& s, float u, float v) { return projectGridPoint(u, v, s.zmin, s.zmin, s.zmax); }

// One wall: the strokes from the surface down to the base plane and the
// lines along its top and its foot. Along rows (the left wall, column 0) or
// along columns (the front wall, row 0).
void plotWall(Surface* s, int alongRows, int32_t progressBase) {
    const int32_t n = alongRows ? s->samples->height : s->samples->width;
    float u = s->u0, v = s->v0;
    PlotPoint lastTop{}, lastBase{};
    for (int32_t i = 0; i < n; i++) {
        const PlotPoint t = top(*s, u, v, alongRows ? i : 0, alongRows ? 0 : i), b = base(*s, u, v);
        plotSegment(&s->horizon, t, b, s->plot);
        // The first stroke has no neighbour yet, and lastTop and lastBase are still zero.
        if (i > 0) {
            plotSegment(&s->horizon, lastBase, b, s->plot);
            plotSegment(&s->horizon, lastTop, t, s->plot);
        }
        lastTop = t;
        lastBase = b;
        (alongRows ? u : v) += s->step;
        // The total counts h strokes of the left wall, w of the front wall and w mesh columns.
        // With w = 5 and h = 3 the walls report 1 to 8 and the mesh 10 to 13, out of 13.
        kernelProgressUpdate(progressBase + i + 1, 2 * s->samples->width + s->samples->height);
    }
}

void plotMesh(Surface* s) {
    const int32_t w = s->samples->width, h = s->samples->height;
    // Each point is projected once here, then shared by the segments that meet at it.
    static PlotPoint grid[PERSPECTIVE_MAX_SIDE][PERSPECTIVE_MAX_SIDE];
    float u = s->u0;
    for (int32_t r = 0; r < h; r++, u += s->step) {
        float v = s->v0;
        for (int32_t c = 0; c < w; c++, v += s->step) grid[r][c] = top(*s, u, v, r, c);
    }
    // Column 0 is skipped because the left wall has already drawn its top line.
    for (int32_t c = 1; c < w; c++) {
        for (int32_t r = 0; r < h; r++) {
            plotSegment(&s->horizon, grid[r][c], grid[r][c - 1], s->plot);
            if (r > 0) plotSegment(&s->horizon, grid[r][c], grid[r - 1][c], s->plot);
        }
        kernelProgressUpdate(h + w + c + 1, 2 * w + h);
    }
}

}  // namespace

// With anchor 100, coordinate 180 becomes 150 and 30 becomes 50, so anchor and corner together
// span at most 51 samples.
int32_t clampToReach(int32_t anchor, int32_t coordinate) {
    if (coordinate - anchor < -PERSPECTIVE_REACH) return anchor - PERSPECTIVE_REACH;
    if (coordinate - anchor > PERSPECTIVE_REACH) return anchor + PERSPECTIVE_REACH;
    return coordinate;
}

// Turns the grid, then tilts it; a larger u or a greater height gives a smaller Y, further up the
// plot. At u = v = 0 the lowest value lands on (256, 256) and the highest on (256, 142), from 256
// - 4 * 40 * 0.7071 = 142.86.
PlotPoint projectGridPoint(float u, float v, float s, float zmin, float zmax) {
    const float a = u * COS_30 + v * SIN_30;
    const float b = v * COS_30 - u * SIN_30;
    const float z = zmax == zmin ? 0.0f : -(((s - zmin) / (zmax - zmin)) * HEIGHT_SPAN);
    const float q = z * COS_45 - a * COS_45;
    const float x = SCALE * b + ORIGIN, y = SCALE * q + ORIGIN;
    return PlotPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

int plotSurface(const PerspectiveSamples* samples, const ImageWindow* plot) {
    const int32_t w = samples->width, h = samples->height;
    if (w < 1 || h < 1 || w > PERSPECTIVE_MAX_SIDE || h > PERSPECTIVE_MAX_SIDE) return 1;
    static Surface s;   // 6 KB of horizon and points, kept off the stack
    s.samples = samples;
    s.plot = plot;
    s.step = GRID_SPAN / static_cast<float>(w > h ? w : h);
    // The integer halves put row h / 2 and column w / 2 at the origin: five columns run from -2 to
    // 2 steps, four from -2 to 1.
    s.u0 = -static_cast<float>(h / 2) * s.step;
    s.v0 = -static_cast<float>(w / 2) * s.step;
    s.zmin = s.zmax = samples->value[0][0];
    for (int32_t r = 0; r < h; r++)
        for (int32_t c = 0; c < w; c++) {
            const float z = samples->value[r][c];
            s.zmin = z < s.zmin ? z : s.zmin;
            s.zmax = z > s.zmax ? z : s.zmax;
        }
    // Below every line the plot can show, so the first visible point in a column passes.
    for (int16_t& t : s.horizon.top) t = PERSPECTIVE_WIDTH;
    kernelProgressBegin("Perspective plot");
    plotWall(&s, 1, 0);
    plotWall(&s, 0, h);
    plotMesh(&s);
    kernelProgressEnd();
    return 0;
}
