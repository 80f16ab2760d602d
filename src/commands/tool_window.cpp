/*
 * Keeps one window slot for each kind of tool window and supplies the drawing and recolouring
 * steps those windows share. A caller hands its shape to toolWindowToDraw, then draws the frame
 * and its own items in the slot it gets back. To recolour, imageToRecolour comes first and
 * setImageColours second, so that the change is begun while the old table is still in place.
 */
#include "commands/tool_window.h"

#include <cstdlib>
#include <cstring>

#include "commands/command_support.h"
#include "dialogs/message.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "store/window_table.h"
#include "ui/controls.h"
#include "windows/image_window.h"

int32_t findToolWindow(int32_t kind) {
    for (int32_t s = 0; s < MAX_WINDOWS; s++)
        if (windowKind[s] == kind && windowItems[s] != nullptr) return s;
    return -1;
}

// Whenever this returns 1, *slot is -1. A window that already exists returns before placeItems, so
// its items keep their present positions.
int toolWindowToDraw(const ToolWindowShape* shape, int activate, int32_t* slot, int* made) {
    *made = 0;
    *slot = findToolWindow(shape->kind);
    if (*slot >= 0) return 0;
    if (!activate) return 1;
    int32_t s = 0;
    if (findFreeWindowSlot(&s) != 0) {
        showMessage("ERROR... cannot open any more windows.");
        return 1;
    }
    // Allocated before the record is touched, so a failure has only the slot to give back.
    auto* items = static_cast<DialogItem*>(std::calloc(static_cast<size_t>(shape->itemCount), sizeof(DialogItem)));
    if (items == nullptr) {
        closeWindowSlot(s);
        reportOutOfMemory();
        return 1;
    }
    // A closed image's geometry and table may still be in the record.
    windowRecord[s] = ImageWindow{};
    placeItems(shape->items, items, shape->left, shape->top, shape->itemCount);
    windowItems[s] = items;
    windowItemCount[s] = shape->itemCount;
    windowKind[s] = shape->kind;
    *slot = s;
    *made = 1;
    return 0;
}

void drawToolWindowFrame(const ToolWindowShape* shape, int32_t slot) {
    const DialogItem* items = windowItems[slot];
    const int shown = beginDrawing();
    drawWindowFrame(items[shape->itemCount - 1], items[1], shape->title);
    // Labels are offset from the corner of item 0, although the frame itself is the last item.
    drawDialogLabels(shape->labels, shape->labelCount, items[0].left, items[0].top);
    endDrawing(shown);
}

// Stamps 4, 9 and -1 in three image slots give the second; a negative stamp is passed over.
int32_t frontImageSlot() {
    int32_t front = -1;
    for (int32_t s = 0; s < MAX_WINDOWS; s++)
        if (windowKind[s] == KIND_IMAGE && windowStamp[s] >= 0 && (front < 0 || windowStamp[s] > windowStamp[front]))
            front = s;
    return front;
}

int32_t imageToRecolour() {
    const int32_t image = frontImageSlot();
    if (image < 0) soundBell();
    else beginImageChange(image, COLOUR_STEP);
    return image;
}

void invertInside(const DialogItem& item) {
    const int shown = beginDrawing();
    for (int32_t y = item.top + 1; y < item.bottom; y++)
        for (int32_t x = item.left + 1; x < item.right; x++) invertPixel(x, y);
    endDrawing(shown);
}

void fillInside(const DialogItem& item, uint8_t colour) {
    // An item from 10 to 12 has one column inside, 11; from 10 to 11 it has none.
    if (item.right - item.left < 2 || item.bottom - item.top < 2) return;
    const int shown = beginDrawing();
    fillRectangle(item.left + 1, item.top + 1, item.right - 1, item.bottom - 1, colour);
    endDrawing(shown);
}

void setImageColours(ImageWindow* image, int16_t kind, const uint8_t* table) {
    std::memmove(image->colours, table, COLOUR_TABLE_BYTES);
    image->colourKind = kind;
}
