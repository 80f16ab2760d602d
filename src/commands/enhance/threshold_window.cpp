// ENHANCE -> Threshold: the "binary threshold" window. Three levels, one a
// component, previewed through the screen's colour table as they change;
// APPLY TO IMAGE gives the front image that two-level table. The image's
// samples are never touched.
#include <cstdio>
#include <initializer_list>

#include "commands/command_groups.h"
#include "commands/enhance/enhance_commands.h"
#include "commands/tool_window.h"
#include "display/colour_operations.h"
#include "display/palette.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "platform/clamp.h"
#include "store/window_table.h"
#include "ui/controls.h"
#include "ui/window_owners.h"
#include "windows/image_window.h"

namespace {

constexpr int32_t CLOSE_BOX = 0, TITLE_BAR = 1, RED_BAR = 2, BLUE_BAR = 4, COUPLED_BOX = 5, APPLY_BUTTON = 6,
                  RED_FIELD = 7, BLUE_FIELD = 9, THRESHOLD_ITEMS = 11;
constexpr int16_t LOWEST_LEVEL = 1, HIGHEST_LEVEL = 254, FIRST_LEVEL = 128;
constexpr int32_t BAR_CELLS = 254;   // the pixels strictly inside a bar's outline, across
constexpr int32_t TICK_ROWS = 4;

constexpr DialogItem THRESHOLD_TEMPLATE[THRESHOLD_ITEMS] = {
    {ITEM_RADIO, 0, 0, 15, 15, 0, 0, "", 0.0, 0},                   // close box
    {ITEM_AREA, 15, 0, 375, 15, -1, -1, "", 0.0, 0},                // title bar
    {ITEM_AREA, 60, 40, 255, 18, -1, -1, "", 0.0, 0},               // red bar
    {ITEM_AREA, 60, 70, 255, 18, -1, -1, "", 0.0, 0},               // green bar
    {ITEM_AREA, 60, 100, 255, 18, -1, -1, "", 0.0, 0},              // blue bar
    {ITEM_RADIO, 260, 162, 15, 15, 0, 0, "", 0.0, 0},               // COUPLED
    {ITEM_BUTTON, 60, 160, 140, 20, 0, 0, "APPLY TO IMAGE", 0.0, 0},
    {ITEM_INTEGER, 332, 40, 40, 18, 0, 3, "", 0.0, FIRST_LEVEL},    // red level
    {ITEM_INTEGER, 332, 70, 40, 18, 0, 3, "", 0.0, FIRST_LEVEL},    // green level
    {ITEM_INTEGER, 332, 100, 40, 18, 0, 3, "", 0.0, FIRST_LEVEL},   // blue level
    {ITEM_AREA, 0, 0, 390, 200, -1, -1, "", 0.0, 0},                // the whole frame
};
constexpr DialogLabel THRESHOLD_LABELS[] = {{10, 57, "RED"},    {10, 87, "GREEN"}, {10, 117, "BLUE"},
                                            {280, 178, "COUPLED"}, {57, 140, "0"},  {177, 140, "128"},
                                            {304, 140, "255"}};
constexpr ToolWindowShape THRESHOLD_SHAPE = {
    KIND_THRESHOLD, THRESHOLD_ITEMS, THRESHOLD_TEMPLATE, (640 - 390) / 2, (480 - 200) / 2 + 16, "binary threshold",
    static_cast<int32_t>(sizeof THRESHOLD_LABELS / sizeof THRESHOLD_LABELS[0]), THRESHOLD_LABELS};

// A bar at level n is the last n of the black cells followed by white ones.
struct BarCells {
    uint8_t bytes[2 * BAR_CELLS];
    constexpr BarCells() : bytes() {
        for (int32_t i = BAR_CELLS; i < 2 * BAR_CELLS; i++) bytes[i] = 255;
    }
};
constexpr BarCells BAR_CELL_ROW;

// Red, green, blue; they outlive the window, so a new one opens at the last.
int16_t levels[COLOUR_COMPONENTS] = {FIRST_LEVEL, FIRST_LEVEL, FIRST_LEVEL};

void drawBar(const DialogItem& bar, int16_t level) {
    const int shown = beginDrawing();
    for (int32_t y = bar.top + 1; y <= bar.top + 17; y++)
        putSpan(bar.left + 1, y, BAR_CELLS, BAR_CELL_ROW.bytes + BAR_CELLS - level);
    endDrawing(shown);
}

void drawLevelField(DialogItem& field, int16_t level) {
    std::snprintf(field.text, sizeof field.text, "%d", level);
    clearItem(&field);
    drawItem(&field);
}

// Bars, fields and the preview brought from the old levels to the new.
void showThresholdState(int32_t slot, const int16_t* old, const int16_t* now) {
    DialogItem* items = windowItems[slot];
    int changed = 0;
    for (int c = 0; c < COLOUR_COMPONENTS; c++) {
        if (old[c] == now[c]) continue;
        changed = 1;
        drawBar(items[RED_BAR + c], now[c]);
        drawLevelField(items[RED_FIELD + c], now[c]);
    }
    if (!changed) return;
    // A table of its own, not scratchBuffer: a repaint may come in the
    // middle of a command that holds its lines there.
    uint8_t preview[COLOUR_TABLE_BYTES];
    makeThresholdTable(windowRecord[slot].colours, now, preview);
    loadColourTable(preview);
}

void setLevels(int32_t slot, const int16_t* next) {
    showThresholdState(slot, levels, next);
    for (int c = 0; c < COLOUR_COMPONENTS; c++) levels[c] = next[c];
}

void clearFieldStates(DialogItem* items, int32_t except) {
    for (int32_t f = RED_FIELD; f <= BLUE_FIELD; f++)
        if (f != except) items[f].state = 0;
}

int coupled(const DialogItem* items) { return items[COUPLED_BOX].state == 1; }

// The base table: what the front image shows, taken at each activation.
void takeBaseTable(int32_t slot) {
    const int32_t image = frontImageSlot();
    if (image < 0) makeTableOfKind(COLOURS_GREY, nullptr, windowRecord[slot].colours);
    else makeTableOfKind(windowRecord[image].colourKind, windowRecord[image].colours, windowRecord[slot].colours);
}

void drawThresholdWindow(int32_t slot) {
    DialogItem* items = windowItems[slot];
    const int shown = beginDrawing();
    drawToolWindowFrame(&THRESHOLD_SHAPE, slot);
    const DialogItem& blue = items[BLUE_BAR];
    for (int32_t x : {blue.left, blue.left + 128, blue.left + 255})
        fillRectangle(x, blue.bottom + 1, x, blue.bottom + TICK_ROWS, 0);
    endDrawing(shown);
    for (int c = 0; c < COLOUR_COMPONENTS; c++) items[RED_FIELD + c].intValue = levels[c];
    drawItems(items, THRESHOLD_ITEMS);
}

void showThresholdWindow(int activate) {
    int32_t slot = 0;
    int made = 0;
    if (toolWindowToDraw(&THRESHOLD_SHAPE, activate, &slot, &made) != 0) return;
    drawThresholdWindow(slot);
    if (activate) {
        bringSlotToFront(slot);
        takeBaseTable(slot);
    }
    const int16_t none[COLOUR_COMPONENTS] = {-1, -1, -1};
    showThresholdState(slot, none, levels);
}

// The levels follow the pointer, measured from the red bar's left edge,
// while the left button is held.
void dragLevel(int32_t slot, int32_t bar) {
    DialogItem* items = windowItems[slot];
    clearFieldStates(items, -1);
    for (MouseState m = readMouse(); m.left; m = nextPointerMove(m, LEFT_HELD)) {
        const int16_t level = static_cast<int16_t>(clampTo(m.x - items[RED_BAR].left, LOWEST_LEVEL, HIGHEST_LEVEL));
        int16_t next[COLOUR_COMPONENTS] = {levels[0], levels[1], levels[2]};
        for (int c = 0; c < COLOUR_COMPONENTS; c++)
            if (coupled(items) || c == bar - RED_BAR) next[c] = level;
        setLevels(slot, next);
        hideCursor();
        showCursor();
    }
}

void coupleLevels(int32_t slot) {
    DialogItem* items = windowItems[slot];
    if (!coupled(items)) return;
    clearFieldStates(items, -1);
    const int16_t next[COLOUR_COMPONENTS] = {levels[0], levels[0], levels[0]};
    setLevels(slot, next);
}

// A field typed in: every field read and held to the levels' range; one
// that had to be held shows the level in use even when it did not change.
void typedLevel(int32_t slot, int32_t field) {
    DialogItem* items = windowItems[slot];
    clearFieldStates(items, field);
    int16_t next[COLOUR_COMPONENTS];
    int held[COLOUR_COMPONENTS];
    for (int c = 0; c < COLOUR_COMPONENTS; c++) next[c] = readLevelField(items, RED_FIELD + c, &held[c]);
    if (coupled(items))
        for (int c = 0; c < COLOUR_COMPONENTS; c++) next[c] = next[field - RED_FIELD];
    for (int c = 0; c < COLOUR_COMPONENTS; c++)
        if (held[c] && next[c] == levels[c]) drawLevelField(items[RED_FIELD + c], next[c]);
    setLevels(slot, next);
}

void applyToFrontImage(int32_t slot) {
    const int32_t image = imageToRecolour();
    if (image < 0) return;
    applyThresholdTable(&windowRecord[image], windowRecord[slot].colours, levels);
    closeWindow(slot);
}

}  // namespace

