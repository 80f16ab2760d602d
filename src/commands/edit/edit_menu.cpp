// The EDIT menu: "Copy:Paste:Clear:Color -> B&W".
#include "commands/command_groups.h"
#include "commands/edit/edit_commands.h"

namespace {
using EditCommand = int (*)();
constexpr EditCommand EDIT_COMMANDS[] = {copyRegion, pasteRegion, clearImage, convertToGrey};
constexpr int32_t EDIT_COMMAND_COUNT = static_cast<int32_t>(sizeof EDIT_COMMANDS / sizeof EDIT_COMMANDS[0]);
}  // namespace

void editMenu(int32_t item) {
    if (item >= 0 && item < EDIT_COMMAND_COUNT) EDIT_COMMANDS[item]();
}
