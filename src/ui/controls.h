// Drawing the controls, and reading number fields.
#pragma once
#include <cstdint>
#include "ui/dialog_item.h"

void drawPanel(int32_t left, int32_t top, int32_t right, int32_t bottom);
void drawItems(DialogItem* items, int32_t count);
void drawItem(DialogItem* item);
void invertButton(const DialogItem* item);
void clearItem(const DialogItem* item);
void drawHorizontalThumb(const DialogItem* item, int32_t previous);
void drawVerticalThumb(const DialogItem* item, int32_t previous);
// 0 parsed, 1 empty text, -1 a second decimal point in a real field.
int parseField(DialogItem* items, int32_t index);
