// The program's side of the codecs' progress (formats/progress.h): the meter
// of the message box code. The percentage is worked out here in 64 bits and
// drawn only when it changes. Alone in its file so that an executable with
// its own progress (velk-batch) does not pull it from the library.
#include "dialogs/message.h"
#include "formats/progress.h"

namespace {
int32_t shownPercent = 0;
}  // namespace

void progressBegin(const char* title) {
    shownPercent = 0;
    showProgress(title, 0, 1, PROGRESS_OPEN);
}

void progressUpdate(int64_t done, int64_t total) {
    int32_t percent = progressPercent(done, total);
    if (percent == shownPercent) return;
    shownPercent = percent;
    showProgress("", percent, 100, PROGRESS_UPDATE);
}

void progressEnd() { showProgress("", 0, 0, PROGRESS_CLOSE); }
