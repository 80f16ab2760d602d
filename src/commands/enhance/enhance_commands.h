// The ENHANCE commands, and what velk-batch shares with them: a factor read
// from its text as the Scale dialog reads it, and the messages of the
// kernels' outcomes.
#pragma once
#include <cstdint>

#include "kernels/scale.h"
#include "store/image_record.h"
#include "ui/dialog_item.h"

// Each works on the current image window; 0 when it ran to the end, was
// cancelled or left the image unchanged on purpose, 1 after a message.
int equalizeCommand();
int stretchCommand();
int scaleCommand();
int rotateCommand();
// Opens the threshold window, or brings it to the front (thresholdWindow).
int thresholdCommand();

// What the commands do to an image once their options are known, without
// its window (velk-batch runs them on the image it loaded): 0, or 1 after the
// command's message with the image as it was.
constexpr int TRANSFORM_ROTATE = 0, TRANSFORM_MIRROR = 1, TRANSFORM_FLIP = 2, TRANSFORM_TRANSPOSE = 3;
int equalizeRecord(ImageWindow* image);
int stretchRecord(ImageWindow* image);
int scaleRecord(ImageWindow* image, const ScaleRequest* request);
int transformRecord(ImageWindow* image, int transform);

// The text of a factor field: its thousandths, and its value as the field
// parser reads it.
ScaleFactor readScaleFactor(const char* text);
// 0 for SCALE_DONE and SCALE_UNCHANGED; else 1 after the status's message.
int reportScaleStatus(ScaleStatus status);

// The level a threshold field gives: its text read by the field parser and
// held to 1..254; *held tells whether it had to be.
int16_t readLevelField(DialogItem* items, int32_t index, int* held);
// What APPLY TO IMAGE does to the image: its table becomes the two-level
// table of base at the red, green and blue levels.
void applyThresholdTable(ImageWindow* image, const uint8_t* base, const int16_t* levels);
// The same on the table the image shows (velk-batch run threshold); 0.
int thresholdRecord(ImageWindow* image, const int16_t* levels);
