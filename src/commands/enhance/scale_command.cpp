// ENHANCE -> Scale: one factor for both axes or one each, nearest neighbour
// or bilinear; the image resampled into a new block and the window refitted.
#include <cstdio>
#include <iterator>

#include "commands/command_support.h"
#include "commands/enhance/enhance_commands.h"
#include "dialogs/message.h"
#include "dialogs/modal.h"
#include "display/font.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "store/window_table.h"
#include "ui/controls.h"
#include "ui/dialog_item.h"
#include "ui/dispatch.h"
#include "windows/image_window.h"

namespace {

constexpr int32_t PANEL_WIDTH = 255, PANEL_HEIGHT = 215;
constexpr int32_t PANEL_LEFT = (640 - PANEL_WIDTH) / 2;
constexpr int32_t PANEL_TOP = (464 - PANEL_HEIGHT) / 2 + 16;
constexpr int32_t PANEL_RIGHT = PANEL_LEFT + PANEL_WIDTH, PANEL_BOTTOM = PANEL_TOP + PANEL_HEIGHT;

constexpr int32_t OK_BUTTON = 0, CANCEL_BUTTON = 1, SAME_BUTTON = 2, INDEPENDENT_BUTTON = 3;
constexpr int32_t NEAREST_BUTTON = 4, BILINEAR_BUTTON = 5, HORIZONTAL_FIELD = 6, VERTICAL_FIELD = 7;
constexpr int32_t SCALE_ITEMS = 8;
constexpr int16_t AXES_GROUP = 1, METHOD_GROUP = 2;
constexpr int16_t FACTOR_CHARACTERS = 5;
constexpr int32_t FIELD_WIDTH = 6 * CHAR_WIDTH;

// The fields' width is added once they are placed; the vertical field starts
// inactive, showing the horizontal one's text while the axes are coupled.
constexpr DialogItem SCALE_TEMPLATE[SCALE_ITEMS] = {
    {ITEM_BUTTON, 31, 175, 80, 20, 0, 0, "OK", 0.0, 0},
    {ITEM_BUTTON, 144, 175, 80, 20, 0, 0, "CANCEL", 0.0, 0},
    {ITEM_RADIO, 20, 20, 10, 10, 1, AXES_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 20, 40, 10, 10, 0, AXES_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 20, 120, 10, 10, 1, METHOD_GROUP, "", 0.0, 0},
    {ITEM_RADIO, 20, 140, 10, 10, 0, METHOD_GROUP, "", 0.0, 0},
    {ITEM_REAL, 160, 67, 0, 18, 0, FACTOR_CHARACTERS, "", 1.0, 0},
    {ITEM_INACTIVE, 160, 87, 0, 18, 0, FACTOR_CHARACTERS, "", 1.0, 0},
};

constexpr DialogLabel SCALE_LABELS[] = {
    {40, 34, "Same scale both axes"}, {40, 54, "Independent scaling"},     {20, 84, "Horizontal scale"},
    {20, 104, "Vertical scale"},      {40, 134, "Nearest neighbor interp."}, {40, 154, "Bilinear interpolation"},
};

struct StatusMessage {
    ScaleStatus status;
    const char* text;   // nullptr: the out-of-memory report
};
constexpr StatusMessage SCALE_MESSAGES[] = {
    {SCALE_TOO_LARGE, "ERROR... image size too large."},
    {SCALE_TOO_SMALL, "ERROR... image size too small."},
    {SCALE_NO_IMAGE, "ERROR... no image to scale."},
    {SCALE_NO_MEMORY, nullptr},
};

void drawScaleDialog(DialogItem* items) {
    openDialog(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, items, SCALE_ITEMS);
    drawDialogLabels(SCALE_LABELS, std::size(SCALE_LABELS), PANEL_LEFT, PANEL_TOP);
}

// The vertical field takes the horizontal one's value and text, shown without
// a frame, and takes no clicks or keys.
void coupleFields(DialogItem* items, int32_t* activeField) {
    DialogItem& vertical = items[VERTICAL_FIELD];
    parseField(items, HORIZONTAL_FIELD);
    vertical.realValue = items[HORIZONTAL_FIELD].realValue;
    std::snprintf(vertical.text, sizeof vertical.text, "%s", items[HORIZONTAL_FIELD].text);
    const int shown = beginDrawing();
    fillRectangle(vertical.left, vertical.top, vertical.right, vertical.bottom, 255);
    const int32_t baseline = vertical.bottom - (vertical.bottom - vertical.top - CHAR_HEIGHT) / 2;
    drawText(vertical.left + 4, baseline, "     ");
    drawText(vertical.left + 4, baseline, vertical.text);
    endDrawing(shown);
    vertical.kind = ITEM_INACTIVE;
    if (*activeField == VERTICAL_FIELD) *activeField = -1;
}

void uncoupleFields(DialogItem* items) {
    items[VERTICAL_FIELD].kind = ITEM_REAL;
    drawItem(&items[VERTICAL_FIELD]);
}

// The modal loop; 1 for OK, 0 for CANCEL. While the axes are coupled every key
// (typed into the horizontal field, the only one that takes keys) copies the
// horizontal field into the vertical one again on the next pass.
int runScaleDialog(DialogItem* items) {
    int32_t activeField = -1;
    int coupled = 0;
    for (;;) {
        const int same = items[SAME_BUTTON].state == 1;
        if (same != coupled) {
            if (same) coupleFields(items, &activeField);
            else uncoupleFields(items);
            coupled = same;
        }
        if (items[OK_BUTTON].state == 1 || items[CANCEL_BUTTON].state == 1) break;
        const UiEvent e = dispatchEvent(items, SCALE_ITEMS, &activeField);
        if (coupled && e.code == EVENT_KEY) coupled = 0;
    }
    return items[OK_BUTTON].state == 1;
}

ScaleRequest readRequest(DialogItem* items) {
    items[VERTICAL_FIELD].kind = ITEM_REAL;
    return ScaleRequest{readScaleFactor(items[HORIZONTAL_FIELD].text), readScaleFactor(items[VERTICAL_FIELD].text),
                        selectedInGroup(items, METHOD_GROUP, SCALE_ITEMS) == 1};
}

// 1 for OK with the request filled, 0 for CANCEL.
int askScale(ScaleRequest* request) {
    DialogItem items[SCALE_ITEMS];
    placeItems(SCALE_TEMPLATE, items, PANEL_LEFT, PANEL_TOP, SCALE_ITEMS);
    items[HORIZONTAL_FIELD].right += FIELD_WIDTH;
    items[VERTICAL_FIELD].right += FIELD_WIDTH;
    drawScaleDialog(items);
    const int ok = runScaleDialog(items);
    closeDialog(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
    if (ok) *request = readRequest(items);
    return ok;
}

}  // namespace

ScaleFactor readScaleFactor(const char* text) {
    DialogItem field{ITEM_REAL, 0, 0, 0, 0, 0, FACTOR_CHARACTERS, "", 0.0, 0};
    std::snprintf(field.text, sizeof field.text, "%s", text);
    parseField(&field, 0);
    return ScaleFactor{thousandthsOfText(text), static_cast<float>(field.realValue)};
}

int reportScaleStatus(ScaleStatus status) {
    for (const StatusMessage& m : SCALE_MESSAGES) {
        if (m.status != status) continue;
        if (m.text == nullptr) reportOutOfMemory();
        else showMessage(m.text);
        return 1;
    }
    return 0;
}

int scaleRecord(ImageWindow* image, const ScaleRequest* request) { return reportScaleStatus(scaleImage(image, request)); }

int scaleCommand() {
    int32_t slot = 0;
    if (currentImageSlot("ERROR... no image to scale.", &slot) != 0) return 1;
    ScaleRequest request{};
    if (askScale(&request) == 0) return 0;
    hideCursor();
    beginImageChange(slot, BLOCK_STEP);
    const ScaleStatus status = scaleImage(&windowRecord[slot], &request);
    endImageChange(slot, status != SCALE_DONE);
    showCursor();
    if (status == SCALE_DONE) refitImageWindow(slot, 0);
    return reportScaleStatus(status);
}
