// PENDING: Import.
#include "commands/files/file_commands.h"
int importRawCommand() { return 0; }
