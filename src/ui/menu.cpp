// PENDING: the menu bar.
#include "ui/menu.h"
static int live = 1;
int initMenus() { live = 1; return 0; }
void freeMenus() {}
void drawMenuBar() {}
void setMenusInert() { live = 0; }
void setMenusLive() { live = 1; }
int menusAreLive() { return live; }
void trackMenu(int32_t* m, int32_t* i) { *m = -1; *i = -1; }
