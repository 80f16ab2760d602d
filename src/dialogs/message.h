// Message boxes, the progress meter and the bell.
#pragma once
#include <cstdint>

// Modal box with one line and OK; returns when OK was clicked.
void showMessage(const char* text);
void reportOutOfMemory();      // "ERROR... insufficient memory to perform task."
void reportNotImplemented();   // "SORRY... That function has not been implemented yet."

constexpr int PROGRESS_OPEN = 0;
constexpr int PROGRESS_UPDATE = 1;
constexpr int PROGRESS_CLOSE = 2;
// Mode 0 opens the meter with title, 1 shows done x 100 / total percent, 2
// closes it. The codecs reach it through formats/progress.h, which
// progress_meter.cpp implements with it.
void showProgress(const char* title, int32_t done, int32_t total, int mode);
