// FILTER -> Order Statistics: the median, maximum or minimum and the shape of
// the neighbourhood, chosen in two groups of radio buttons.
#include "commands/command_support.h"
#include "commands/filter/filter_commands.h"
#include "commands/filter/filter_dialog.h"
#include "input/mouse.h"
#include "kernels/order_filter.h"
#include "store/window_table.h"

namespace {

constexpr int16_t STATISTIC_GROUP = 1, SHAPE_GROUP = 2;
// Two buttons first, then three radio buttons for each group. The first of each starts on, so OK
// straight away means the median over 3 x 3. Their order must follow the codes that orderFilter
// takes.
constexpr DialogItem ORDER_ITEMS[] = {
    {ITEM_BUTTON, 50, 90, 80, 20, 0, 0, "OK", 0.0, 0},
    {ITEM_BUTTON, 180, 90, 80, 20, 0, 0, "CANCEL", 0.0, 0},
    {ITEM_RADIO, 20, 20, 10, 10, 1, STATISTIC_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 20, 40, 10, 10, 0, STATISTIC_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 20, 60, 10, 10, 0, STATISTIC_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 130, 20, 10, 10, 1, SHAPE_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 130, 40, 10, 10, 0, SHAPE_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 130, 60, 10, 10, 0, SHAPE_GROUP, "", 0.0, 0},
};
// Paired with the radio buttons by position; the six entries are the 8 - 2 that askFilter draws.
constexpr DialogLabel ORDER_LABELS[] = {
    {40, 34, "Median"}, {40, 54, "Maximum"}, {40, 74, "Minimum"},
    {150, 34, "3 x 3"}, {150, 54, "3 x 1 (Horizontal)"}, {150, 74, "1 x 3 (Vertical)"},
};
constexpr FilterDialog ORDER_DIALOG = {310, 130, 8, ORDER_ITEMS, ORDER_LABELS};

}  // namespace

// Any message about a failure is shown here, so the command below passes the result on without
// another.
int orderStatisticsRecord(ImageWindow* image, int32_t statistic, int32_t shape) {
    return reportFilter(orderFilter(image, statistic, shape));
}

int orderStatisticsCommand() {
    int32_t slot = 0, statistic = 0, shape = 0;
    if (filterSlot(&slot) != 0) return 1;
    // A cancelled dialog counts as success and leaves the image alone.
    if (askFilter(&ORDER_DIALOG, &statistic, &shape) != 0) return 0;
    hideCursor();
    beginImageChange(slot, bandStep(0, 1));
    const int failed = orderStatisticsRecord(&windowRecord[slot], statistic, shape);
    showCursor();
    // Redraws the window only if the filter succeeded.
    return finishFilter(slot, failed);
}
