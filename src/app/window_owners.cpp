/*
 * Fits the functions of the image, threshold and palette windows to the callbacks of one table,
 * indexed by window kind. The image wrappers pass their slot on, so one row serves every image
 * window. The threshold and palette wrappers drop the slot and lead activation, redraw and item
 * presses into a single entry point per window, which tells them apart by the code it is given.
 */
#include "app/window_owners.h"

#include "commands/command_groups.h"
#include "store/window_table.h"
#include "windows/image_display.h"
#include "windows/image_window.h"

namespace {

void imageActivate(int32_t slot, int32_t*) { drawImageWindow(slot, 1); }
void imageRedraw(int32_t slot) { drawImageWindow(slot, 0); }

// The controls of an image window; a press on the image is a region selection.
void imageItem(int32_t slot, int32_t item, int32_t*) {
    switch (item) {
    case IMAGE_CLOSE_BOX: closeWindowOf(slot); break;
    case IMAGE_TITLE_BAR: dragWindow(slot); break;
    case IMAGE_FULL_SCREEN_BOX: showFullScreen(slot); break;
    case IMAGE_VERTICAL_BAR:
    case IMAGE_HORIZONTAL_BAR: redrawAfterScroll(slot); break;
    case IMAGE_SIZE_BOX: resizeImageWindow(slot); break;
    // Any item without a case above lands here, so a new control needs its own case or a press on
    // it starts a selection.
    default: selectRegion(slot); break;
    }
}

void thresholdActivate(int32_t, int32_t*) { thresholdWindow(WINDOW_ACTIVATE); }
void thresholdRedraw(int32_t) { thresholdWindow(WINDOW_REDRAW); }
void thresholdItem(int32_t, int32_t item, int32_t*) { thresholdWindow(item); }

void paletteActivate(int32_t, int32_t* activeField) { paletteWindow(WINDOW_ACTIVATE, activeField); }
void paletteRedraw(int32_t) {
    // The redraw callback carries no field index, so a local one is lent for the call and dropped
    // afterwards.
    int32_t activeField = -1;
    paletteWindow(WINDOW_REDRAW, &activeField);
}
void paletteTick(int32_t, int32_t* activeField) { paletteWindow(WINDOW_TICK, activeField); }
void paletteItem(int32_t, int32_t item, int32_t* activeField) { paletteWindow(item, activeField); }

}  // namespace

// The tool windows close through their own items; their rows have no close.
const WindowOwner PROGRAM_WINDOW_OWNERS[KIND_COUNT] = {
    /* KIND_FREE */ {nullptr, nullptr, nullptr, nullptr, nullptr},
    /* KIND_IMAGE */ {imageActivate, imageRedraw, nullptr, imageItem, closeWindow},
    /* KIND_THRESHOLD */ {thresholdActivate, thresholdRedraw, nullptr, thresholdItem, nullptr},
    /* KIND_PALETTE */ {paletteActivate, paletteRedraw, paletteTick, paletteItem, nullptr},
    /* KIND_REGION */ {nullptr, nullptr, nullptr, nullptr, nullptr},
};
