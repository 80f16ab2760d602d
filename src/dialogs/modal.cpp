/*
 * Carries a modal dialog from opening to closing, with the caller owning the items and the
 * rectangle. Nothing is remembered here, so closeDialog must get the same rectangle as openDialog,
 * and it must be called for the menus to come back.
 */
#include "dialogs/modal.h"

#include "display/font.h"
#include "input/mouse.h"
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "ui/menu.h"
#include "windows/image_window.h"
#include "ui/dialog_item.h"

void openDialog(int32_t left, int32_t top, int32_t right, int32_t bottom, DialogItem* items, int32_t count) {
    drawPanel(left, top, right, bottom);
    drawItems(items, count);
    // The user must be able to answer, even after a meter left the cursor hidden.
    showCursor();
    setMenusInert();
}

int32_t waitForButton(DialogItem* items, int32_t count, int32_t* activeField) {
    for (;;) {
        const UiEvent e = dispatchEvent(items, count, activeField);
        // The code is tested first because datum is used as an item index only for EVENT_ITEM.
        if (e.code == EVENT_ITEM && items[e.datum].kind == ITEM_BUTTON && items[e.datum].state == 1) return e.datum;
    }
}

void closeDialog(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    setMenusLive();
    repaintArea(left, top, right, bottom);
}

void drawDialogLabels(const DialogLabel* labels, int32_t count, int32_t left, int32_t top) {
    const int shown = beginDrawing();
    for (int32_t i = 0; i < count; i++) drawText(left + labels[i].x, top + labels[i].baseline, labels[i].text);
    endDrawing(shown);
}
