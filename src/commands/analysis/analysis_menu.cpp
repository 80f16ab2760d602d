// The ANALYSIS menu: "Point Values:Profile:Perspective Plot:Statistics". Its
// commands are still to come; until then a choice does nothing.
#include "commands/command_groups.h"

void analysisMenu(int32_t) {}
