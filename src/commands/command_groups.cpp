/*
 * Turns 0-based menu item numbers into calls by plain comparison, so a number without a branch
 * does nothing and gives no message. The results of the calls are not passed back, as the menu
 * functions return void.
 */
#include "commands/command_groups.h"

#include "commands/cursor/change_cursor.h"
#include "commands/title/title_screen.h"
#include "dialogs/message.h"

void aboutMenu(int32_t item) {
    if (item == 0) showTitleScreen();
}

// The commands of these groups are still to come.
void editMenu(int32_t) {}
void analysisMenu(int32_t) {}
void enhanceMenu(int32_t) {}
void filterMenu(int32_t) {}

void drawMenu(int32_t item) {
    if (item == 0) {
        int32_t activeField = -1;
        paletteWindow(-1, &activeField);
    } else if (item == 1) {
        reportNotImplemented();
    }
}

void miscMenu(int32_t item) {
    if (item == 0) changeCursor();
}

void thresholdWindow(int32_t) {}
void paletteWindow(int32_t, int32_t*) {}
void updateRegionState() {}
void selectRegion(int32_t) {}
