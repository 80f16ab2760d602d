// velk-batch's side of the message boxes (dialogs/message.h): with no screen,
// each message is a line on standard error and the meter is the terminal's
// bar (progress_bar.cpp). Every function of that header is defined here, so
// the program's boxes are never pulled from the library.
#include <cstdio>

#include "dialogs/message.h"
#include "formats/progress.h"

void showMessage(const char* text) { std::fprintf(stderr, "%s\n", text); }

void reportOutOfMemory() { showMessage("ERROR... insufficient memory to perform task."); }

void reportNotImplemented() { showMessage("SORRY... That function has not been implemented yet."); }

void showProgress(const char* title, int32_t done, int32_t total, int mode) {
    if (mode == PROGRESS_OPEN) progressBegin(title);
    else if (mode == PROGRESS_UPDATE) progressUpdate(done, total);
    else if (mode == PROGRESS_CLOSE) progressEnd();
}
