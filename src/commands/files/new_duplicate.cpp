// FILE -> New: a blank one-band image of a chosen size and fill value, grey
// or spectrum; FILE -> Duplicate: a copy of the current image window, 20
// pixels down and to the right where the screen allows.
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include <cstring>

#include "store/shared_buffers.h"
#include "commands/command_support.h"
#include "kernels/fill.h"
#include "store/window_table.h"
#include "commands/files/file_commands.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "platform/platform.h"
#include "store/store.h"
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "dialogs/message.h"
#include "dialogs/modal.h"
#include "windows/image_window.h"
#include "ui/dialog_item.h"

namespace {

// Creates image windows that need no file, either blank from a dialog or copied from the current
// image. For a blank one, runNewDialog keeps palette, swatch and fill field in step until a button
// is pressed, then finishNew checks the size and createBlankImage builds the record. Duplicating
// has no dialog: it copies the record, the pixels and the window items into a new slot. Both paths
// take the slot before the memory, so a failed allocation must close the slot again.
constexpr int32_t BOX_LEFT = 145, BOX_TOP = 145, BOX_RIGHT = 495, BOX_BOTTOM = 335;
constexpr int32_t NEW_ITEMS = 9;
constexpr int32_t OK_BUTTON = 0, CANCEL_BUTTON = 1, GREY_BUTTON = 2, SPECTRUM_BUTTON = 3;
constexpr int32_t WIDTH_FIELD = 4, LINES_FIELD = 5, FILL_FIELD = 6, SWATCH = 7, STRIP = 8;
constexpr int32_t FIELD_CHARACTERS = 5;
// Room for 13 characters, the longest title titleFromName makes, plus 32 pixels.
constexpr int32_t MIN_WIDTH = 13 * CHAR_WIDTH + 32;
constexpr int32_t MIN_LINES = 80;
constexpr int32_t DUPLICATE_OFFSET = 20;

// Rectangles are offsets from the box's corner and sizes. The three number fields have width 0
// here, and newImageCommand widens them after placing.
constexpr DialogItem NEW_TEMPLATE[NEW_ITEMS] = {
    {ITEM_BUTTON, 63, 145, 80, 20, 0, 0, "OK", 0.0, 0},
    {ITEM_BUTTON, 207, 145, 80, 20, 0, 0, "CANCEL", 0.0, 0},
    {ITEM_RADIO, 245, 10, 10, 10, 1, 1, "", 0.0, 0},
    {ITEM_RADIO, 245, 30, 10, 10, 0, 1, "", 0.0, 0},
    {ITEM_INTEGER, 142, 10, 0, 18, 0, 3, "", 0.0, 256},
    {ITEM_INTEGER, 142, 30, 0, 18, 0, 3, "", 0.0, 256},
    {ITEM_INTEGER, 142, 50, 0, 18, 0, 3, "", 0.0, 0},
    {ITEM_AREA, 187, 50, 18, 18, -1, -1, "", 0.0, 0},
    {ITEM_AREA, 46, 90, 257, 30, -1, -1, "", 0.0, 0},
};

constexpr DialogLabel NEW_LABELS[] = {
    {260, 23, "grays"},
    {260, 43, "spectrum"},
    {15, 26, "pixels/line"},
    {15, 46, "number of lines"},
    {15, 66, "fill color"},
};

void drawSwatch(const DialogItem& swatch, uint8_t fill) {
    hideCursor();
    fillRectangle(swatch.left + 1, swatch.top + 1, swatch.left + 17, swatch.top + 17, fill);
    showCursor();
}

// Value v is drawn in column left + 1 + v, and runNewDialog turns a click back into a value by the
// same rule, so the two must agree.
void drawStrip(const DialogItem& strip) {
    uint8_t values[256];
    for (int i = 0; i < 256; i++) values[i] = static_cast<uint8_t>(i);
    hideCursor();
    for (int32_t r = 1; r <= 29; r++) putSpan(strip.left + 1, strip.top + r, 256, values);
    showCursor();
}

void drawNewDialog(DialogItem* items) {
    openDialog(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM, items, NEW_ITEMS);
    drawDialogLabels(NEW_LABELS, std::size(NEW_LABELS), BOX_LEFT, BOX_TOP);
    drawStrip(items[STRIP]);
}

// New text for a number field. An active field gets its caret at the end of
// the new text, where the old caret or selection may no longer fit.
void rewriteField(DialogItem* field, int32_t value, int active) {
    field->intValue = value;
    std::snprintf(field->text, sizeof field->text, "%ld", static_cast<long>(value));
    hideCursor();
    clearItem(field);
    drawItem(field);
    if (active) {
        int32_t length = static_cast<int32_t>(std::strlen(field->text));
        // Multiplying by 257 puts the length into both bytes of state. For "255" that is 3 * 257 =
        // 771, or 0x0303: the same position twice, a caret with nothing selected.
        field->state = static_cast<int16_t>(length * 257);
        int32_t x = fieldCaretX(field, length);
        fillRectangle(x, fieldBandTop(field), x, fieldBandBottom(field), 0);
    }
    showCursor();
}

// The fill field's value, held to 255.
uint8_t readFill(DialogItem* items, int32_t activeField) {
    parseField(items, FILL_FIELD);
    // Without this limit the cast below would wrap, turning a typed 300 into 44. rewriteField also
    // sets intValue, so the cast then reads 255.
    if (items[FILL_FIELD].intValue > 255) rewriteField(&items[FILL_FIELD], 255, activeField == FILL_FIELD);
    return static_cast<uint8_t>(items[FILL_FIELD].intValue);
}

// Runs the dialog; 1 when OK closed it, 0 for CANCEL. The fill and the
// colour choice are left in *fill and *spectrum.
int runNewDialog(DialogItem* items, uint8_t* fill, int* spectrum) {
    int32_t activeField = -1;
    // No real choice or fill equals -1, so the first pass loads the palette and draws the swatch.
    int shownChoice = -1, shownFill = -1;
    for (;;) {
        int choice = items[SPECTRUM_BUTTON].state == 1 ? 1 : 0;
        if (choice != shownChoice) loadStandardPalette(choice ? COLOURS_SPECTRUM : COLOURS_GREY);
        shownChoice = choice;
        *fill = readFill(items, activeField);
        if (*fill != shownFill) drawSwatch(items[SWATCH], *fill);
        shownFill = *fill;
        if (items[OK_BUTTON].state == 1 || items[CANCEL_BUTTON].state == 1) break;
        UiEvent e = dispatchEvent(items, NEW_ITEMS, &activeField);
        if (e.code == EVENT_ITEM && e.datum == STRIP) {
            // The strip's state holds the screen x of the click. With left at 191, a click at x
            // 292 gives 292 - 192 = 100, while one on the left edge gives -1 and is ignored. The
            // next pass reads the new text and repaints the swatch.
            int32_t v = items[STRIP].state - (items[STRIP].left + 1);
            if (v >= 0 && v <= 255) rewriteField(&items[FILL_FIELD], v, activeField == FILL_FIELD);
        }
    }
    *spectrum = shownChoice;
    return items[OK_BUTTON].state == 1;
}

// Reserves a slot and fills a one-band record with a block of width x lines
// bytes, each set to fill; 1 after the message when that cannot be done.
int createBlankImage(int32_t width, int32_t lines, uint8_t fill, int spectrum, int32_t* slot) {
    if (takeImageSlot(slot) != 0) return 1;
    ImageWindow& image = windowRecord[*slot];
    // The cast makes the product 64 bits wide, since 50000 x 50000 would not fit in 32.
    if (allocateImageMemory(static_cast<int64_t>(width) * lines, &image.pixelStart, &image.pixelEnd) != 0) {
        reportOutOfMemory();
        closeWindowSlot(*slot);
        return 1;
    }
    image.pixelsPerLine = width;
    image.lineCount = lines;
    image.bandCount = 1;
    image.bitsPerSample = 8;
    image.colourKind = spectrum ? COLOURS_SPECTRUM : COLOURS_GREY;
    if (spectrum) makeSpectrum(image.colours);
    else makeGreyRamp(image.colours);
    std::snprintf(image.title, sizeof image.title, "%s", "new image");
    // fillBand gets only the record, so the sizes and the pixel block must be set before this
    // call.
    fillBand(&image, 0, fill);
    return 0;
}

int finishNew(DialogItem* items, uint8_t fill, int spectrum) {
    parseField(items, WIDTH_FIELD);
    parseField(items, LINES_FIELD);
    int32_t width = items[WIDTH_FIELD].intValue, lines = items[LINES_FIELD].intValue;
    // Checked before a slot is taken, so a refused size leaves nothing to release.
    if (width < MIN_WIDTH || lines < MIN_LINES) {
        showMessage("ERROR... image specified is too small.");
        return 1;
    }
    int32_t slot = 0;
    if (createBlankImage(width, lines, fill, spectrum, &slot) != 0) return 1;
    return showNewImageWindow(slot);
}

// How far a copy may move along one axis: the offset, or what is left up to
// the screen's edge.
int32_t duplicateShift(int32_t frameEdge, int32_t screenEdge) {
    // With a screen edge of 639, a frame edge of 600 moves by 20, one of 630 by 9, and one of 639
    // not at all.
    return frameEdge + DUPLICATE_OFFSET > screenEdge ? screenEdge - frameEdge : DUPLICATE_OFFSET;
}

}  // namespace

