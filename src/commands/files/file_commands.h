// The FILE menu's commands. Each returns 0 when it ran to its end (whatever
// the user chose) and 1 when it stopped on an error.
#pragma once
#include <cstdint>

// What Import's fields hold when its dialog opens: header length, pixels
// per line, lines, bands.
constexpr int32_t IMPORT_DEFAULTS[4] = {512, 640, 480, 1};

int openImageCommand();
int importRawCommand();
int newImageCommand();
int duplicateImageCommand();
int saveImageCommand();
