// The figures of band 0 of an image (size, range, mean, standard deviation)
// and the statistics image that shows them beside the histogram.
#pragma once
#include <cstdint>

#include "kernels/histogram.h"
#include "store/image_record.h"

struct StatisticsFigures {
    int32_t pixelsPerLine, lineCount, bandCount;
    int32_t minimum, maximum;
    float average, deviation;
    int64_t counts[GREY_LEVELS];
};

// Measures band 0: 0, or 1 when the image has no whole band 0 in its block.
// The moments are summed in value order, each term v x count / N (exact
// 64-bit numerator, extended-precision quotient) added and the sum rounded
// to single precision; the deviation is sqrt(squares - mean^2) in double,
// 0 when rounding makes that negative.
int measureStatistics(const ImageWindow* image, StatisticsFigures* figures);

constexpr int32_t STATISTICS_WIDTH = 450, STATISTICS_LINES = 300;
constexpr int STATISTICS_FIGURE_COUNT = 7;
constexpr int32_t STATISTICS_FIGURE_X = 285, STATISTICS_VALUE_BASELINE = 292;

// One figure as the statistics image prints it: the label, a short name for
// line-oriented output and the value's text.
struct StatisticsFigureText {
    int32_t baseline;
    const char* label;
    const char* name;
    char value[32];
};
void statisticsFigureText(const StatisticsFigures* figures, int index, StatisticsFigureText* text);

// Draws the histogram, its axes and ticks into plot, a STATISTICS_WIDTH x
// STATISTICS_LINES image of paper (kernels/plot_image.h), under the meter
// "Statistics". The figures go at x = STATISTICS_FIGURE_X, each on its
// baseline as label then value; the value labels under the ticks on
// STATISTICS_VALUE_BASELINE.
void drawStatistics(const StatisticsFigures* figures, const ImageWindow* plot);
