// PENDING: drives and directories on the host.
#include "platform/platform.h"
void platformMapDrive(char, const std::string&) {}
