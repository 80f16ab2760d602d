// The ENHANCE menu: "Equalize:Stretch:Threshold:Scale:Rotate".
#include "commands/command_groups.h"
#include "commands/enhance/enhance_commands.h"

namespace {
using EnhanceCommand = int (*)();
// The item number indexes this table, so its order must stay that of the menu text: item 2 is
// Threshold.
constexpr EnhanceCommand ENHANCE_COMMANDS[] = {equalizeCommand, stretchCommand, thresholdCommand, scaleCommand, rotateCommand};
constexpr int32_t ENHANCE_COMMAND_COUNT = static_cast<int32_t>(sizeof ENHANCE_COMMANDS / sizeof ENHANCE_COMMANDS[0]);
}  // namespace

void enhanceMenu(int32_t item) {
    // Item numbers outside the table do nothing.
    if (item >= 0 && item < ENHANCE_COMMAND_COUNT && ENHANCE_COMMANDS[item] != nullptr) ENHANCE_COMMANDS[item]();
}
