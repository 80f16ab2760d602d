// velk-batch's side of the codecs' progress (formats/progress.h): a one-line
// bar on standard error when that is a terminal, nothing otherwise. Whether
// it is one is asked once, when an operation begins.
#include <cstdio>

#include "formats/progress.h"
#include "platform/platform.h"
#include "progress_bar.h"

namespace {

constexpr int BAR_WIDTH = 30;

struct Bar {
    int shown;           // on a terminal
    int32_t percent;     // the percentage drawn last
    char title[64];
};
Bar bar = {0, 0, ""};
int quiet = 0;   // a worker's: the bar counts files

void drawBar(const char* count) {
    int filled = bar.percent * BAR_WIDTH / 100;
    char line[160];
    std::snprintf(line, sizeof line, "\r%-24s [%.*s%*s] %s", bar.title, filled, "==============================",
                  BAR_WIDTH - filled, "", count);
    platformErrorWrite(line);
}

void drawBar() {
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", static_cast<int>(bar.percent));
    drawBar(percent);
}

}  // namespace

void progressBegin(const char* title) {
    bar.shown = !quiet && platformErrorIsTerminal();
    bar.percent = 0;
    std::snprintf(bar.title, sizeof bar.title, "%s", title);
    if (bar.shown) drawBar();
}

void progressUpdate(int64_t done, int64_t total) {
    int32_t percent = progressPercent(done, total);
    if (!bar.shown || percent == bar.percent) return;
    bar.percent = percent;
    drawBar();
}

void progressEnd() {
    if (bar.shown) platformErrorWrite("\r\033[K");
    bar.shown = 0;
}

void progressQuiet() { quiet = 1; }

void progressFiles(int32_t done, int32_t total) {
    if (done == 0) {
        bar.shown = platformErrorIsTerminal();
        std::snprintf(bar.title, sizeof bar.title, "files");
    }
    if (!bar.shown) return;
    bar.percent = progressPercent(done, total);
    char count[32];
    std::snprintf(count, sizeof count, "%d/%d", static_cast<int>(done), static_cast<int>(total));
    drawBar(count);
}

void progressFilesEnd() { progressEnd(); }

const char* progressClearLine() { return bar.shown ? "\r\033[K" : ""; }
