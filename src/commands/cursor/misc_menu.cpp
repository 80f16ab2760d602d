// The MISC. menu: "Change Cursor".
#include "commands/command_groups.h"
#include "commands/cursor/change_cursor.h"

namespace {
constexpr int32_t CHANGE_CURSOR_ITEM = 0;
}

void miscMenu(int32_t item) {
    if (item == CHANGE_CURSOR_ITEM) changeCursor();
}
