// The EDIT menu: "Copy:Paste:Clear:Color -> B&W", a separator, "Undo:Redo".
#include "commands/command_groups.h"
#include "commands/edit/edit_commands.h"

namespace {
using EditCommand = int (*)();
// Item 4 is the separator line.
constexpr EditCommand EDIT_COMMANDS[] = {copyRegion, pasteRegion, clearImage, convertToGrey,
                                         nullptr,    undoCommand, redoCommand};
constexpr int32_t EDIT_COMMAND_COUNT = static_cast<int32_t>(sizeof EDIT_COMMANDS / sizeof EDIT_COMMANDS[0]);
}  // namespace

void editMenu(int32_t item) {
    if (item >= 0 && item < EDIT_COMMAND_COUNT && EDIT_COMMANDS[item] != nullptr) EDIT_COMMANDS[item]();
}
