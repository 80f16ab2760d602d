// The ENHANCE menu: "Equalize:Stretch:Threshold:Scale:Rotate". Its commands
// are still to come; until then a choice does nothing.
#include "commands/command_groups.h"

void enhanceMenu(int32_t) {}