int16_t readLevelField(DialogItem* items, int32_t index, int* held) {
    parseField(items, index);
    const int32_t typed = items[index].intValue;
    const int32_t level = clampTo(typed, LOWEST_LEVEL, HIGHEST_LEVEL);
    *held = level != typed;
    return static_cast<int16_t>(level);
}

void applyThresholdTable(ImageWindow* image, const uint8_t* base, const int16_t* levels) {
    uint8_t table[COLOUR_TABLE_BYTES];
    makeThresholdTable(base, levels, table);
    setImageColours(image, COLOURS_OWN, table);
}

int thresholdRecord(ImageWindow* image, const int16_t* levels) {
    uint8_t base[COLOUR_TABLE_BYTES];
    makeTableOfKind(image->colourKind, image->colours, base);
    applyThresholdTable(image, base, levels);
    return 0;
}

int thresholdCommand() {
    thresholdWindow(WINDOW_ACTIVATE);
    return 0;
}

void thresholdWindow(int32_t item) {
    if (item == WINDOW_ACTIVATE || item == WINDOW_REDRAW) {
        showThresholdWindow(item == WINDOW_ACTIVATE);
        return;
    }
    const int32_t slot = findToolWindow(KIND_THRESHOLD);
    if (slot < 0) return;
    if (item == CLOSE_BOX) closeWindow(slot);
    else if (item == TITLE_BAR) dragWindow(slot);
    else if (item >= RED_BAR && item <= BLUE_BAR) dragLevel(slot, item);
    else if (item == COUPLED_BOX) coupleLevels(slot);
    else if (item == APPLY_BUTTON) applyToFrontImage(slot);
    else if (item >= RED_FIELD && item <= BLUE_FIELD) typedLevel(slot, item);
}
