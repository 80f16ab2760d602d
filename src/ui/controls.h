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

// The cursor bracket of every drawing: hides the cursor and tells whether it
// was shown; endDrawing shows it again only then, so a caller that hid the
// cursor itself keeps it hidden.
int beginDrawing();
void endDrawing(int wasVisible);

// The geometry of a field (kinds 3 to 5): its row band, the caret column
// before character i.
int32_t fieldBandTop(const DialogItem* field);
int32_t fieldBandBottom(const DialogItem* field);
int32_t fieldCaretX(const DialogItem* field, int32_t i);
