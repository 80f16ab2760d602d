// How a kernel tells how far it has got. The meter itself belongs to the
// executable (the program draws it, velk-batch prints a bar); a kernel only
// opens it, reports done of total now and then, and closes it. Updates that
// would show the same percent again are dropped here, so a kernel may report
// after every line and still reach the meter at most once per percent.
#pragma once
#include <cstdint>

#include "formats/progress.h"

inline int32_t kernelProgressShown = -1;   // the percent last passed on

inline void kernelProgressBegin(const char* title) {
    kernelProgressShown = -1;
    progressBegin(title);
}

inline void kernelProgressUpdate(int64_t done, int64_t total) {
    if (total <= 0) return;
    const int32_t percent = progressPercent(done, total);
    if (percent == kernelProgressShown) return;
    kernelProgressShown = percent;
    progressUpdate(done, total);
}

inline void kernelProgressEnd() { progressEnd(); }
