// The ENHANCE commands, and what velk-batch shares with them: a factor read
// from its text as the Scale dialog reads it, and the messages of the
// kernels' outcomes.
#pragma once
#include <cstdint>

#include "kernels/scale.h"

// Each works on the current image window; 0 when it ran to the end, was
// cancelled or left the image unchanged on purpose, 1 after a message.
int equalizeCommand();
int stretchCommand();
int scaleCommand();
int rotateCommand();

// The text of a factor field: its thousandths, and its value as the field
// parser reads it.
ScaleFactor readScaleFactor(const char* text);
// 0 for SCALE_DONE and SCALE_UNCHANGED; else 1 after the status's message.
int reportScaleStatus(ScaleStatus status);
