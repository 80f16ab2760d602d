/*
 * Runs a modal panel with three boxes, one for each pointer shape, and makes the chosen one
 * current. A box's index serves as its shape code throughout: for drawing, for finding the choice
 * and for setting the pointer.
 */
#include "commands/cursor/change_cursor.h"

#include <cstdint>

#include "dialogs/modal.h"
#include "input/mouse.h"
#include "ui/controls.h"
#include "ui/dialog_item.h"
#include "ui/dispatch.h"

namespace {
constexpr int32_t PANEL_WIDTH = 134;
constexpr int32_t PANEL_HEIGHT = 58;
constexpr int32_t PANEL_LEFT = (640 - PANEL_WIDTH) / 2;
// Centred in the 464 lines below the top 16: (464 - 58) / 2 + 16 = 219, which leaves 203 lines
// above and below the panel.
constexpr int32_t PANEL_TOP = (464 - PANEL_HEIGHT) / 2 + 16;
constexpr int32_t PANEL_RIGHT = PANEL_LEFT + PANEL_WIDTH;
constexpr int32_t PANEL_BOTTOM = PANEL_TOP + PANEL_HEIGHT;

// One box a shape, in the order of the shape codes; offsets from the panel.
constexpr int32_t SHAPES = 3;
constexpr DialogItem SHAPE_TEMPLATE[SHAPES] = {
    {ITEM_AREA, 20, 20, 17, 17, -1, -1, "", 0.0, 0},    // CURSOR_ARROW
    {ITEM_AREA, 58, 20, 17, 17, -1, -1, "", 0.0, 0},    // CURSOR_CROSS
    {ITEM_AREA, 96, 20, 17, 17, -1, -1, "", 0.0, 0},    // CURSOR_RING
};
}  // namespace

int changeCursor() {
    DialogItem boxes[SHAPES];
    // The template holds offsets, so a local copy is moved to the panel's place.
    placeItems(SHAPE_TEMPLATE, boxes, PANEL_LEFT, PANEL_TOP, SHAPES);
    openDialog(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, boxes, SHAPES);
    const int shown = beginDrawing();
    for (int i = 0; i < SHAPES; i++) drawCursorShape(boxes[i].left + 1, boxes[i].top + 1, i);
    endDrawing(shown);
    int32_t activeField = -1;
    while (dispatchEvent(boxes, SHAPES, &activeField).code != EVENT_ITEM) {
    }
    // Boxes start with state -1, so the first one with another state is the choice; if none has
    // changed, the pointer keeps its shape.
    for (int i = 0; i < SHAPES; i++) {
        if (boxes[i].state != -1) {
            setCursorShape(i);
            break;
        }
    }
    closeDialog(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
    return 0;
}
