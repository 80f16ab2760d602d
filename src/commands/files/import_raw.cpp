// Import: a headerless raster chosen in the chooser, read with the typed
// header length, pixels per line, lines and bands into a new grey window.
#include <cstdlib>
#include <string>

#include "commands/command_support.h"
#include "store/window_table.h"
#include "commands/files/file_chooser.h"
#include "commands/files/file_commands.h"
#include "display/font.h"
#include "display/palette.h"
#include "formats/image_io.h"
#include "ui/controls.h"
#include "dialogs/message.h"
#include "windows/image_window.h"
#include "input/mouse.h"
#include "ui/dialog_item.h"

namespace {
// Lets the user pick a file and turns it into a grey image whose shape comes from four typed
// numbers. importRawCommand runs the dialog, then copies path, name and geometry out of the items
// and name tables before it frees both. Only then does importIntoNewWindow check the numbers, take
// a slot, fill its record and load the pixels. The item constants are positions in
// IMPORT_TEMPLATE, so the two must change together.
constexpr int32_t IMPORT_ITEMS = 10;
constexpr int32_t IMPORT_BOTTOM = 345;
constexpr int32_t HEADER_FIELD = 2;
constexpr int32_t PIXELS_FIELD = 3;
constexpr int32_t LINES_FIELD = 4;
constexpr int32_t BANDS_FIELD = 5;
constexpr int32_t FILE_LIST = 6;
constexpr int32_t FILE_BAR = 7;
constexpr int32_t DIRECTORY_LIST = 8;
constexpr int32_t DIRECTORY_BAR = 9;
constexpr int32_t FIRST_FIELD = HEADER_FIELD;
constexpr int32_t FIELD_COUNT = 4;
constexpr int16_t FIELD_DIGITS = 5;
// The labels start at x 20 and the longest has six letters, so seven character widths leave one
// blank column before the field.
constexpr int32_t FIELD_LEFT = 20 + 7 * CHAR_WIDTH;
constexpr int32_t FIELD_WIDTH = 6 * CHAR_WIDTH;

// Rectangles are offsets from (163, 135) and sizes.
constexpr DialogItem IMPORT_TEMPLATE[IMPORT_ITEMS] = {
    {ITEM_BUTTON, 190, 120, 80, 20, 0, 0, "OPEN", 0.0, 0},
    {ITEM_BUTTON, 190, 160, 80, 20, 0, 0, "CANCEL", 0.0, 0},
    {ITEM_INTEGER, FIELD_LEFT, 120, FIELD_WIDTH, 18, 0, FIELD_DIGITS, "HEADER", 0.0, IMPORT_DEFAULTS[0]},
    {ITEM_INTEGER, FIELD_LEFT, 140, FIELD_WIDTH, 18, 0, FIELD_DIGITS, "PIXELS", 0.0, IMPORT_DEFAULTS[1]},
    {ITEM_INTEGER, FIELD_LEFT, 160, FIELD_WIDTH, 18, 0, FIELD_DIGITS, "LINES", 0.0, IMPORT_DEFAULTS[2]},
    {ITEM_INTEGER, FIELD_LEFT, 180, FIELD_WIDTH, 18, 0, FIELD_DIGITS, "BANDS", 0.0, IMPORT_DEFAULTS[3]},
    {ITEM_AREA, 20, 20, 112, 81, -1, -1, "", 0.0, 0},      // file list
    {ITEM_VSCROLL, 132, 20, 15, 81, 1, 1, "", 0.0, 0},     // file scroll bar
    {ITEM_AREA, 167, 20, 112, 81, -1, -1, "", 0.0, 0},     // directory list
    {ITEM_VSCROLL, 279, 20, 15, 81, 1, 1, "", 0.0, 0},     // directory scroll bar
};

struct RawGeometry {
    int32_t header;
    int32_t pixels;
    int32_t lines;
    int32_t bands;
};

// The labels sit at x 20 on the fields' baselines; the template keeps them
// in the text, which drawItems replaces with the values.
void drawFieldLabels(const DialogItem* items) {
    int shown = beginDrawing();
    for (int32_t i = 0; i < FIELD_COUNT; i++) {
        const DialogItem& field = items[FIRST_FIELD + i];
        // Splits the height the characters leave over, half of it below the text, so that the
        // label is centred beside its field.
        int32_t baseline = field.bottom - (field.bottom - field.top - CHAR_HEIGHT) / 2;
        drawText(CHOOSER_ORIGIN_X + 20, baseline, IMPORT_TEMPLATE[FIRST_FIELD + i].text);
    }
    endDrawing(shown);
}

RawGeometry readFields(DialogItem* items) {
    // The typed text must be parsed first, because the values returned below come from intValue.
    for (int32_t i = FIRST_FIELD; i < FIRST_FIELD + FIELD_COUNT; i++) parseField(items, i);
    return {items[HEADER_FIELD].intValue, items[PIXELS_FIELD].intValue, items[LINES_FIELD].intValue,
            items[BANDS_FIELD].intValue};
}

// A new grey window read from the raster; 1 when it could not be made.
int importIntoNewWindow(const std::string& path, const char* name, const RawGeometry& g) {
    // A header length of 0 is valid, but the other three must be at least 1. Testing before a slot
    // is taken means there is nothing to undo here.
    if (g.header < 0 || g.pixels <= 0 || g.lines <= 0 || g.bands <= 0) {
        showMessage("ERROR... image specified is too small.");
        return 1;
    }
    int32_t slot = 0;
    if (takeImageSlot(&slot) != 0) return 1;
    ImageWindow& window = windowRecord[slot];
    // loadImage is passed only the header length, so the sizes must already stand in the record
    // when it is called.
    window.bitsPerSample = 8;
    window.pixelsPerLine = g.pixels;
    window.lineCount = g.lines;
    window.bandCount = g.bands;
    window.colourKind = COLOURS_GREY;
    makeGreyRamp(window.colours);
    titleFromName(name, window.title);
    hideCursor();   // while the reader works
    CodecStatus status = loadImage(path.c_str(), &window, LOAD_RAW, g.header);
    if (status != CODEC_OK) {
        showMessage(codecMessage(status));
        // The slot was taken before the load, so a failed read has to give it back.
        closeWindowSlot(slot);
        return 1;
    }
    return showNewImageWindow(slot);
}
}  // namespace

int importRawCommand() {
    FileChooser chooser;
    DialogItem* items = startChooser(&chooser, IMPORT_TEMPLATE, IMPORT_ITEMS, FILE_LIST, FILE_BAR, DIRECTORY_LIST,
                                     DIRECTORY_BAR);
    if (items == nullptr) return 1;
    openChooserDialog(items, IMPORT_ITEMS, IMPORT_BOTTOM);
    drawFieldLabels(items);
    drawChooser(&chooser, items);
    // On this path the chooser has already freed its name tables, which leaves only the items to
    // free.
    if (runChooserLoop(&chooser, items, IMPORT_ITEMS, IMPORT_BOTTOM) != 0) {
        std::free(items);
        return 1;
    }
    std::string path;
    int chosen = items[CHOOSER_ACCEPT_BUTTON].state == 1 && chosenFilePath(&chooser, &path) == 0;
    // fileSelected counts from 1, so position 3 is files[2]. The name is copied because the tables
    // are freed before it is used.
    std::string name = chosen ? chooser.files[chooser.fileSelected - 1].name : "";
    RawGeometry geometry = readFields(items);
    freeNameTables(&chooser);
    std::free(items);
    // CANCEL and an empty file list both end here, and neither counts as an error.
    if (!chosen) return 0;
    return importIntoNewWindow(path, name.c_str(), geometry);
}
