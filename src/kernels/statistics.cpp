/*
 * Reduces band 0 to a histogram and seven figures, then renders these as text and as a bar chart.
 * measureStatistics has to fill the StatisticsFigures first, since the text and drawing functions
 * only read it. The chart's bars, axes and ticks share one set of fixed pixel positions, so moving
 * the bars means moving the tick tables too.
 */
#include "kernels/statistics.h"

#include <cmath>
#include <cstdio>

#include "kernels/kernel_progress.h"
#include "kernels/plot_image.h"

namespace {

constexpr int32_t BAR_LEFT = 20, BAR_BASE = 260, BAR_HEIGHT = 250;
constexpr int32_t AXIS_X = 10, AXIS_Y = 270;

// The order is shared: these values index FIGURES, and the first five also index the whole array
// in statisticsFigureText.
enum FigureKind { FIGURE_WIDTH, FIGURE_LINES, FIGURE_BANDS, FIGURE_MAX, FIGURE_MIN, FIGURE_AVERAGE, FIGURE_DEVIATION };
struct FigureRow {
    int32_t baseline;
    const char* label;
    const char* name;
};
constexpr FigureRow FIGURES[STATISTICS_FIGURE_COUNT] = {
    {30, "PIXELS/LINE:   ", "pixels_per_line"}, {45, "LINES/BAND:    ", "lines_per_band"},
    {60, "NO. OF BANDS:  ", "bands"},           {90, "MAX:      ", "max"},
    {105, "MIN:      ", "min"},                 {120, "AVERAGE:  ", "average"},
    {135, "STD. DEV: ", "std_dev"},
};

// Ticks follow the bar geometry: columns 20, 148 and 275 stand under values 0, 128 and 255, and
// rows 260, 135 and 10 mark none, half and all of the tallest bar.
constexpr int32_t VALUE_TICKS[] = {20, 148, 275};
constexpr int32_t COUNT_TICKS[] = {260, 135, 10};

void drawBars(const StatisticsFigures* f, const ImageWindow* plot) {
    // Starting at 1 keeps the division below defined when every count is zero.
    int64_t maxCount = 1;
    for (int64_t c : f->counts) maxCount = c > maxCount ? c : maxCount;
    int32_t scaled[GREY_LEVELS];
    for (int v = 0; v < GREY_LEVELS; v++) scaled[v] = static_cast<int32_t>(f->counts[v] * BAR_HEIGHT / maxCount);
    uint8_t row[STATISTICS_WIDTH];
    for (uint8_t& b : row) b = PLOT_PAPER;
    // One row reused from the top down: a column once black stays black.
    for (int32_t level = BAR_HEIGHT; level >= 0; level--) {
        // Level 250 lands on row 10 and level 0 on row 260. At level 0 every column qualifies, so
        // a value with no pixels still gets one black dot on the base line.
        for (int v = 0; v < GREY_LEVELS; v++)
            if (scaled[v] >= level) row[BAR_LEFT + v] = PLOT_INK;
        plotRow(plot, BAR_BASE - level, row);
        kernelProgressUpdate(BAR_HEIGHT - level, BAR_HEIGHT);
    }
}

void drawAxes(const ImageWindow* plot) {
    for (int32_t y = 10; y < AXIS_Y; y++) plotPoint(plot, AXIS_X, y, PLOT_INK);
    for (int32_t x = AXIS_X; x < 275; x++) plotPoint(plot, x, AXIS_Y, PLOT_INK);
    for (int32_t i = 0; i < 5; i++) {
        for (int32_t x : VALUE_TICKS) plotPoint(plot, x, AXIS_Y + i, PLOT_INK);
        for (int32_t y : COUNT_TICKS) plotPoint(plot, AXIS_X - i, y, PLOT_INK);
    }
}

}  // namespace

int measureStatistics(const ImageWindow* image, StatisticsFigures* f) {
    if (bandHistogram(image, 0, f->counts) != 0) return 1;
    f->pixelsPerLine = image->pixelsPerLine;
    f->lineCount = image->lineCount;
    f->bandCount = image->bandCount;
    const int64_t n = int64_t{image->pixelsPerLine} * image->lineCount;
    f->minimum = 255;
    f->maximum = 0;
    float average = 0.0f, squares = 0.0f;
    // Ascending order makes the first occupied value the minimum and the last one the maximum. The
    // 64-bit v also keeps v * v * count from overflowing 32 bits. Two pixels of 10 and two of 20
    // give average 15, squares 250 and deviation sqrt(250 - 225) = 5.
    for (int64_t v = 0; v < GREY_LEVELS; v++) {
        if (f->counts[v] == 0) continue;
        f->minimum = f->minimum < v ? f->minimum : static_cast<int32_t>(v);
        f->maximum = static_cast<int32_t>(v);
        average = static_cast<float>(average + static_cast<long double>(v * f->counts[v]) / n);
        squares = static_cast<float>(squares + static_cast<long double>(v * v * f->counts[v]) / n);
    }
    f->average = average;
    const double difference = double{squares} - double{average} * double{average};
    f->deviation = difference < 0.0 ? 0.0f : static_cast<float>(std::sqrt(difference));
    return 0;
}

void statisticsFigureText(const StatisticsFigures* f, int index, StatisticsFigureText* text) {
    const FigureRow& row = FIGURES[index];
    text->baseline = row.baseline;
    text->label = row.label;
    text->name = row.name;
    const int32_t whole[] = {f->pixelsPerLine, f->lineCount, f->bandCount, f->maximum, f->minimum};
    if (index < FIGURE_AVERAGE) std::snprintf(text->value, sizeof text->value, "%ld", static_cast<long>(whole[index]));
    else std::snprintf(text->value, sizeof text->value, "%3.5f",
                       double{index == FIGURE_AVERAGE ? f->average : f->deviation});
}

void drawStatistics(const StatisticsFigures* f, const ImageWindow* plot) {
    kernelProgressBegin("Statistics");
    // The bars are written as whole rows, paper included, that span the axis column, so the axes
    // have to come afterwards.
    drawBars(f, plot);
    drawAxes(plot);
    kernelProgressEnd();
}
