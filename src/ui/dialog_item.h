// One control of a window or dialog, and what the dispatcher reports.
#pragma once
#include <cstdint>

// Control kinds (DialogItem::kind).
constexpr int16_t ITEM_BUTTON = 1;      // push button, label in text
constexpr int16_t ITEM_RADIO = 2;       // radio button (param = group) or check box (param 0)
constexpr int16_t ITEM_TEXT = 3;        // text field
constexpr int16_t ITEM_INTEGER = 4;     // integer field, value in intValue
constexpr int16_t ITEM_REAL = 5;        // real field, value in realValue
constexpr int16_t ITEM_AREA = 6;        // plain area; a click leaves x in state, y in param
constexpr int16_t ITEM_HSCROLL = 7;     // horizontal scroll bar: state position 1..param
constexpr int16_t ITEM_VSCROLL = 8;     // vertical scroll bar
constexpr int16_t ITEM_INACTIVE = 9;

struct DialogItem {
    int16_t kind;
    int32_t left;      // template: offset from the owner's left edge
    int32_t top;       // template: offset from the owner's top edge
    int32_t right;     // inclusive; template: the width
    int32_t bottom;    // inclusive; template: the height
    int16_t state;     // per kind (selection, position, pressed, selected)
    int16_t param;     // per kind (group, max characters, positions)
    char text[60];
    double realValue;
    int32_t intValue;
};

// Event codes of dispatchEvent.
constexpr int32_t EVENT_KEY = 7;      // datum: active field or -1
constexpr int32_t EVENT_MENU = 8;     // datum: menu | item << 16
constexpr int32_t EVENT_ITEM = 9;     // datum: item index
constexpr int32_t EVENT_OUTSIDE = 10; // datum: x | y << 16

struct UiEvent {
    int32_t code;
    int32_t datum;
    int32_t character;   // EVENT_KEY: the key, as platformReadKey gives it; else 0
};
