/*
 * Lets the user browse DOS directories and drives in a dialog and pick a file. startChooser scans
 * the current directory into name tables, places the items and sets the scroll bars;
 * runChooserLoop then passes used items to chooserItemUsed, which moves a position or changes
 * directory and scans again. The current drive and directory are asked of the platform layer each
 * time, not kept in the chooser. The name tables stay allocated until freeNameTables, which must
 * come after chosenFilePath has read the name.
 */
#include "commands/files/file_chooser.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "store/window_table.h"
#include "display/font.h"
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "dialogs/modal.h"
#include "dialogs/message.h"
#include "windows/image_window.h"
#include "input/mouse.h"
#include "ui/dialog_item.h"

namespace {
constexpr int ENTRY_NONE = 0;
constexpr int ENTRY_FILE = 1;
constexpr int ENTRY_DIRECTORY = 2;
constexpr int32_t PATH_LINE_WIDTH = 314;
constexpr int32_t LIST_COLUMNS = 13;   // a click counts within 13 character widths

// Only an entry with exactly the archive bit is a file and exactly the
// directory bit a directory; "." is never listed.
int entryKind(const HostDirectoryEntry& e) {
    if (e.attributes == ATTRIBUTE_ARCHIVE) return ENTRY_FILE;
    if (e.attributes == ATTRIBUTE_DIRECTORY && std::strcmp(e.name, ".") != 0) return ENTRY_DIRECTORY;
    return ENTRY_NONE;
}

void fillEntry(NameEntry* entry, const char* name) {
    size_t length = std::strlen(name);
    // The font has glyphs for printable ASCII only; bytes of other names
    // show as '?', and the whole name is kept for opening.
    for (int i = 0; i < SHOWN_NAME_LENGTH; i++) {
        // Spaces follow a short name, so shown texts have equal length and cover a longer name
        // drawn there before.
        unsigned char c = static_cast<size_t>(i) < length ? static_cast<unsigned char>(name[i]) : ' ';
        entry->shown[i] = c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    entry->shown[SHOWN_NAME_LENGTH] = '\0';
    std::snprintf(entry->name, sizeof entry->name, "%s", name);
}

// The counting pass; 1 when the directory cannot be read.
int countEntries(int32_t* files, int32_t* directories) {
    HostDirectorySearch search;
    if (platformOpenDirectory(&search) != 0) return 1;
    *files = *directories = 0;
    while (platformNextEntry(&search) == 0) {
        int kind = entryKind(search.entry);
        if (kind == ENTRY_FILE) ++*files;
        if (kind == ENTRY_DIRECTORY) ++*directories;
    }
    return 0;
}

// The filling pass; entries beyond the counted ones (the directory changed
// in between) are left out, and the counts drop to what was found.
int fillTables(NameEntry* files, NameEntry* directories, int32_t* fileCount, int32_t* directoryCount) {
    HostDirectorySearch search;
    if (platformOpenDirectory(&search) != 0) return 1;
    int32_t f = 0, d = 0;
    while (platformNextEntry(&search) == 0) {
        int kind = entryKind(search.entry);
        // The bound protects a table counted before the directory grew: 3 counted and 4 found
        // stores 3. With a count of 0 the null table is not touched.
        if (kind == ENTRY_FILE && f < *fileCount) fillEntry(&files[f++], search.entry.name);
        if (kind == ENTRY_DIRECTORY && d < *directoryCount) fillEntry(&directories[d++], search.entry.name);
    }
    *fileCount = f;
    *directoryCount = d;
    return 0;
}

int32_t rowBaseline(const DialogItem& list, int32_t row) { return list.top + (row + 1) * CHAR_HEIGHT; }

// The list entry under a click on a list area, or -1.
int32_t clickedEntry(const DialogItem& list, int32_t count, int32_t position) {
    // The click's x is in the item's state and its y in param; the names start one character width
    // inside the list.
    int32_t dx = list.state - list.left - CHAR_WIDTH;
    if (dx < 0 || dx >= LIST_COLUMNS * CHAR_WIDTH) return -1;
    int32_t dy = list.param - list.top;
    // Needed before the division, which rounds towards zero and would turn a click just above the
    // list into row 0.
    if (dy < 0) return -1;
    int32_t row = dy / CHAR_HEIGHT;
    if (row >= LIST_ROWS) return -1;
    int32_t entry = firstVisibleEntry(count, position) + row;
    return entry < count ? entry : -1;
}

// fileSelected is both the highlighted entry and the scroll position, counted from 1, while
// entries count from 0. A chooser without a file list has a negative index and draws nothing.
void drawFileList(const FileChooser* c, const DialogItem* items) {
    if (c->fileList < 0) return;
    const DialogItem& list = items[c->fileList];
    int32_t first = firstVisibleEntry(c->fileCount, c->fileSelected);
    std::string blank(SHOWN_NAME_LENGTH, ' ');
    int shown = beginDrawing();
    for (int32_t row = 0; row < LIST_ROWS; row++) {
        int32_t entry = first + row;
        int32_t x = list.left + CHAR_WIDTH, y = rowBaseline(list, row);
        if (entry >= c->fileCount)
            drawText(x, y, blank.c_str());
        else if (entry + 1 == c->fileSelected)
            drawHighlightedText(x, y, c->files[entry].shown);
        else
            drawText(x, y, c->files[entry].shown);
    }
    endDrawing(shown);
}

void drawDirectoryList(const FileChooser* c, const DialogItem* items) {
    const DialogItem& list = items[c->directoryList];
    int32_t count = c->directoryCount + c->driveCount;
    int32_t first = firstVisibleEntry(count, c->directoryScroll);
    int shown = beginDrawing();
    for (int32_t row = 0; row < LIST_ROWS; row++)
        drawText(list.left + CHAR_WIDTH, rowBaseline(list, row), directoryRowText(c, first + row).c_str());
    endDrawing(shown);
}

void drawPathLine() {
    int shown = beginDrawing();
    drawText(CHOOSER_ORIGIN_X + 20, CHOOSER_ORIGIN_Y + CHAR_HEIGHT, pathLineText().c_str());
    endDrawing(shown);
}

void redrawItem(DialogItem* item) {
    int shown = beginDrawing();
    clearItem(item);
    drawItem(item);
    endDrawing(shown);
}

// The directory or drive at a position of the list becomes current; 1 when
// refused.
int enterDirectoryEntry(const FileChooser* c, int32_t entry) {
    char letter = static_cast<char>('A' + platformCurrentDrive() - 1);
    // Drives follow the directories and are numbered from 1: with 3 directories, entry 3 selects
    // drive 1 (A), entry 5 drive 3 (C).
    if (entry >= c->directoryCount) return platformSelectDrive(entry - c->directoryCount + 1);
    const char* name = c->directories[entry].name;
    std::string target;
    if (std::strncmp(name, "..", 2) == 0) {
        target = std::string(1, letter) + ":..";
    } else {
        // The directory has no leading backslash and is empty at the root: SUB becomes C:\DATA\SUB
        // under C:\DATA, but C:\SUB at the root.
        std::string directory = platformDriveDirectory(0);
        target = std::string(1, letter) + ":\\" + (directory.empty() ? "" : directory + "\\") + name;
    }
    return platformChangeDosDirectory(target.c_str());
}

// After a change of directory or drive: a fresh scan, both positions at 1,
// the four list items and the lists redrawn.
int rescan(FileChooser* c, DialogItem* items) {
    // The old tables go first, because scanDirectory overwrites the pointers; if it fails, the
    // chooser is left empty.
    freeNameTables(c);
    if (scanDirectory(&c->files, &c->directories, &c->fileCount, &c->directoryCount) != 0) return 1;
    c->fileSelected = 1;
    c->directoryScroll = 1;
    setChooserBars(c, items);
    const int32_t lists[4] = {c->fileList, c->fileBar, c->directoryList, c->directoryBar};
    for (int32_t i : lists)
        if (i >= 0) redrawItem(&items[i]);
    drawChooser(c, items);
    return 0;
}

int directoryClicked(FileChooser* c, DialogItem* items) {
    int32_t entry = clickedEntry(items[c->directoryList], c->directoryCount + c->driveCount, c->directoryScroll);
    if (entry < 0) return 0;
    if (enterDirectoryEntry(c, entry) != 0) {
        showMessage("ERROR... could not access directory path.");
        freeNameTables(c);
        return 1;
    }
    return rescan(c, items);
}

void fileClicked(FileChooser* c, DialogItem* items) {
    // Read before fileSelected changes, since the entry under the click depends on the position
    // the list was drawn with.
    int32_t entry = clickedEntry(items[c->fileList], c->fileCount, c->fileSelected);
    if (entry < 0) return;
    DialogItem& bar = items[c->fileBar];
    int32_t previous = bar.state;
    // The clicked file also becomes the scroll position, so it moves to the top row unless too few
    // entries follow it.
    c->fileSelected = entry + 1;
    drawFileList(c, items);
    bar.state = static_cast<int16_t>(c->fileSelected);
    int shown = beginDrawing();
    drawScrollThumb(&bar, previous);
    endDrawing(shown);
}
}  // namespace

// Counts, allocates, then fills. After a failure the results are null and 0 and a message has been
// shown. Tables already held in the arguments are not freed here; an empty directory succeeds with
// null tables.
int scanDirectory(NameEntry** files, NameEntry** directories, int32_t* fileCount, int32_t* directoryCount) {
    *files = *directories = nullptr;
    *fileCount = *directoryCount = 0;
    int32_t f = 0, d = 0;
    if (countEntries(&f, &d) != 0) {
        showMessage("ERROR... could not access file information.");
        return 1;
    }
    // A count of 0 skips calloc, which may return null for no elements, so null with a nonzero
    // count means out of memory.
    NameEntry* fileTable = f > 0 ? static_cast<NameEntry*>(std::calloc(f, sizeof(NameEntry))) : nullptr;
    NameEntry* directoryTable = d > 0 ? static_cast<NameEntry*>(std::calloc(d, sizeof(NameEntry))) : nullptr;
    if ((f > 0 && fileTable == nullptr) || (d > 0 && directoryTable == nullptr)) {
        std::free(fileTable);
        std::free(directoryTable);
        reportOutOfMemory();
        return 1;
    }
    if (fillTables(fileTable, directoryTable, &f, &d) != 0) {
        std::free(fileTable);
        std::free(directoryTable);
        showMessage("ERROR... could not access file information.");
        return 1;
    }
    *files = fileTable;
    *directories = directoryTable;
    *fileCount = f;
    *directoryCount = d;
    return 0;
}

int32_t countDrives() { return platformDriveCount(); }

// Pointers and counts are reset together, so a second call is harmless.
void freeNameTables(FileChooser* chooser) {
    std::free(chooser->files);
    std::free(chooser->directories);
    chooser->files = chooser->directories = nullptr;
    chooser->fileCount = chooser->directoryCount = 0;
}

// Turns position p, from 1, among n entries into the index, from 0, of the top row, without
// leaving empty rows at the end of a long list. If LIST_ROWS were 10 and n 25, p = 4 gives 3, and
// p = 16 to 25 gives 15.
int32_t firstVisibleEntry(int32_t n, int32_t p) {
    if (n <= LIST_ROWS) return 0;
    if (n - p + 1 <= LIST_ROWS) return n - LIST_ROWS;
    return p - 1;
}

std::string pathLineText() {
    int drive = platformCurrentDrive();
    std::string text = std::string(1, static_cast<char>('A' + drive - 1)) + ":\\" + platformDriveDirectory(0);
    // Pads a short path so that it covers a longer one drawn before, and cuts one too long for the
    // line.
    text.resize(PATH_LINE_WIDTH / CHAR_WIDTH - 4, ' ');
    return text;
}

std::string directoryRowText(const FileChooser* chooser, int32_t entry) {
    if (entry >= 0 && entry < chooser->directoryCount) return chooser->directories[entry].shown;
    int32_t drive = entry - chooser->directoryCount;
    if (entry < 0 || drive >= chooser->driveCount) return std::string(SHOWN_NAME_LENGTH, ' ');
    char text[SHOWN_NAME_LENGTH + 1];
    std::snprintf(text, sizeof text, "[-%c-]       ", static_cast<char>('A' + drive));
    return text;
}

// fileList and fileBar may be negative for a chooser without them; directoryList must be a real
// index. Tables from an earlier scan must be freed first.
int openChooser(FileChooser* chooser, int32_t fileList, int32_t fileBar, int32_t directoryList,
                int32_t directoryBar) {
    *chooser = FileChooser{};
    chooser->fileList = fileList;
    chooser->fileBar = fileBar;
    chooser->directoryList = directoryList;
    chooser->directoryBar = directoryBar;
    chooser->fileSelected = 1;
    chooser->directoryScroll = 1;
    if (scanDirectory(&chooser->files, &chooser->directories, &chooser->fileCount, &chooser->directoryCount) != 0)
        return 1;
    chooser->driveCount = countDrives();
    return 0;
}

// A bar of no positions would divide by zero when drawn or dragged: it is
// shown as an inert area until there is something to scroll.
void setChooserBars(const FileChooser* chooser, DialogItem* items) {
    struct Bar {
        int32_t item;
        int32_t positions;
        int32_t position;
    };
    const Bar bars[2] = {{chooser->fileBar, chooser->fileCount, chooser->fileSelected},
                         {chooser->directoryBar, chooser->directoryCount + chooser->driveCount,
                          chooser->directoryScroll}};
    for (const Bar& b : bars) {
        if (b.item < 0) continue;
        DialogItem& bar = items[b.item];
        // The count is capped to fit the 16-bit casts below. With 5 files at position 1, state is
        // 1 and param 5; with none, both are -1.
        int32_t positions = b.positions < INT16_MAX ? b.positions : INT16_MAX;
        bar.kind = positions > 0 ? ITEM_VSCROLL : ITEM_AREA;
        bar.state = static_cast<int16_t>(positions > 0 ? (b.position < positions ? b.position : positions) : -1);
        bar.param = static_cast<int16_t>(positions > 0 ? positions : -1);
    }
}

void drawChooser(const FileChooser* chooser, const DialogItem* items) {
    drawPathLine();
    drawFileList(chooser, items);
    drawDirectoryList(chooser, items);
}

// Returns nonzero only when a change of directory failed and the chooser can't go on.
int chooserItemUsed(FileChooser* chooser, DialogItem* items, int32_t item) {
    // A missing file list or bar has a negative index too, so a negative item could match it.
    if (item < 0) return 0;
    if (item == chooser->fileList) {
        fileClicked(chooser, items);
    } else if (item == chooser->fileBar && items[item].kind == ITEM_VSCROLL) {
        // Only a scroll bar keeps a position in state; in an area item it can be a click's x.
        chooser->fileSelected = items[item].state;
        drawFileList(chooser, items);
    } else if (item == chooser->directoryBar && items[item].kind == ITEM_VSCROLL) {
        chooser->directoryScroll = items[item].state;
        drawDirectoryList(chooser, items);
    } else if (item == chooser->directoryList) {
        return directoryClicked(chooser, items);
    }
    return 0;
}

// Returns 1 when no file is at the selected position, as in an empty directory, where fileSelected
// is still 1.
int chosenFilePath(const FileChooser* chooser, std::string* hostPath) {
    if (chooser->fileCount <= 0 || chooser->fileSelected < 1 || chooser->fileSelected > chooser->fileCount)
        return 1;
    int drive = platformCurrentDrive();
    // Without a backslash after the colon, C:NAME means NAME in drive C's current directory, so
    // this must run while the scanned directory is still current.
    std::string dosPath = std::string(1, static_cast<char>('A' + drive - 1)) + ":" +
                          chooser->files[chooser->fileSelected - 1].name;
    return platformHostPath(dosPath.c_str(), hostPath);
}

void titleFromName(const char* name, char* title) {
    std::snprintf(title, sizeof(ImageWindow::title), "%s", name);
}

// Needs the dialog already open and closes it on every way out. Accept and cancel both return 0,
// so the caller tells them apart by the buttons' state.
int runChooserLoop(FileChooser* chooser, DialogItem* items, int32_t count, int32_t bottom) {
    int32_t activeField = -1;
    int failed = 0;
    while (items[CHOOSER_ACCEPT_BUTTON].state != 1 && items[CHOOSER_CANCEL_BUTTON].state != 1) {
        UiEvent event = dispatchEvent(items, count, &activeField);
        if (event.code == EVENT_ITEM && chooserItemUsed(chooser, items, event.datum) != 0) {
            failed = 1;
            break;
        }
    }
    closeChooserDialog(bottom);
    return failed;
}

// Returns the placed items, which the caller frees along with the name tables, or null after a
// message with nothing left allocated.
DialogItem* startChooser(FileChooser* chooser, const DialogItem* templ, int32_t count, int32_t fileList,
                         int32_t fileBar, int32_t directoryList, int32_t directoryBar) {
    auto* items = static_cast<DialogItem*>(std::calloc(static_cast<size_t>(count), sizeof(DialogItem)));
    if (items == nullptr) {
        reportOutOfMemory();
        return nullptr;
    }
    if (openChooser(chooser, fileList, fileBar, directoryList, directoryBar) != 0) {
        std::free(items);
        return nullptr;
    }
    placeItems(templ, items, CHOOSER_ORIGIN_X, CHOOSER_ORIGIN_Y, count);
    // Follows placeItems, which fills the items from the template, and must precede the dialog's
    // first drawing.
    setChooserBars(chooser, items);
    return items;
}

void openChooserDialog(DialogItem* items, int32_t count, int32_t bottom) {
    openDialog(CHOOSER_LEFT, CHOOSER_TOP, CHOOSER_RIGHT, bottom, items, count);
}

void drawRadioLabels(const DialogItem* items, int32_t first, int32_t last) {
    int shown = beginDrawing();
    for (int32_t i = first; i <= last; i++) drawText(items[i].right + 10, items[i].bottom + 4, items[i].text);
    endDrawing(shown);
}

void closeChooserDialog(int32_t bottom) { closeDialog(CHOOSER_LEFT, CHOOSER_TOP, CHOOSER_RIGHT, bottom); }
