// ENHANCE -> Rotate: a quarter turn, either flip or the transpose of the
// current image window, chosen in a dialog of four radio buttons.
#include "commands/command_support.h"
#include "commands/enhance/enhance_commands.h"

#include <iterator>

#include "dialogs/message.h"
#include "dialogs/modal.h"
#include "display/font.h"
#include "input/mouse.h"
#include "kernels/rotate.h"
#include "store/window_table.h"
#include "ui/controls.h"
#include "ui/dialog_item.h"
#include "ui/dispatch.h"
#include "windows/image_display.h"
#include "windows/image_window.h"

namespace {

constexpr int32_t PANEL_WIDTH = 235, PANEL_HEIGHT = 150;
constexpr int32_t PANEL_LEFT = (640 - PANEL_WIDTH) / 2;
constexpr int32_t PANEL_TOP = (480 - PANEL_HEIGHT) / 2 + 16;
constexpr int32_t PANEL_RIGHT = PANEL_LEFT + PANEL_WIDTH, PANEL_BOTTOM = PANEL_TOP + PANEL_HEIGHT;

constexpr int32_t OK_BUTTON = 0, CANCEL_BUTTON = 1;
constexpr int32_t ROTATE_ITEMS = 6;
constexpr int16_t TRANSFORM_GROUP = 1;

constexpr DialogItem ROTATE_TEMPLATE[ROTATE_ITEMS] = {
    {ITEM_BUTTON, 25, 110, 80, 20, 0, 0, "OK", 0.0, 0},
    {ITEM_BUTTON, 130, 110, 80, 20, 0, 0, "CANCEL", 0.0, 0},
    {ITEM_RADIO, 40, 20, 10, 10, 1, TRANSFORM_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 40, 40, 10, 10, 0, TRANSFORM_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 40, 60, 10, 10, 0, TRANSFORM_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 40, 80, 10, 10, 0, TRANSFORM_GROUP, "", 0.0, 0},
};

constexpr DialogLabel ROTATE_LABELS[] = {
    {60, 34, "90 degree rotate"}, {60, 54, "Horizontal flip"}, {60, 74, "Vertical flip"}, {60, 94, "Transpose"},
};

// The chosen transform, or -1 for CANCEL.
int askTransform() {
    DialogItem items[ROTATE_ITEMS];
    placeItems(ROTATE_TEMPLATE, items, PANEL_LEFT, PANEL_TOP, ROTATE_ITEMS);
    openDialog(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, items, ROTATE_ITEMS);
    drawDialogLabels(ROTATE_LABELS, std::size(ROTATE_LABELS), PANEL_LEFT, PANEL_TOP);
    int32_t activeField = -1;
    const int32_t button = waitForButton(items, ROTATE_ITEMS, &activeField);
    closeDialog(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
    return button == OK_BUTTON ? selectedInGroup(items, TRANSFORM_GROUP, ROTATE_ITEMS) : -1;
}

// The horizontal flip turns band 0 over in place, the vertical flip the whole
// block; the other two give the image a new block.
StepArea transformStep(int which, int32_t bands) {
    if (which == TRANSFORM_MIRROR) return bandStep(0, 1);
    if (which == TRANSFORM_FLIP) return bandStep(0, bands);
    return BLOCK_STEP;
}

}  // namespace

// The radio buttons' order, as selectedInGroup counts them, is that of the
// transform codes.
int transformRecord(ImageWindow* image, int transform) {
    int failed = 0;
    switch (transform) {
    case TRANSFORM_ROTATE: failed = rotateQuarterTurn(image); break;
    case TRANSFORM_MIRROR: failed = mirrorLines(image, 0); break;
    case TRANSFORM_FLIP: failed = flipLinesVertically(image); break;
    default: failed = transposeImage(image); break;
    }
    if (failed) reportOutOfMemory();
    return failed;
}

int rotateCommand() {
    int32_t slot = 0;
    if (currentImageSlot("ERROR... no image to transform.", &slot) != 0) return 1;
    const int which = askTransform();
    if (which < 0) return 0;
    hideCursor();
    beginImageChange(slot, transformStep(which, windowRecord[slot].bandCount));
    const int failed = endImageChange(slot, transformRecord(&windowRecord[slot], which));
    showCursor();
    if (failed) return 1;
    if (which == TRANSFORM_MIRROR || which == TRANSFORM_FLIP) redrawWindowImage(slot);
    else refitImageWindow(slot, 1);
    return 0;
}
