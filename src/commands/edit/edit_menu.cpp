// The EDIT menu: "Copy:Paste:Clear:Color -> B&W", a separator, "Undo:Redo".
// Copy to Color -> B&W are still to come; until then they do nothing.
#include "commands/command_groups.h"

namespace {
constexpr int32_t UNDO_ITEM = 5, REDO_ITEM = 6;
}  // namespace

void editMenu(int32_t item) {
    if (item == UNDO_ITEM) undoCommand();
    else if (item == REDO_ITEM) redoCommand();
}
