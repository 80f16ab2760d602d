// Drawing the controls, and reading number fields.
#pragma once
#include <cstdint>
#include "ui/dialog_item.h"

void drawPanel(int32_t left, int32_t top, int32_t right, int32_t bottom);
void drawItems(DialogItem* items, int32_t count);
void drawItem(DialogItem* item);
void invertButton(const DialogItem* item);
void clearItem(const DialogItem* item);
// The thumb of a scroll bar of either kind moved from position previous to
// the bar's state, over a fresh track.
void drawScrollThumb(const DialogItem* bar, int32_t previous);
// 0 parsed, 1 empty text, -1 a second decimal point in a real field.
int parseField(DialogItem* items, int32_t index);
// Moves count items by (dx, dy).
void shiftItems(DialogItem* items, int32_t count, int32_t dx, int32_t dy);
// Copies count template records to items, moved to (originX, originY).
void placeItems(const DialogItem* templ, DialogItem* items, int32_t originX, int32_t originY,
                int32_t count);


// The geometry of a field (kinds 3 to 5): its row band, the caret column
// before character i.
int32_t fieldBandTop(const DialogItem* field);
int32_t fieldBandBottom(const DialogItem* field);
int32_t fieldCaretX(const DialogItem* field, int32_t i);
