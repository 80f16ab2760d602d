// The FILE menu: "Open:Import:New:Duplicate:Save:>:Print:>:Quit". Separators
// count as items; Quit (8) is the main loop's own.
#include "commands/command_groups.h"
#include "commands/files/file_commands.h"

namespace {
using FileCommand = int (*)();
// By item: Open, Import, New, Duplicate, Save, the separator, Print.
constexpr FileCommand FILE_COMMANDS[] = {openImageCommand, importRawCommand, newImageCommand,
                                         duplicateImageCommand, saveImageCommand, nullptr, printCommand};
constexpr int32_t FILE_COMMAND_COUNT = static_cast<int32_t>(sizeof FILE_COMMANDS / sizeof FILE_COMMANDS[0]);
}  // namespace

void fileMenu(int32_t item) {
    if (item >= 0 && item < FILE_COMMAND_COUNT && FILE_COMMANDS[item] != nullptr) FILE_COMMANDS[item]();
}
