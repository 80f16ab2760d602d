// The first menu: "About" and the title screen.
#include "commands/command_groups.h"
#include "commands/title/title_screen.h"

namespace {
constexpr int32_t ABOUT_ITEM = 0;
}

void aboutMenu(int32_t item) {
    if (item == ABOUT_ITEM) showTitleScreen();
}
