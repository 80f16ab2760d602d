// How far a long read or write has got. The codecs declare it and each
// executable links one implementation, chosen at link time as the platform's
// back end is: the program's draws the meter (dialogs/progress_meter.cpp),
// velk-batch's a bar on a terminal. Nothing here reaches the screen.
#pragma once
#include <cstdint>

// The implementation's side: begin with the meter's title, updates with done
// of total units (bytes or lines), the end.
void progressBegin(const char* title);
void progressUpdate(int64_t done, int64_t total);
void progressEnd();

// done x 100 / total in 64 bits, 0 to 100, without overflow; 0 when total
// is 0 or less.
inline int32_t progressPercent(int64_t done, int64_t total) {
    if (total <= 0 || done <= 0) return 0;
    if (done >= total) return 100;
    constexpr int64_t SAFE = INT64_MAX / 100;
    return static_cast<int32_t>(done <= SAFE ? done * 100 / total : done / (total / 100));
}

// The codecs' side. An operation calls progressUpdate only when its
// percentage moves, at most 100 times whatever its count of lines or bands,
// and the test in a loop is one comparison.
struct ProgressSteps {
    int64_t total;
    int64_t nextAt;   // the first done that shows a higher percentage
};

// Opens the meter at 0 for total units.
ProgressSteps startProgress(const char* title, int64_t total);
// Shows done (the percentage it gives) and finds the next step.
void showProgressStep(ProgressSteps* steps, int64_t done);

inline void advanceProgress(ProgressSteps* steps, int64_t done) {
    if (done >= steps->nextAt) [[unlikely]]
        showProgressStep(steps, done);
}

inline void finishProgress() { progressEnd(); }
