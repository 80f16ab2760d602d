// velk-batch's bar when it works on many files: it counts files, drawn by
// the process that hands them out, and the workers' codecs draw nothing.
#pragma once
#include <cstdint>

// In a worker: the codecs' progress is not drawn.
void progressQuiet();
// "files [===   ] done/total" on standard error when it is a terminal.
void progressFiles(int32_t done, int32_t total);
// Takes the bar away (before the summary line).
void progressFilesEnd();
// What a message line starts with so that it does not run on from the
// files bar: the bar wiped while one is shown, else "".
const char* progressClearLine();
