// The FILTER dialogs: a panel of OK, CANCEL and one or two groups of radio
// buttons, each button with its label beside it.
#pragma once
#include <cstdint>

#include "dialogs/modal.h"
#include "ui/dialog_item.h"

constexpr int32_t FILTER_DIALOG_MOST_ITEMS = 9;

struct FilterDialog {
    int32_t width, height;
    int32_t itemCount;
    const DialogItem* items;     // itemCount of them, relative to the panel
    const DialogLabel* labels;   // one a radio button
};

constexpr const char* NO_IMAGE_TO_FILTER = "ERROR... no image to filter.";

// The radio buttons chosen in groups 1 and 2 on OK (second is 0 when the
// dialog has one group); 1 on CANCEL.
int askFilter(const FilterDialog* dialog, int32_t* first, int32_t* second);

// The current image window's slot, or 1 after the message.
int filterSlot(int32_t* slot);
// The filter's outcome (a FILTER_ code) as the command's result: 0, or 1
// after its message.
int reportFilter(int outcome);
// The command's result once its filter has run: the window's image redrawn
// unless the filter failed (and said so).
int finishFilter(int32_t slot, int failed);
