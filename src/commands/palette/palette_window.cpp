// DRAW -> Show Palette: the "palette" window. A colour table of its own,
// shown as a bar of all 256 values and loaded into the screen at every
// change: the drawing value picked, its entry edited, the table inverted,
// taken from a standard table or the front image, rotated on the idle tick,
// and given to the front image.
#include <cstdint>

#include "commands/command_groups.h"
#include "commands/tool_window.h"
#include "display/colour_operations.h"
#include "display/palette.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "platform/clamp.h"
#include "platform/platform.h"
#include "store/shared_buffers.h"
#include "store/window_table.h"
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "ui/window_owners.h"
#include "windows/image_window.h"

namespace {

// Places in PALETTE_TEMPLATE and the item numbers paletteWindow receives. GREEN is 11 and has no
// name; it is reached as RED_FIELD + 1. FRAME must stay last, because drawing the first FRAME
// items means everything but the frame.
constexpr int32_t CLOSE_BOX = 0, TITLE_BAR = 1, APPLY_BUTTON = 2, COLOUR_BAR = 3, SWATCH = 4, FASTER = 5,
                  SLOWER = 6, ROTATE = 7, INVERT = 8, VALUE_FIELD = 9, RED_FIELD = 10, BLUE_FIELD = 12,
                  IMAGE_RADIO = 13, GREY_RADIO = 14, SPECTRUM_RADIO = 15, FRAME = 16, PALETTE_ITEMS = 17;
constexpr int32_t COLOUR_BAR_CELLS = 256;
constexpr int32_t ROTATION_START_DELAY = 50, DELAY_STEP = 10;
constexpr int16_t LONGEST_DELAY = INT16_MAX;

constexpr DialogItem PALETTE_TEMPLATE[PALETTE_ITEMS] = {
    {ITEM_RADIO, 0, 0, 15, 15, 0, 0, "", 0.0, 0},                    // close box
    {ITEM_AREA, 15, 0, 283, 15, -1, -1, "", 0.0, 0},                 // title bar
    {ITEM_BUTTON, 79, 180, 140, 20, 0, 0, "APPLY TO IMAGE", 0.0, 0},
    {ITEM_AREA, 20, 30, 257, 18, -1, -1, "", 0.0, 0},                // colour bar
    {ITEM_AREA, 115, 65, 18, 18, -1, -1, "", 0.0, 0},                // swatch
    {ITEM_AREA, 259, 145, 18, 18, -1, -1, "", 0.0, 0},               // "+"
    {ITEM_AREA, 230, 145, 18, 18, -1, -1, "", 0.0, 0},               // "-"
    {ITEM_AREA, 156, 145, 64, 18, -1, -1, "", 0.0, 0},               // ROTATE: intValue 1 while on
    {ITEM_RADIO, 259, 125, 18, 18, 0, 0, "", 0.0, 0},                // INVERT
    {ITEM_INTEGER, 65, 65, 40, 18, 0, 3, "", 0.0, 0},                // VALUE
    {ITEM_INTEGER, 65, 85, 40, 18, 0, 3, "", 0.0, 0},                // RED
    {ITEM_INTEGER, 65, 105, 40, 18, 0, 3, "", 0.0, 0},               // GREEN
    {ITEM_INTEGER, 65, 125, 40, 18, 0, 3, "", 0.0, 0},               // BLUE
    {ITEM_RADIO, 259, 65, 18, 18, 0, 1, "", 0.0, 0},                 // IMAGE
    {ITEM_RADIO, 259, 85, 18, 18, 0, 1, "", 0.0, 0},                 // GRAYS
    {ITEM_RADIO, 259, 105, 18, 18, 0, 1, "", 0.0, 0},                // SPECTRUM
    {ITEM_AREA, 0, 0, 298, 220, -1, -1, "", 0.0, 0},                 // the whole frame
};
constexpr DialogLabel PALETTE_LABELS[] = {
    {20, 82, "VALUE"}, {20, 102, "RED"},   {20, 122, "GREEN"},    {20, 142, "BLUE"},
    {164, 162, "ROTATE"}, {265, 162, "+"}, {236, 162, "-"},       {185, 82, "IMAGE"},
    {185, 102, "GRAYS"},  {185, 122, "SPECTRUM"}, {185, 142, "INVERT"}};
// The left edge centres the 298 wide window on 640 pixels, (640 - 298) / 2 = 171; the top works
// out at 146.
constexpr ToolWindowShape PALETTE_SHAPE = {
    KIND_PALETTE, PALETTE_ITEMS, PALETTE_TEMPLATE, 171, (480 - 220) / 2 + 16, "palette",
    static_cast<int32_t>(sizeof PALETTE_LABELS / sizeof PALETTE_LABELS[0]), PALETTE_LABELS};

// One line of the bar, byte i holding value i. The pixels are values and not colours, so a newly
// loaded table recolours the bar without redrawing it.
struct ValueRow {
    uint8_t bytes[COLOUR_BAR_CELLS];
    constexpr ValueRow() : bytes() {
        for (int32_t i = 0; i < COLOUR_BAR_CELLS; i++) bytes[i] = static_cast<uint8_t>(i);
    }
};
constexpr ValueRow VALUE_ROW;

// Milliseconds between two rotation steps, and the clock's time of the next.
int16_t rotationDelay = ROTATION_START_DELAY;
uint32_t nextRotationTime = 0;

// The ROTATE item's intValue is the only record of whether rotation is on.
int rotating(const DialogItem* items) { return items[ROTATE].intValue != 0; }

// Reads three bytes an entry from the window's own table: value 10 has its red, green and blue at
// 30, 31 and 32.
void setFieldValues(int32_t slot) {
    DialogItem* items = windowItems[slot];
    items[VALUE_FIELD].intValue = currentValue;
    for (int c = 0; c < COLOUR_COMPONENTS; c++)
        items[RED_FIELD + c].intValue = windowRecord[slot].colours[3 * currentValue + c];
}

// The value display brought up to date; a field being typed in keeps its
// caret and stays active.
void refresh(int32_t slot, int fromField, int32_t* activeField) {
    DialogItem* items = windowItems[slot];
    setFieldValues(slot);
    if (!fromField) {
        for (int32_t f = VALUE_FIELD; f <= BLUE_FIELD; f++) items[f].state = 0;
        *activeField = -1;
    }
    fillInside(items[SWATCH], currentValue);
    for (int32_t f = VALUE_FIELD; f <= BLUE_FIELD; f++) {
        clearItem(&items[f]);
        drawItems(&items[f], 1);
    }
}

// The table is no longer one of the three its radio buttons name.
void clearTableChoice(DialogItem* items) {
    for (int32_t r = IMAGE_RADIO; r <= SPECTRUM_RADIO; r++) {
        items[r].state = 0;
        drawItem(&items[r]);
    }
}

// Must follow every change to the window's table, or the screen goes on showing the old colours.
void loadOwnTable(int32_t slot) { loadColourTable(windowRecord[slot].colours); }

void drawPaletteWindow(int32_t slot) {
    DialogItem* items = windowItems[slot];
    const int shown = beginDrawing();
    drawToolWindowFrame(&PALETTE_SHAPE, slot);
    const DialogItem& bar = items[COLOUR_BAR];
    // The bar is 257 wide, so 256 cells fit from one pixel inside its left edge up to the right
    // edge, and one pixel is left out at the top.
    for (int32_t y = bar.top + 1; y < bar.bottom; y++) putSpan(bar.left + 1, y, COLOUR_BAR_CELLS, VALUE_ROW.bytes);
    loadOwnTable(slot);
    setFieldValues(slot);
    fillInside(items[SWATCH], currentValue);
    // The frame is drawn with ROTATE in its resting look, so a running rotation has to be marked
    // again at each redraw.
    if (rotating(items)) invertInside(items[ROTATE]);
    endDrawing(shown);
    drawItems(items, FRAME);
}

void showPaletteWindow(int activate) {
    int32_t slot = 0;
    int made = 0;
    if (toolWindowToDraw(&PALETTE_SHAPE, activate, &slot, &made) != 0) return;
    // Only a new window starts with the grey ramp; an existing one keeps its edited or rotated
    // table through redraws and activation.
    if (made) {
        windowRecord[slot].colourKind = COLOURS_GREY;
        makeGreyRamp(windowRecord[slot].colours);
        windowItems[slot][GREY_RADIO].state = 1;
    }
    drawPaletteWindow(slot);
    if (activate) bringSlotToFront(slot);
}

void rotationTick(int32_t slot) {
    if (!rotating(windowItems[slot])) return;
    // For example, with the next step due at 4294967290 and the clock wrapped round to 4, the
    // difference is 10 and the step is taken; at 4294967285 it is -5 and the tick waits.
    const uint32_t now = platformMillis();
    // Compared as a difference, so the clock may wrap.
    if (static_cast<int32_t>(now - nextRotationTime) < 0) return;
    rotateColourTable(windowRecord[slot].colours);
    loadOwnTable(slot);
    // Counted from now and not from the time that was due, so a late tick does not cause a burst
    // of steps to catch up. A delay of 0 gives a step on every tick.
    nextRotationTime = now + static_cast<uint32_t>(rotationDelay);
}

void toggleRotation(int32_t slot, int32_t* activeField) {
    DialogItem* items = windowItems[slot];
    // Inverting twice restores the box, so the same call marks the start and the stop. It must run
    // once for each change of intValue, or look and state part company.
    invertInside(items[ROTATE]);
    items[ROTATE].state = -1;
    if (rotating(items)) {
        items[ROTATE].intValue = 0;
        return;
    }
    items[ROTATE].intValue = 1;
    rotationDelay = ROTATION_START_DELAY;
    *activeField = -1;
    // Rotated entries no longer form a standard table, so the kind becomes the window's own.
    // Stopping does not turn the entries back, which is why the branch above leaves the kind
    // alone.
    windowRecord[slot].colourKind = COLOURS_OWN;
    clearTableChoice(items);
    nextRotationTime = platformMillis() + ROTATION_START_DELAY;
    refresh(slot, 0, activeField);
}

// "+" and "-": the box flashes while the button is held.
void changeDelay(const DialogItem& box, int32_t step) {
    invertInside(box);
    waitForLeftRelease();
    invertInside(box);
    // The sum is an int and is clamped before it is narrowed, so 32767 + 10 stays at 32767. From
    // the starting 50, five presses of "+" reach 0 and more change nothing.
    rotationDelay = static_cast<int16_t>(clampTo(rotationDelay + step, 0, LONGEST_DELAY));
}

void applyToFrontImage(int32_t slot) {
    const int32_t image = imageToRecolour();
    // With no image to recolour the click has no effect.
    if (image < 0) return;
    setImageColours(&windowRecord[image], windowRecord[slot].colourKind, windowRecord[slot].colours);
    clearTableChoice(windowItems[slot]);
}

void pickFromBar(int32_t slot, int32_t* activeField) {
    const DialogItem& bar = windowItems[slot][COLOUR_BAR];
    // The bar's state holds the horizontal position of the click. One pixel inside the left edge
    // is value 0 and 256 pixels inside is 255; the edges themselves give -1 and 256 and are
    // ignored.
    const int32_t v = bar.state - bar.left - 1;
    if (v < 0 || v >= COLOUR_BAR_CELLS) return;
    currentValue = static_cast<uint8_t>(v);
    refresh(slot, 0, activeField);
}

void invertTable(int32_t slot, int32_t* activeField) {
    DialogItem* items = windowItems[slot];
    windowRecord[slot].colourKind = COLOURS_OWN;
    invertColourTable(windowRecord[slot].colours);
    // INVERT is a radio button used as a push button, so it is switched off again after each use.
    items[INVERT].state = 0;
    drawItem(&items[INVERT]);
    clearTableChoice(items);
    loadOwnTable(slot);
    refresh(slot, 0, activeField);
}

// A field's value as typed, at most 255.
uint8_t typedByte(DialogItem* items, int32_t field) {
    parseField(items, field);
    // Clamped before the cast: 300 becomes 255, where the cast alone would give 44.
    return static_cast<uint8_t>(clampTo(items[field].intValue, 0, 255));
}

void typedValue(int32_t slot, int32_t* activeField) {
    currentValue = typedByte(windowItems[slot], VALUE_FIELD);
    // The 1 says that the change came from a field, so the caret stays where the user is typing.
    refresh(slot, 1, activeField);
}

// The interface's own black and white entries are not for editing.
void typedComponent(int32_t slot, int32_t field, int32_t* activeField) {
    if (currentValue == 0 || currentValue == 255) return;
    ImageWindow& own = windowRecord[slot];
    // The field's distance from RED picks the byte: GREEN, item 11, for value 10 changes byte 31.
    own.colours[3 * currentValue + (field - RED_FIELD)] = typedByte(windowItems[slot], field);
    own.colourKind = COLOURS_OWN;
    loadOwnTable(slot);
    clearTableChoice(windowItems[slot]);
    refresh(slot, 1, activeField);
}

// A standard table, or the front image's (grey when none is open); the
// radio button of a standard table comes on, none for an image's own.
void takeTable(int32_t slot, int16_t kind, const uint8_t* own, int32_t* activeField) {
    DialogItem* items = windowItems[slot];
    // Any kind but the two standard ones is taken as an own table, and then own must point to one.
    // Callers pass nullptr only with a standard kind.
    if (kind != COLOURS_GREY && kind != COLOURS_SPECTRUM) kind = COLOURS_OWN;
    windowRecord[slot].colourKind = kind;
    makeTableOfKind(kind, own, windowRecord[slot].colours);
    // IMAGE takes the colours once and does not follow the image afterwards, so its button does
    // not stay on.
    items[IMAGE_RADIO].state = 0;
    items[GREY_RADIO].state = kind == COLOURS_GREY;
    items[SPECTRUM_RADIO].state = kind == COLOURS_SPECTRUM;
    for (int32_t r = IMAGE_RADIO; r <= SPECTRUM_RADIO; r++) drawItem(&items[r]);
    loadOwnTable(slot);
    refresh(slot, 0, activeField);
}

void takeFrontImageTable(int32_t slot, int32_t* activeField) {
    const int32_t image = frontImageSlot();
    if (image < 0) takeTable(slot, COLOURS_GREY, nullptr, activeField);
    else takeTable(slot, windowRecord[image].colourKind, windowRecord[image].colours, activeField);
}

// An item's own action; 1 when a running rotation is to stop after it.
int useItem(int32_t slot, int32_t item, int32_t* activeField) {
    DialogItem* items = windowItems[slot];
    switch (item) {
    // Returns 0 so that paletteWindow does not look at the slot's items again once the window is
    // closed.
    case CLOSE_BOX: closeWindow(slot); return 0;
    case TITLE_BAR: dragWindow(slot); return 0;
    case APPLY_BUTTON: applyToFrontImage(slot); return 1;
    case COLOUR_BAR: pickFromBar(slot, activeField); return 1;
    case FASTER: changeDelay(items[FASTER], -DELAY_STEP); return 0;
    case SLOWER: changeDelay(items[SLOWER], DELAY_STEP); return 0;
    // Returns 0 because the toggle is already done; a 1 would make paletteWindow switch a newly
    // started rotation off at once.
    case ROTATE: toggleRotation(slot, activeField); return 0;
    case INVERT: invertTable(slot, activeField); return 1;
    case VALUE_FIELD: typedValue(slot, activeField); return 1;
    case IMAGE_RADIO: takeFrontImageTable(slot, activeField); return 1;
    case GREY_RADIO: takeTable(slot, COLOURS_GREY, nullptr, activeField); return 1;
    case SPECTRUM_RADIO: takeTable(slot, COLOURS_SPECTRUM, nullptr, activeField); return 1;
    case FRAME: return 0;
    default: break;
    }
    // Covers RED, GREEN and BLUE, which have no cases of their own.
    if (item >= RED_FIELD && item <= BLUE_FIELD) typedComponent(slot, item, activeField);
    return 1;
}

}  // namespace

void paletteWindow(int32_t item, int32_t* activeField) {
    // Handled before the window is looked up, since activation may have to create it; the other
    // events need one that exists.
    if (item == WINDOW_ACTIVATE || item == WINDOW_REDRAW) {
        showPaletteWindow(item == WINDOW_ACTIVATE);
        return;
    }
    const int32_t slot = findToolWindow(KIND_PALETTE);
    if (slot < 0) return;
    if (item == WINDOW_TICK) {
        rotationTick(slot);
        return;
    }
    if (item < 0 || item >= PALETTE_ITEMS) return;
    // The action runs first, so it works on the colours as rotated so far, and the rotation stops
    // afterwards. The order of the test matters too: the items are read only when useItem returned
    // 1.
    if (useItem(slot, item, activeField) && rotating(windowItems[slot])) toggleRotation(slot, activeField);
}
