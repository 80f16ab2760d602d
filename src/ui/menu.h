// The menu bar (rows 0..15) and its pull-downs.
#pragma once
#include <cstdint>

constexpr int MENU_COUNT = 8;

int initMenus();            // 1 when the save-under could not be allocated
void freeMenus();
void drawMenuBar();
void setMenusInert();
void setMenusLive();
int menusAreLive();
// For a left press on the bar: the menu (0..7) and item chosen, -1 for none.
void trackMenu(int32_t* menu, int32_t* item);
