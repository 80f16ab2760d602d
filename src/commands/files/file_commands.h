// The FILE menu's commands. Each returns 0 when it ran to its end (whatever
// the user chose) and 1 when it stopped on an error.
#pragma once
#include <cstdint>

int openImageCommand();
int importRawCommand();
int newImageCommand();
int duplicateImageCommand();
int saveImageCommand();
