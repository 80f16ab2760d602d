// The event dispatcher: waits for input and works the items of one array.
#pragma once
#include <cstdint>
#include "input/mouse.h"
#include "ui/dialog_item.h"

// Input codes of waitInput / pollInput.
constexpr int INPUT_NONE = 0;
constexpr int INPUT_LEFT_DOWN = 1;
constexpr int INPUT_LEFT_UP = 2;
constexpr int INPUT_MIDDLE_DOWN = 3;
constexpr int INPUT_MIDDLE_UP = 4;
constexpr int INPUT_RIGHT_DOWN = 5;
constexpr int INPUT_RIGHT_UP = 6;
constexpr int INPUT_KEY = 7;

UiEvent dispatchEvent(DialogItem* items, int32_t count, int32_t* activeField);
// Waits for the next change, moving the cursor meanwhile; the reading that
// changed is left in *mouse.
int waitInput(int* character, MouseState* mouse);
// One comparison of a fresh reading with *previous (updated to the reading).
int pollInput(MouseState* previous, int* character);
int selectedInGroup(const DialogItem* items, int group, int32_t count);
// Waits, calling the idle step, until the left button is up.
void waitForLeftRelease();