int newImageCommand() {
    auto* items = static_cast<DialogItem*>(std::calloc(NEW_ITEMS, sizeof(DialogItem)));
    if (items == nullptr) {
        reportOutOfMemory();
        return 1;
    }
    placeItems(NEW_TEMPLATE, items, BOX_LEFT, BOX_TOP, NEW_ITEMS);
    // Must follow placeItems, which sets the right edges that are widened here.
    for (int32_t i : {WIDTH_FIELD, LINES_FIELD, FILL_FIELD}) items[i].right += FIELD_CHARACTERS * CHAR_WIDTH;
    items[FILL_FIELD].intValue = currentValue;
    drawNewDialog(items);
    uint8_t fill = currentValue;
    int spectrum = 0;
    int ok = runNewDialog(items, &fill, &spectrum);
    // The box is closed first so that the new window or an error message is drawn on the restored
    // screen. The items stay allocated because finishNew still reads the size fields.
    closeDialog(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
    int result = ok ? finishNew(items, fill, spectrum) : 0;
    std::free(items);
    return result;
}

int duplicateImageCommand() {
    int32_t source = 0, slot = 0;
    if (currentImageSlot("ERROR... no image to duplicate.", &source) != 0) return 1;
    if (takeImageSlot(&slot) != 0) return 1;
    int32_t count = windowItemCount[source];
    auto* items = static_cast<DialogItem*>(std::calloc(static_cast<size_t>(count) + 1, sizeof(DialogItem)));
    const ImageWindow& from = windowRecord[source];
    ImageWindow& to = windowRecord[slot];
    // Entered in the tables before the failure test, because the failure path only closes the slot
    // and does not free the items itself.
    windowItems[slot] = items;
    windowItemCount[slot] = count;
    windowKind[slot] = KIND_IMAGE;
    if (items == nullptr || allocateImageMemory(from.pixelEnd - from.pixelStart, &to.pixelStart, &to.pixelEnd) != 0) {
        reportOutOfMemory();
        closeWindowSlot(slot);
        return 1;
    }
    // The fields are copied one by one because the copy must keep its own pixelStart and pixelEnd.
    to.pixelsPerLine = from.pixelsPerLine;
    to.lineCount = from.lineCount;
    to.bandCount = from.bandCount;
    to.bitsPerSample = from.bitsPerSample;
    to.colourKind = from.colourKind;
    std::memcpy(to.colours, from.colours, sizeof to.colours);
    std::memcpy(to.title, from.title, sizeof to.title - 1);
    to.title[sizeof to.title - 1] = '\0';
    // Moves the whole block, so all bands are copied at once.
    blockMoveWithinStore(from.pixelStart, to.pixelStart, from.pixelEnd - from.pixelStart);
    // The window's last item is its frame, whose right and bottom edges limit the shift on each
    // axis separately.
    const DialogItem& frame = windowItems[source][count - 1];
    int32_t dx = duplicateShift(frame.right, SCREEN_WIDTH - 1);
    int32_t dy = duplicateShift(frame.bottom, SCREEN_HEIGHT - 1);
    // One entry beyond count is copied too, which is why count + 1 were allocated. The copies
    // still hold the source's positions until shiftItems moves them, so drawing comes last.
    std::memcpy(items, windowItems[source], (static_cast<size_t>(count) + 1) * sizeof(DialogItem));
    shiftItems(items, count, dx, dy);
    drawImageWindow(slot, 1);
    return 0;
}
