// The ANALYSIS menu: "Point Values:Profile:Perspective Plot:Statistics".
#include "commands/analysis/analysis_commands.h"
#include "commands/command_groups.h"

namespace {
using AnalysisCommand = int (*)();
// The item number is the index here, so item 2 runs perspectivePlotCommand; the order must stay
// that of the menu text.
constexpr AnalysisCommand ANALYSIS_COMMANDS[] = {pointValuesCommand, profileCommand, perspectivePlotCommand,
                                                 statisticsCommand};
constexpr int32_t ANALYSIS_COMMAND_COUNT =
    static_cast<int32_t>(sizeof ANALYSIS_COMMANDS / sizeof ANALYSIS_COMMANDS[0]);
}  // namespace

// Items outside 0 to 3 are ignored. The command's status is dropped.
void analysisMenu(int32_t item) {
    if (item >= 0 && item < ANALYSIS_COMMAND_COUNT) ANALYSIS_COMMANDS[item]();
}
