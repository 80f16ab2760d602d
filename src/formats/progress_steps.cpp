#include <cstdint>

#include "formats/progress.h"

namespace {

// The smallest done whose percentage is above percent.
int64_t stepAbove(int32_t percent, int64_t total) {
    if (total <= 0 || percent >= 100) return INT64_MAX;
    int64_t next = percent + 1;
    if (total <= INT64_MAX / 101) return (next * total + 99) / 100;
    return total / 100 * next;   // near the top of the range a step may come a little early
}

}  // namespace

ProgressSteps startProgress(const char* title, int64_t total) {
    progressBegin(title);
    return {total, stepAbove(0, total)};
}

void showProgressStep(ProgressSteps* steps, int64_t done) {
    int32_t percent = progressPercent(done, steps->total);
    progressUpdate(done, steps->total);
    steps->nextAt = stepAbove(percent, steps->total);
}
