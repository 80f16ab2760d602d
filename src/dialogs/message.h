// Message boxes, the progress meter and the bell.
#pragma once
#include <cstdint>

// Modal box with one line and OK; returns when OK was clicked. In batch mode
// the text is a line on standard error instead.
void showMessage(const char* text);
void reportOutOfMemory();      // "ERROR... insufficient memory to perform task."
void reportNotImplemented();   // "SORRY... That function has not been implemented yet."

constexpr int PROGRESS_OPEN = 0;
constexpr int PROGRESS_UPDATE = 1;
constexpr int PROGRESS_CLOSE = 2;
// Mode 0 opens the meter with title, 1 shows done x 100 / total percent, 2
// closes it. In batch mode: a one-line bar on standard error when that is a
// terminal, nothing otherwise.
void showProgress(const char* title, int32_t done, int32_t total, int mode);

// Batch mode: no screen; messages and progress go to standard error.
void setBatchMode(int on);
int batchMode();
