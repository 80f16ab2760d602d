// The EDIT menu: "Copy:Paste:Clear:Color -> B&W". Its commands are still to
// come; until then a choice does nothing.
#include "commands/command_groups.h"

void editMenu(int32_t) {}
