// The kernels' progress calls over the meter of the message boxes: on the
// screen the meter panel, in batch mode a bar on standard error.
#include <cstdint>

#include "dialogs/message.h"
#include "platform/platform.h"

namespace {
// Batch mode draws its bar only on a terminal; asked once a meter, not on
// every update, since the question is a system call.
int shown = 1;
}  // namespace

void progressBegin(const char* title) {
    shown = !batchMode() || platformErrorIsTerminal();
    if (shown) showProgress(title, 0, 1, PROGRESS_OPEN);
}

// The meter counts in 32 bits; a percent of 100 shows the same figure.
void progressUpdate(int64_t done, int64_t total) {
    if (!shown || total <= 0) return;
    showProgress("", static_cast<int32_t>(done * 100 / total), 100, PROGRESS_UPDATE);
}

void progressEnd() {
    if (shown) showProgress("", 0, 0, PROGRESS_CLOSE);
}
