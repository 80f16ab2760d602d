// ANALYSIS -> Statistics: band 0 of the current image measured, and a new
// "statistics" window with its histogram and figures.
#include <cstdio>

#include "commands/analysis/analysis_commands.h"
#include "commands/command_support.h"
#include "dialogs/message.h"
#include "input/mouse.h"
#include "store/window_table.h"
#include "windows/image_display.h"

namespace {

constexpr const char* NO_IMAGE_TO_ANALYSE = "ERROR... no image to analyse.";

struct ValueLabel {
    int32_t x;
    const char* text;
};
constexpr ValueLabel VALUE_LABELS[] = {{17, "0"}, {137, "128"}, {264, "255"}};

// Works on the image in the slot's record, so the slot must already hold the plot image. Each
// figure's label and value are joined into one line and drawn at the baseline that
// statisticsFigureText supplies for it.
void drawFigures(const StatisticsFigures* figures, int32_t slot) {
    for (const ValueLabel& l : VALUE_LABELS) drawImageText(slot, l.x, STATISTICS_VALUE_BASELINE, l.text);
    for (int i = 0; i < STATISTICS_FIGURE_COUNT; i++) {
        StatisticsFigureText t;
        statisticsFigureText(figures, i, &t);
        char line[64];
        std::snprintf(line, sizeof line, "%s%s", t.label, t.value);
        drawImageText(slot, STATISTICS_FIGURE_X, t.baseline, line);
    }
}

}  // namespace

int makeStatisticsImage(const StatisticsFigures* figures, int32_t* slot) {
    if (openPlotImage(STATISTICS_WIDTH, STATISTICS_LINES, "statistics", slot) != 0) return 1;
    // The histogram is drawn before the text, so the labels and figures lie over it.
    drawStatistics(figures, &windowRecord[*slot]);
    drawFigures(figures, *slot);
    return 0;
}

int statisticsCommand() {
    int32_t source = 0;
    if (currentImageSlot(NO_IMAGE_TO_ANALYSE, &source) != 0) return 1;
    // The source is measured before a slot is taken for the plot, so a failed measurement has no
    // window to close.
    StatisticsFigures figures;
    hideCursor();
    const int failed = measureStatistics(&windowRecord[source], &figures);
    // The pointer is shown again before the result is tested, so the early return cannot leave it
    // hidden.
    showCursor();
    if (failed) {
        showMessage(NO_IMAGE_TO_ANALYSE);
        return 1;
    }
    int32_t slot = 0;
    hideCursor();
    const int notMade = makeStatisticsImage(&figures, &slot);
    showCursor();
    // No message here: openPlotImage has already given one and closed any slot it took.
    if (notMade) return 1;
    return showNewImageWindow(slot);
}
