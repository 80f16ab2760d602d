// PENDING: Open and Save.
#include "commands/files/file_commands.h"
int openImageCommand() { return 0; }
int saveImageCommand() { return 0; }
