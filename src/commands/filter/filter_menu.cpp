// The FILTER menu: "High-Pass:Low-pass:Order Statistics". Its commands are
// still to come; until then a choice does nothing.
#include "commands/command_groups.h"

void filterMenu(int32_t) {}
