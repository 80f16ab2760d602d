// Open: a file chosen in the chooser, read by the chosen or the detected
// format into a new image window. Save: the current image written in one of
// five forms under a typed name, after asking before an existing file is
// replaced.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "commands/command_support.h"
#include "store/window_table.h"
#include "commands/files/file_chooser.h"
#include "commands/files/file_commands.h"
#include "display/font.h"
#include "formats/image_io.h"
#include "input/mouse.h"
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "dialogs/modal.h"
#include "dialogs/message.h"
#include "windows/image_window.h"
#include "ui/dialog_item.h"

namespace {
constexpr int32_t OPEN_ITEMS = 10;
constexpr int32_t OPEN_BOTTOM = 345;
constexpr int32_t SAVE_ITEMS = 11;
constexpr int32_t SAVE_BOTTOM = 365;
constexpr int32_t SAVE_FIRST_RADIO = 2;
constexpr int32_t SAVE_LAST_RADIO = 6;
constexpr int32_t OPEN_FILE_LIST = 6;
constexpr int32_t OPEN_FILE_BAR = 7;
constexpr int32_t OPEN_DIRECTORY_LIST = 8;
constexpr int32_t OPEN_DIRECTORY_BAR = 9;
constexpr int32_t SAVE_DIRECTORY_LIST = 7;
constexpr int32_t SAVE_DIRECTORY_BAR = 8;
constexpr int32_t SAVE_NAME_FIELD = 9;
constexpr int32_t SAVE_EXTENSION_FIELD = 10;

// Rectangles are offsets from (163, 135) and sizes.
constexpr DialogItem OPEN_TEMPLATE[OPEN_ITEMS] = {
    {ITEM_BUTTON, 190, 120, 80, 20, 0, 0, "OPEN", 0.0, 0},
    {ITEM_BUTTON, 190, 160, 80, 20, 0, 0, "CANCEL", 0.0, 0},
    {ITEM_RADIO, 30, 120, 10, 10, 1, 1, "AUTO DETECT", 0.0, 0},
    {ITEM_RADIO, 30, 140, 10, 10, 0, 1, "GIF", 0.0, 0},
    {ITEM_RADIO, 30, 160, 10, 10, 0, 1, "TIFF", 0.0, 0},
    {ITEM_RADIO, 30, 180, 10, 10, 0, 1, "VELK", 0.0, 0},
    {ITEM_AREA, 20, 20, 112, 81, -1, -1, "", 0.0, 0},      // file list
    {ITEM_VSCROLL, 132, 20, 15, 81, 1, 1, "", 0.0, 0},     // file scroll bar
    {ITEM_AREA, 167, 20, 112, 81, -1, -1, "", 0.0, 0},     // directory list
    {ITEM_VSCROLL, 279, 20, 15, 81, 1, 1, "", 0.0, 0},     // directory scroll bar
};

constexpr DialogItem SAVE_TEMPLATE[SAVE_ITEMS] = {
    {ITEM_BUTTON, 210, 120, 80, 20, 0, 0, "SAVE", 0.0, 0},
    {ITEM_BUTTON, 210, 160, 80, 20, 0, 0, "CANCEL", 0.0, 0},
    {ITEM_RADIO, 30, 120, 10, 10, 0, 1, "VELK UNCOMPRESSED", 0.0, 0},
    {ITEM_RADIO, 30, 140, 10, 10, 0, 1, "VELK COMPRESSED", 0.0, 0},
    {ITEM_RADIO, 30, 160, 10, 10, 0, 1, "GIF", 0.0, 0},
    {ITEM_RADIO, 30, 180, 10, 10, 0, 1, "TIFF", 0.0, 0},
    {ITEM_RADIO, 30, 200, 10, 10, 1, 1, "BINARY", 0.0, 0},
    {ITEM_AREA, 20, 20, 112, 81, -1, -1, "", 0.0, 0},      // directory list
    {ITEM_VSCROLL, 132, 20, 15, 81, 1, 1, "", 0.0, 0},     // directory scroll bar
    {ITEM_TEXT, 160, 60, 9 * CHAR_WIDTH, 20, 0, SAVE_NAME_LENGTH, "", 0.0, 0},
    {ITEM_TEXT, 155 + 11 * CHAR_WIDTH, 60, 4 * CHAR_WIDTH, 20, 0, SAVE_EXTENSION_LENGTH, "", 0.0, 0},
};

// The overwrite question: a panel from x 90 to 550, rows 200 to 275.
constexpr int32_t OVERWRITE_OK = 0;
constexpr int32_t OVERWRITE_BUTTONS = 2;
constexpr DialogItem OVERWRITE_TEMPLATE[OVERWRITE_BUTTONS] = {
    {ITEM_BUTTON, 190, 240, 80, 20, 0, 0, "OK", 0.0, 0},
    {ITEM_BUTTON, 370, 240, 80, 20, 0, 0, "CANCEL", 0.0, 0},
};

constexpr const char* SAVE_EXTENSIONS[5] = {"VLK", "VLK", "GIF", "TIF", "IMG"};

struct ExtensionFormat {
    const char* extension;
    SaveFormat format;
};
constexpr ExtensionFormat PROPOSED_FORMATS[3] = {{"VLK", SAVE_VELK}, {"GIF", SAVE_GIF}, {"TIF", SAVE_TIFF}};

bool sameLetters(const char* a, const char* b) {
    for (int i = 0; i < SAVE_EXTENSION_LENGTH; i++)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

bool refusedCharacter(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return c == '/' || c == '\\' || u < 32 || u == 127;
}

// A new window from the chosen file; 1 when it could not be made. The
// radio buttons after AUTO DETECT are the load formats in order.
int openIntoNewWindow(const std::string& path, const char* name, int choice) {
    int32_t slot = 0;
    if (takeImageSlot(&slot) != 0) return 1;
    ImageWindow& window = windowRecord[slot];
    titleFromName(name, window.title);
    LoadFormat format = choice == 0 ? detectFormat(path.c_str()) : static_cast<LoadFormat>(choice);
    CodecStatus status = CODEC_DETECTION_FAILED;
    if (format != LOAD_NONE) {
        hideCursor();   // while the reader works
        status = loadImage(path.c_str(), &window, format, 0);
    }
    if (status != CODEC_OK) {
        showMessage(codecMessage(status));
        closeWindowSlot(slot);
        return 1;
    }
    titleFromName(name, window.title);
    return showNewImageWindow(slot);
}

// "WARNING... That file already exists. Overwrite it?"; 1 for OK.
int confirmOverwrite() {
    DialogItem buttons[OVERWRITE_BUTTONS];
    placeItems(OVERWRITE_TEMPLATE, buttons, 0, 0, OVERWRITE_BUTTONS);
    openDialog(90, 200, 550, 275, buttons, OVERWRITE_BUTTONS);
    int shown = beginDrawing();
    drawText(120, 225, "WARNING... That file already exists. Overwrite it?");
    endDrawing(shown);
    int32_t activeField = -1;
    int32_t answer = waitForButton(buttons, OVERWRITE_BUTTONS, &activeField);
    closeDialog(90, 200, 550, 275);
    return answer == OVERWRITE_OK ? 1 : 0;
}

// Writes the current window; an existing file is replaced only after OK, and
// only once the new one is whole (saveImageFile writes beside it first). A
// file the program may not read is still asked about: it may be written all
// the same, and one the user may not write is refused after the question.
int saveImage(const std::string& path, SaveFormat format) {
    if (platformPathExists(path) && confirmOverwrite() == 0) return 0;
    hideCursor();
    CodecStatus status = saveImageFile(path.c_str(), &windowRecord[currentWindow], format);
    if (status != CODEC_OK) showMessage(codecMessage(status));
    showCursor();
    return status != CODEC_OK;
}

void setSaveDefaults(DialogItem* items, const char* title) {
    SaveDefaults defaults;
    saveDefaults(title, &defaults);
    std::snprintf(items[SAVE_NAME_FIELD].text, sizeof items[SAVE_NAME_FIELD].text, "%s", defaults.name);
    std::snprintf(items[SAVE_EXTENSION_FIELD].text, sizeof items[SAVE_EXTENSION_FIELD].text, "%s", defaults.extension);
    for (int32_t i = SAVE_FIRST_RADIO; i <= SAVE_LAST_RADIO; i++)
        items[i].state = i - SAVE_FIRST_RADIO == defaults.format ? 1 : 0;
}

void drawSaveDialog(const FileChooser* chooser, const DialogItem* items) {
    const DialogItem& name = items[SAVE_NAME_FIELD];
    int shown = beginDrawing();
    drawText(name.left, name.top - 5, "filename:");
    drawText(name.right + 2, name.bottom - 2, ".");
    endDrawing(shown);
    drawRadioLabels(items, SAVE_FIRST_RADIO, SAVE_LAST_RADIO);
    drawChooser(chooser, items);
}

// A radio button puts its extension in the extension field, which loses the
// keyboard if it had it.
void followRadio(DialogItem* items, int32_t radio, int32_t* activeField) {
    DialogItem& field = items[SAVE_EXTENSION_FIELD];
    std::snprintf(field.text, sizeof field.text, "%s", SAVE_EXTENSIONS[radio - SAVE_FIRST_RADIO]);
    if (*activeField == SAVE_EXTENSION_FIELD) {
        *activeField = -1;
        field.state = 0;
    }
    int shown = beginDrawing();
    clearItem(&field);
    drawItem(&field);
    endDrawing(shown);
}

// 0 when the dialog ended with SAVE or CANCEL, 1 when the chooser ended it.
int runSaveLoop(FileChooser* chooser, DialogItem* items) {
    int32_t activeField = -1;
    while (items[CHOOSER_ACCEPT_BUTTON].state != 1 && items[CHOOSER_CANCEL_BUTTON].state != 1) {
        UiEvent event = dispatchEvent(items, SAVE_ITEMS, &activeField);
        if (event.code != EVENT_ITEM) continue;
        if (event.datum >= SAVE_FIRST_RADIO && event.datum <= SAVE_LAST_RADIO) {
            followRadio(items, event.datum, &activeField);
        } else if (chooserItemUsed(chooser, items, event.datum) != 0) {
            closeChooserDialog(SAVE_BOTTOM);
            return 1;
        }
    }
    closeChooserDialog(SAVE_BOTTOM);
    return 0;
}

int saveTypedName(const DialogItem* items) {
    std::string dosPath, hostPath;
    if (saveDosPath(items[SAVE_NAME_FIELD].text, items[SAVE_EXTENSION_FIELD].text, &dosPath) != 0 ||
        platformHostPath(dosPath.c_str(), &hostPath) != 0) {
        showMessage("ERROR... could not create file.");
        return 1;
    }
    int format = selectedInGroup(items, 1, SAVE_ITEMS);
    return saveImage(hostPath, format < 0 ? SAVE_RAW : static_cast<SaveFormat>(format));
}
}  // namespace

void saveDefaults(const char* title, SaveDefaults* defaults) {
    int n = 0;
    const char* p = title;
    for (; *p != '\0' && *p != '.' && n < SAVE_NAME_LENGTH; p++)
        if (*p != ' ') defaults->name[n++] = *p;
    defaults->name[n] = '\0';
    // A host name may run past eight characters before its dot; its
    // extension is still the one proposed.
    const char* dot = std::strchr(title, '.');
    n = 0;
    if (dot != nullptr)
        for (p = dot + 1; *p != '\0' && n < SAVE_EXTENSION_LENGTH; p++) defaults->extension[n++] = *p;
    defaults->extension[n] = '\0';
    defaults->format = SAVE_RAW;
    if (n == SAVE_EXTENSION_LENGTH)
        for (const ExtensionFormat& f : PROPOSED_FORMATS)
            if (sameLetters(defaults->extension, f.extension)) defaults->format = f.format;
}

const char* saveExtension(SaveFormat format) {
    return format >= 0 && format < 5 ? SAVE_EXTENSIONS[format] : "";
}

int saveDosPath(const char* name, const char* extension, std::string* dosPath) {
    bool blank = true;
    for (const char* p = name; *p != '\0'; p++) {
        if (refusedCharacter(*p)) return 1;
        if (*p != ' ') blank = false;
    }
    for (const char* p = extension; *p != '\0'; p++)
        if (refusedCharacter(*p)) return 1;
    if (blank) return 1;
    std::string leaf = name;
    // DOS reads "NAME." as NAME; the host would keep the dot.
    if (*extension != '\0') leaf += std::string(".") + extension;
    if (leaf == "." || leaf == "..") return 1;
    *dosPath = std::string(1, static_cast<char>('A' + platformCurrentDrive() - 1)) + ":" + leaf;
    return 0;
}

int openImageCommand() {
    FileChooser chooser;
    DialogItem* items = startChooser(&chooser, OPEN_TEMPLATE, OPEN_ITEMS, OPEN_FILE_LIST, OPEN_FILE_BAR,
                                     OPEN_DIRECTORY_LIST, OPEN_DIRECTORY_BAR);
    if (items == nullptr) return 1;
    openChooserDialog(items, OPEN_ITEMS, OPEN_BOTTOM);
    drawRadioLabels(items, 2, 5);
    drawChooser(&chooser, items);
    if (runChooserLoop(&chooser, items, OPEN_ITEMS, OPEN_BOTTOM) != 0) {
        std::free(items);
        return 1;
    }
    std::string path;
    int chosen = items[CHOOSER_ACCEPT_BUTTON].state == 1 && chosenFilePath(&chooser, &path) == 0;
    std::string name = chosen ? chooser.files[chooser.fileSelected - 1].name : "";
    int choice = selectedInGroup(items, 1, OPEN_ITEMS);
    freeNameTables(&chooser);
    std::free(items);
    if (!chosen) return 0;
    return openIntoNewWindow(path, name.c_str(), choice < 0 ? 0 : choice);
}

int saveImageCommand() {
    int32_t slot = 0;
    if (currentImageSlot("ERROR... no image has been selected.", &slot) != 0) return 1;
    FileChooser chooser;
    DialogItem* items = startChooser(&chooser, SAVE_TEMPLATE, SAVE_ITEMS, -1, -1, SAVE_DIRECTORY_LIST, SAVE_DIRECTORY_BAR);
    if (items == nullptr) return 1;
    setSaveDefaults(items, windowRecord[slot].title);
    openChooserDialog(items, SAVE_ITEMS, SAVE_BOTTOM);
    drawSaveDialog(&chooser, items);
    int failed = runSaveLoop(&chooser, items);
    if (failed == 0 && items[CHOOSER_ACCEPT_BUTTON].state == 1) failed = saveTypedName(items);
    freeNameTables(&chooser);
    std::free(items);
    return failed;
}
