/*
 * Carries a filter command through what surrounds the filter itself: finding the image, asking for
 * options, turning the outcome into a message and closing the change. A command calls filterSlot,
 * then askFilter, and finishFilter last, after its own beginImageChange and the filter.
 */
#include "commands/filter/filter_dialog.h"

#include "commands/command_support.h"
#include "dialogs/message.h"
#include "dialogs/modal.h"
#include "display/font.h"
#include "input/mouse.h"
#include "kernels/filter_lines.h"
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "windows/image_display.h"

namespace {
constexpr int32_t OK_BUTTON = 0;
}

int askFilter(const FilterDialog* d, int32_t* first, int32_t* second) {
    // Centred on a 640 by 480 screen, then 16 lower: a 335 by 150 panel starts at 152, 181.
    const int32_t left = (640 - d->width) / 2, top = (480 - d->height) / 2 + 16;
    const int32_t right = left + d->width, bottom = top + d->height;
    DialogItem items[FILTER_DIALOG_MOST_ITEMS];
    placeItems(d->items, items, left, top, d->itemCount);
    openDialog(left, top, right, bottom, items, d->itemCount);
    drawDialogLabels(d->labels, d->itemCount - 2, left, top);   // one a radio button
    int32_t activeField = -1;
    const int32_t button = waitForButton(items, d->itemCount, &activeField);
    closeDialog(left, top, right, bottom);
    // On CANCEL the caller's choices are left untouched.
    if (button != OK_BUTTON) return 1;
    *first = selectedInGroup(items, 1, d->itemCount);
    *second = selectedInGroup(items, 2, d->itemCount);
    if (*second < 0) *second = 0;
    return 0;
}

int filterSlot(int32_t* slot) { return currentImageSlot(NO_IMAGE_TO_FILTER, slot); }

int reportFilter(int outcome) {
    if (outcome == FILTER_NO_IMAGE) showMessage(NO_IMAGE_TO_FILTER);
    else if (outcome == FILTER_NO_MEMORY) reportOutOfMemory();
    return outcome != FILTER_DONE;
}

int finishFilter(int32_t slot, int failed) {
    // The change is ended after a failure too; only the redraw is skipped.
    if (endImageChange(slot, failed)) return 1;
    redrawWindowImage(slot);
    return 0;
}
