#include "app/event_loop.h"

#include "store/window_table.h"
#include "commands/command_groups.h"
#include "ui/dispatch.h"
#include "ui/window_owners.h"
#include "ui/dialog_item.h"

namespace {

constexpr int32_t FILE_MENU = 1;
constexpr int32_t QUIT_ITEM = 8;

using CommandGroup = void (*)(int32_t);
constexpr CommandGroup commandGroups[] = {aboutMenu, fileMenu, editMenu, analysisMenu,
                                          enhanceMenu, filterMenu, drawMenu, miscMenu};
constexpr int32_t GROUP_COUNT = static_cast<int32_t>(sizeof commandGroups / sizeof commandGroups[0]);

// The low and the high 16 bits of a datum, each signed.
int32_t lowHalf(int32_t datum) { return static_cast<int16_t>(static_cast<uint32_t>(datum) & 0xFFFF); }
int32_t highHalf(int32_t datum) { return static_cast<int16_t>(static_cast<uint32_t>(datum) >> 16); }

constexpr int32_t CTRL_Y = 25, CTRL_Z = 26;

// A key goes to the window only when one of its fields is active; without
// one, Ctrl+Z and Ctrl+Y undo and redo.
void keyTyped(UiEvent e, int32_t* activeField) {
    if (e.datum >= 0 && *activeField >= 0) return windowItemUsed(currentWindow, e.datum, activeField);
    if (e.datum >= 0) return;
    if (e.character == CTRL_Z) undoCommand();
    else if (e.character == CTRL_Y) redoCommand();
}

void pressOutside(int32_t x, int32_t y, int32_t* activeField) {
    const int32_t slot = windowUnderPoint(x, y);
    if (slot >= 0) activateWindow(slot, activeField);
}

// Acts on one event; 1 after Quit.
int handleEvent(UiEvent e, int32_t* activeField) {
    switch (e.code) {
    case EVENT_MENU: {
        const int32_t menu = lowHalf(e.datum), item = highHalf(e.datum);
        if (menu >= 0 && menu < GROUP_COUNT) commandGroups[menu](item);
        return menu == FILE_MENU && item == QUIT_ITEM;
    }
    case EVENT_ITEM: windowItemUsed(currentWindow, e.datum, activeField); break;
    case EVENT_KEY: keyTyped(e, activeField); break;
    case EVENT_OUTSIDE: pressOutside(lowHalf(e.datum), highHalf(e.datum), activeField); break;
    default: break;
    }
    return 0;
}

}  // namespace

void runEventLoop() {
    int32_t activeField = -1;
    for (int quit = 0; !quit;) {
        const int32_t slot = currentWindow;
        const int32_t stamp = windowStamp[slot];
        // A free slot (after the last window closed) has nothing to hit.
        DialogItem* items = stamp == -1 ? nullptr : windowItems[slot];
        const int32_t count = items == nullptr ? 0 : windowItemCount[slot];
        const UiEvent e = dispatchEvent(items, count, &activeField);
        updateRegionState();
        quit = handleEvent(e, &activeField);
        // A field index names a record of one window's array only.
        if (currentWindow != slot || windowStamp[currentWindow] != stamp) activeField = -1;
    }
}
