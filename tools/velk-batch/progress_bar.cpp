// velk-batch's side of the codecs' progress (formats/progress.h): a one-line
// bar on standard error when that is a terminal, nothing otherwise. Whether
// it is one is asked once, when an operation begins.
#include <cstdio>

#include "formats/progress.h"
#include "platform/platform.h"

namespace {

constexpr int BAR_WIDTH = 30;

struct Bar {
    int shown;           // on a terminal
    int32_t percent;     // the percentage drawn last
    char title[64];
};
Bar bar = {0, 0, ""};

void drawBar() {
    int filled = bar.percent * BAR_WIDTH / 100;
    char line[160];
    std::snprintf(line, sizeof line, "\r%-24s [%.*s%*s] %3d%%", bar.title, filled, "==============================",
                  BAR_WIDTH - filled, "", static_cast<int>(bar.percent));
    platformErrorWrite(line);
}

}  // namespace

void progressBegin(const char* title) {
    bar.shown = platformErrorIsTerminal();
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
