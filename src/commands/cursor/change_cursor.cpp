#include "commands/cursor/change_cursor.h"

#include <cstdint>
#include <cstdlib>

#include "input/mouse.h"
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "ui/menu.h"
#include "dialogs/message.h"
#include "windows/image_window.h"
#include "ui/dialog_item.h"

namespace {
constexpr int SHAPES = 3;
constexpr int32_t PANEL_WIDTH = 134;
constexpr int32_t PANEL_HEIGHT = 58;
constexpr int32_t PANEL_LEFT = (640 - PANEL_WIDTH) / 2;
constexpr int32_t PANEL_TOP = (464 - PANEL_HEIGHT) / 2 + 16;
constexpr int32_t PANEL_RIGHT = PANEL_LEFT + PANEL_WIDTH;
constexpr int32_t PANEL_BOTTOM = PANEL_TOP + PANEL_HEIGHT;
}  // namespace

int changeCursor() {
    auto* boxes = static_cast<DialogItem*>(std::calloc(SHAPES, sizeof(DialogItem)));
    if (boxes == nullptr) {
        reportOutOfMemory();
        return 1;
    }
    drawPanel(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
    for (int i = 0; i < SHAPES; i++) {
        DialogItem& b = boxes[i];
        b.kind = ITEM_AREA;
        b.left = PANEL_LEFT + 20 + 38 * i;
        b.top = PANEL_TOP + 20;
        b.right = b.left + 17;
        b.bottom = b.top + 17;
        b.state = -1;
        b.param = -1;
    }
    drawItems(boxes, SHAPES);
    hideCursor();
    for (int i = 0; i < SHAPES; i++) drawCursorShape(boxes[i].left + 1, boxes[i].top + 1, i);
    showCursor();
    setMenusInert();
    int32_t activeField = -1;
    while (dispatchEvent(boxes, SHAPES, &activeField).code != EVENT_ITEM) {
    }
    setMenusLive();
    for (int i = 0; i < SHAPES; i++) {
        if (boxes[i].state != -1) {
            setCursorShape(i);
            break;
        }
    }
    repaintArea(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
    std::free(boxes);
    return 0;
}
