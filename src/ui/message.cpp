/*
 * Routes messages and progress by the batch flag. In batch mode messages are written as lines to
 * the error stream, and progress becomes a single line redrawn in place; otherwise both go to the
 * box and meter functions at the end. A progress run starts with PROGRESS_OPEN, which stores the
 * title that later updates print.
 */
#include "ui/message.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

static int batch = 0;
static char batchTitle[64];
static int batchShown = 0;

void setBatchMode(int on) { batch = on; }
int batchMode() { return batch; }

void soundBell() { platformConsoleWrite("\a"); }

static void showMessageBox(const char* text);

void showMessage(const char* text) {
    if (batch) {
        platformErrorWrite(text);
        platformErrorWrite("\n");
        return;
    }
    showMessageBox(text);
}

void reportOutOfMemory() { showMessage("ERROR... insufficient memory to perform task."); }

void reportNotImplemented() { showMessage("SORRY... That function has not been implemented yet."); }

static void showBatchProgress(const char* title, int32_t done, int32_t total, int mode) {
    if (!platformErrorIsTerminal()) return;
    char line[160];
    if (mode == PROGRESS_OPEN) {
        std::snprintf(batchTitle, sizeof batchTitle, "%s", title);
        // No percentage equals -1, so the opening 0% is drawn.
        batchShown = -1;
        done = 0;
        total = 1;
    } else if (mode == PROGRESS_CLOSE) {
        platformErrorWrite("\r\033[K");
        return;
    } else if (mode != PROGRESS_UPDATE || total <= 0) {
        return;
    }
    // The product is 64-bit because done * 100 would overflow 32 bits above 21474836.
    int percent = static_cast<int>(static_cast<int64_t>(done) * 100 / total);
    // Output happens only when the whole percentage changes, however often the caller reports.
    if (percent == batchShown) return;
    batchShown = percent;
    int bar = percent * 30 / 100;
    // The bar length serves as a precision and 30 - bar as a padding width, so both must stay
    // within 0 to 30. At 33% it is 9 signs and 21 blanks.
    if (bar < 0) bar = 0;
    if (bar > 30) bar = 30;
    std::snprintf(line, sizeof line, "\r%-24s [%.*s%*s] %3d%%", batchTitle, bar,
                  "==============================", 30 - bar, "", percent);
    platformErrorWrite(line);
}

static void showProgressMeter(const char* title, int32_t done, int32_t total, int mode);

void showProgress(const char* title, int32_t done, int32_t total, int mode) {
    if (batch) {
        showBatchProgress(title, done, total, mode);
        return;
    }
    showProgressMeter(title, done, total, mode);
}

// ---- the boxes on the screen ----------------------------------------------
// TOOLKIT: replace these two with the panel, OK button and meter drawing.

static void showMessageBox(const char* text) {
    platformErrorWrite(text);
    platformErrorWrite("\n");
}

static void showProgressMeter(const char*, int32_t, int32_t, int) {}
