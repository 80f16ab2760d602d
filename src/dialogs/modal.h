// The pattern every modal dialog follows: draw the panel and the items, make
// the menu bar inert, dispatch until a push button closes it, make the bar
// live again and repaint the panel's rectangle from the windows beneath.
#pragma once
#include <cstdint>
#include "ui/dialog_item.h"

// Draws the panel and the items (number fields show their values) and makes
// the menu bar inert.
void openDialog(int32_t left, int32_t top, int32_t right, int32_t bottom, DialogItem* items, int32_t count);
// Dispatches until a push button (kind 1) of items has been clicked; returns
// its index (its state is then 1). Every other event is handled by the
// dispatcher alone (radio groups, check boxes, fields, scroll bars) or
// swallowed (keys, menu presses, presses outside).
int32_t waitForButton(DialogItem* items, int32_t count, int32_t* activeField);
// Makes the menu bar live again and repaints the rectangle.
void closeDialog(int32_t left, int32_t top, int32_t right, int32_t bottom);

// A line of text on a dialog's panel, at an offset from its corner.
struct DialogLabel {
    int32_t x, baseline;
    const char* text;
};
// Draws count labels on the panel whose corner is (left, top).
void drawDialogLabels(const DialogLabel* labels, int32_t count, int32_t left, int32_t top);
