// FILTER -> High-Pass: a derivative kernel and what to make of it, chosen in
// two groups of radio buttons.
#include "commands/command_support.h"
#include "commands/filter/filter_commands.h"
#include "commands/filter/filter_dialog.h"
#include "input/mouse.h"
#include "kernels/edge_filter.h"
#include "store/window_table.h"

namespace {

constexpr int16_t KERNEL_GROUP = 1, OUTPUT_GROUP = 2;
// OK must stay first, because askFilter takes item 0 as OK, and the two buttons must precede the
// radio buttons. Each group starts with its first button on, so OK without a click gives Sobel and
// the gradient magnitude.
constexpr DialogItem HIGH_PASS_ITEMS[] = {
    {ITEM_BUTTON, 58, 110, 80, 20, 0, 0, "OK", 0.0, 0},
    {ITEM_BUTTON, 197, 110, 80, 20, 0, 0, "CANCEL", 0.0, 0},
    {ITEM_RADIO, 20, 20, 10, 10, 1, KERNEL_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 20, 40, 10, 10, 0, KERNEL_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 20, 60, 10, 10, 0, KERNEL_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 130, 20, 10, 10, 1, OUTPUT_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 130, 40, 10, 10, 0, OUTPUT_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 130, 60, 10, 10, 0, OUTPUT_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 130, 80, 10, 10, 0, OUTPUT_GROUP, "", 0.0, 0},
};
// One label for each radio button in the same order. askFilter draws itemCount - 2 of them, here 9
// - 2 = 7, so a new button needs a label and a higher count.
constexpr DialogLabel HIGH_PASS_LABELS[] = {
    {40, 34, "Sobel"}, {40, 54, "Prewitt"}, {40, 74, "Simple"},
    {150, 34, "Gradient magnitude"}, {150, 54, "Horizontal derivative"}, {150, 74, "Vertical derivative"},
    {150, 94, "Orientation"},
};
constexpr FilterDialog HIGH_PASS_DIALOG = {335, 150, 9, HIGH_PASS_ITEMS, HIGH_PASS_LABELS};

}  // namespace

int highPassRecord(ImageWindow* image, int32_t kernel, int32_t output) {
    return reportFilter(edgeFilter(image, kernel, output));
}

int highPassCommand() {
    int32_t slot = 0, kernel = 0, output = 0;
    if (filterSlot(&slot) != 0) return 1;
    // Cancelling returns before beginImageChange, so there is no change to end.
    if (askFilter(&HIGH_PASS_DIALOG, &kernel, &output) != 0) return 0;
    hideCursor();
    beginImageChange(slot, bandStep(0, 1));
    const int failed = highPassRecord(&windowRecord[slot], kernel, output);
    showCursor();
    // Ends the change begun above, whether or not the filter worked.
    return finishFilter(slot, failed);
}
