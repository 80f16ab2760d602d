// The file chooser shared by Open, Import and Save: the scan of the current
// directory into name tables, the path line, the five-row file list and the
// directory-and-drive list with their scroll bars, and the clicks that select
// a file or change the directory or the drive.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "formats/image_io.h"
#include "ui/dialog_item.h"

// Every chooser dialog: a box from (163, 125) to (477, bottom), items placed
// at (163, 135).
constexpr int32_t CHOOSER_LEFT = 163;
constexpr int32_t CHOOSER_TOP = 125;
constexpr int32_t CHOOSER_RIGHT = 477;
constexpr int32_t CHOOSER_ORIGIN_X = 163;
constexpr int32_t CHOOSER_ORIGIN_Y = 135;
constexpr int32_t LIST_ROWS = 5;
// The first two items of every chooser dialog's template.
constexpr int32_t CHOOSER_ACCEPT_BUTTON = 0;   // OPEN or SAVE
constexpr int32_t CHOOSER_CANCEL_BUTTON = 1;
constexpr int SHOWN_NAME_LENGTH = 12;

// One name of a scan: what the list shows and what is opened.
struct NameEntry {
    char shown[SHOWN_NAME_LENGTH + 1];   // the first 12 characters, space padded
    char name[HOST_NAME_BYTES];          // the whole host name
};

struct FileChooser {
    NameEntry* files;             // fileCount entries, or nullptr
    NameEntry* directories;       // directoryCount entries, or nullptr
    int32_t fileCount;
    int32_t directoryCount;
    int32_t driveCount;
    int32_t fileSelected;         // 1-based selected position
    int32_t directoryScroll;      // 1-based scroll position
    int32_t fileList;             // item indices in the dialog; -1 when absent
    int32_t fileBar;
    int32_t directoryList;
    int32_t directoryBar;
};

// Scans the current directory of the current drive: 0 with the tables
// allocated for exactly their counts (nullptr for none); 1 with nothing
// allocated after "ERROR... could not access file information." or the
// out-of-memory message.
int scanDirectory(NameEntry** files, NameEntry** directories, int32_t* fileCount,
                  int32_t* directoryCount);
int32_t countDrives();
void freeNameTables(FileChooser* chooser);

// The first of the five entries shown for n entries at 1-based position p.
int32_t firstVisibleEntry(int32_t n, int32_t p);
// "%c:\%s" of the current drive and directory, cut or padded to the line.
std::string pathLineText();
// The 12 characters shown at a position of the directory-and-drive list.
std::string directoryRowText(const FileChooser* chooser, int32_t entry);

// Scans and counts the drives for a dialog with the given list items; 1 when
// the scan failed (message shown, nothing allocated).
int openChooser(FileChooser* chooser, int32_t fileList, int32_t fileBar, int32_t directoryList,
                int32_t directoryBar);
// Scroll bars from the counts: the file bar is an inert area without files.
void setChooserBars(const FileChooser* chooser, DialogItem* items);
// The path line and both lists.
void drawChooser(const FileChooser* chooser, const DialogItem* items);
// An item of the dialog was used: 0 to go on, 1 when the command must end
// (a refused directory or a failed rescan; message shown, tables freed).
int chooserItemUsed(FileChooser* chooser, DialogItem* items, int32_t item);
// The host path of the selected file; 1 when no file is listed.
int chosenFilePath(const FileChooser* chooser, std::string* hostPath);
// The title a window gets from a file name: at most 13 characters.
void titleFromName(const char* name, char* title);

// The dialog loop of Open and Import: until the first button or CANCEL is
// pressed; then the menus are live again and the screen under the box is
// repainted. 1 when the chooser ended the command (tables freed).
int runChooserLoop(FileChooser* chooser, DialogItem* items, int32_t count, int32_t bottom);

// The dialog's items allocated and placed at the chooser's origin with the
// scroll bars set, after a scan of the current directory; nullptr when either
// failed (message shown, nothing left allocated). The caller frees the items.
DialogItem* startChooser(FileChooser* chooser, const DialogItem* templ, int32_t count, int32_t fileList,
                         int32_t fileBar, int32_t directoryList, int32_t directoryBar);
// The box and the items drawn, the menus inert.
void openChooserDialog(DialogItem* items, int32_t count, int32_t bottom);
// Radio labels 10 pixels right of and 4 below each button's corner.
void drawRadioLabels(const DialogItem* items, int32_t first, int32_t last);
// The menus live again and the screen under the box repainted.
void closeChooserDialog(int32_t bottom);

// ---- Save's file name ----

constexpr int SAVE_NAME_LENGTH = 8;
constexpr int SAVE_EXTENSION_LENGTH = 3;

struct SaveDefaults {
    char name[SAVE_NAME_LENGTH + 1];
    char extension[SAVE_EXTENSION_LENGTH + 1];
    SaveFormat format;   // what the extension proposes
};

// The name field takes at most 8 characters of the title, up to its first
// "." and without spaces; the extension field the (at most 3) characters
// after that "."; the format follows the extension, in any case.
void saveDefaults(const char* title, SaveDefaults* defaults);
// The extension a SaveFormat writes into the extension field.
const char* saveExtension(SaveFormat format);
// The DOS path of the typed name and extension on the current drive; 1 for
// a name that is empty or blank, or that holds a path separator or a control
// code (it would write somewhere else or nowhere).
int saveDosPath(const char* name, const char* extension, std::string* dosPath);
