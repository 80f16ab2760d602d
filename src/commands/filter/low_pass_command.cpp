// FILTER -> Low-pass: one of four box averages, chosen in one group of radio
// buttons.
#include "commands/command_support.h"
#include "commands/filter/filter_commands.h"
#include "commands/filter/filter_dialog.h"
#include "input/mouse.h"
#include "kernels/box_filter.h"
#include "store/window_table.h"

namespace {

constexpr int16_t BOX_GROUP = 1;
// OK and CANCEL come first, as askFilter expects. The order of the radio buttons decides the box
// code handed to boxFilter, so moving one changes what its label does.
constexpr DialogItem LOW_PASS_ITEMS[] = {
    {ITEM_BUTTON, 36, 110, 80, 20, 0, 0, "OK", 0.0, 0},
    {ITEM_BUTTON, 154, 110, 80, 20, 0, 0, "CANCEL", 0.0, 0},
    {ITEM_RADIO, 20, 20, 10, 10, 1, BOX_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 20, 40, 10, 10, 0, BOX_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 20, 60, 10, 10, 0, BOX_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 20, 80, 10, 10, 0, BOX_GROUP, "", 0.0, 0},
};
constexpr DialogLabel LOW_PASS_LABELS[] = {
    {40, 34, "2 x 2 Average"}, {40, 54, "3 x 3 Average"}, {40, 74, "3 x 1 (Horizontal) Average"},
    {40, 94, "1 x 3 (Vertical) Average"},
};
// Six items: two buttons and four radio buttons, which makes four labels to draw.
constexpr FilterDialog LOW_PASS_DIALOG = {270, 150, 6, LOW_PASS_ITEMS, LOW_PASS_LABELS};

}  // namespace

int lowPassRecord(ImageWindow* image, int32_t box) { return reportFilter(boxFilter(image, box)); }

int lowPassCommand() {
    // askFilter writes two choices whatever the dialog holds; with no second group this one is set
    // to 0 and ignored.
    int32_t slot = 0, box = 0, unused = 0;
    if (filterSlot(&slot) != 0) return 1;
    if (askFilter(&LOW_PASS_DIALOG, &box, &unused) != 0) return 0;
    hideCursor();
    // Begun only after OK, and matched by finishFilter on success and failure alike.
    beginImageChange(slot, bandStep(0, 1));
    const int failed = lowPassRecord(&windowRecord[slot], box);
    showCursor();
    return finishFilter(slot, failed);
}
