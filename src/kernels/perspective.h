// The perspective plot of a small rectangle of values: a wire-frame surface
// turned 30 degrees and tilted 45, hidden lines removed by a floating
// horizon, drawn black on a 512 x 480 image of paper.
#pragma once
#include <cstdint>

#include "store/image_record.h"

constexpr int32_t PERSPECTIVE_REACH = 50;   // a corner stays within this of the anchor
constexpr int32_t PERSPECTIVE_MAX_SIDE = PERSPECTIVE_REACH + 1;
constexpr int32_t PERSPECTIVE_WIDTH = 512, PERSPECTIVE_LINES = 480;
constexpr int32_t PERSPECTIVE_ORIGIN_LINE = 25;   // plot point (X, Y) is image (X, Y + 25)

// The values of the selection: row 0 is its bottom line, column 0 its left.
struct PerspectiveSamples {
    int32_t width, height;   // 1 .. PERSPECTIVE_MAX_SIDE
    uint8_t value[PERSPECTIVE_MAX_SIDE][PERSPECTIVE_MAX_SIDE];
};

// A corner's coordinate kept within PERSPECTIVE_REACH of the anchor's.
int32_t clampToReach(int32_t anchor, int32_t coordinate);

struct PlotPoint {
    int32_t x, y;
};
// Where the grid point (u, v) of height s lands, before the 25-line offset;
// heights are scaled so that zmin is 0 and zmax 40 units up (all 0 when
// zmin = zmax). Single precision throughout, truncated towards zero.
PlotPoint projectGridPoint(float u, float v, float s, float zmin, float zmax);

// Draws the surface into plot, a PERSPECTIVE_WIDTH x PERSPECTIVE_LINES image
// of paper, under the meter "Perspective plot": the left and front walls,
// then the mesh, near to far. 0, or 1 when the samples' size is out of range.
int plotSurface(const PerspectiveSamples* samples, const ImageWindow* plot);
