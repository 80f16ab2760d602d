// PENDING: New and Duplicate.
#include "commands/files/file_commands.h"
int newImageCommand() { return 0; }
int duplicateImageCommand() { return 0; }
