// The FILTER menu: "High-Pass:Low-pass:Order Statistics".
#include "commands/command_groups.h"
#include "commands/filter/filter_commands.h"

namespace {
using FilterCommand = int (*)();
// In the order of the menu's items, since the item number is the index.
constexpr FilterCommand FILTER_COMMANDS[] = {highPassCommand, lowPassCommand, orderStatisticsCommand};
constexpr int32_t FILTER_COMMAND_COUNT = static_cast<int32_t>(sizeof FILTER_COMMANDS / sizeof FILTER_COMMANDS[0]);
}  // namespace

void filterMenu(int32_t item) {
    // Numbers outside the table do nothing; the command's result is dropped here.
    if (item >= 0 && item < FILTER_COMMAND_COUNT) FILTER_COMMANDS[item]();
}
