// The FILE menu's commands. Each returns 0 when it ran to its end (whatever
// the user chose) and 1 when it stopped on an error.
#pragma once
#include <cstdint>

#include "platform/platform.h"
#include "store/image_record.h"

// What Import's fields hold when its dialog opens: header length, pixels
// per line, lines, bands.
constexpr int32_t IMPORT_DEFAULTS[4] = {512, 640, 480, 1};

int openImageCommand();
int importRawCommand();
int newImageCommand();
int duplicateImageCommand();
int saveImageCommand();
int printCommand();

// Band 0 of image sent to the printer under the meter "Printing image": 0
// when the printer took it all (a message names a new file it went to), 1
// after the message of what stopped it. *out holds the destination's name
// and the host's reason for a failure.
int printImage(const ImageWindow* image, PrinterOutput* out);
// The print preview of image in a new slot's record, its window not yet
// shown; 1 after the message.
int makePrintPreview(const ImageWindow* image, int32_t* slot);
