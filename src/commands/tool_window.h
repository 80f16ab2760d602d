// What the threshold and palette windows share: their one slot, found or
// made, its frame and labels, the image window at the front, and drawing
// inside their plain areas.
#pragma once
#include <cstdint>

#include "dialogs/modal.h"
#include "store/image_record.h"
#include "ui/dialog_item.h"

struct ToolWindowShape {
    int32_t kind;                 // KIND_THRESHOLD or KIND_PALETTE
    int32_t itemCount;            // the last item is the whole frame
    const DialogItem* items;      // offsets from the window's corner
    int32_t left, top;            // the corner when first made
    const char* title;
    int32_t labelCount;
    const DialogLabel* labels;    // offsets from the window's corner
};

// The slot of the window of that kind; -1 when there is none.
int32_t findToolWindow(int32_t kind);
// The slot to draw for an activation or a redraw. An activation makes the
// window when there is none: a free slot with a cleared record, the items
// placed at the first corner, the kind set, *made 1. 1 when there is
// nothing to draw: a redraw with no window, or after the system's message
// with no slot taken.
int toolWindowToDraw(const ToolWindowShape* shape, int activate, int32_t* slot, int* made);
// The frame with its title and the labels; the caller draws the items.
void drawToolWindowFrame(const ToolWindowShape* shape, int32_t slot);
// The image window with the largest stamp; -1 when none is open.
int32_t frontImageSlot();
// The image either window's APPLY TO IMAGE recolours, with the undo step of
// its colour table kept; -1 after the bell when no image window is open.
int32_t imageToRecolour();
// Every pixel strictly inside the item inverted, or painted one colour.
void invertInside(const DialogItem& item);
void fillInside(const DialogItem& item, uint8_t colour);
// The one change either window's APPLY TO IMAGE makes to an image: its
// colour table and colour kind.
void setImageColours(ImageWindow* image, int16_t kind, const uint8_t* table);
