// The menu bar (rows 0..15) and its pull-downs.
#pragma once
#include <cstdint>

constexpr int MENU_COUNT = 8;

int initMenus();            // 1 when the save-under could not be allocated
void freeMenus();
void drawMenuBar();
// Dialogs bracket their event loop with these. The brackets nest: a message
// box raised inside a dialog leaves the bar inert for the dialog.
void setMenusInert();
void setMenusLive();
int menusAreLive();
// For a left press on the bar: the menu (0..7) and item chosen, -1 for none.
void trackMenu(int32_t* menu, int32_t* item);

// The layout: title i owns columns menuTitleStop(i) .. menuTitleStop(i+1)-1
// (i = 0..8); its pull-down spans [menuPullDownLeft, menuPullDownRight) and
// rows 16 .. 16n + 19 for n = menuItemCount.
int32_t menuTitleStop(int i);
int32_t menuPullDownLeft(int menu);
int32_t menuPullDownRight(int menu);
int32_t menuItemCount(int menu);
