// The test programs' progress (formats/progress.h): nothing is drawn; each
// call is counted, so that a test can see how often a codec reports.
#pragma once
#include <cstdint>
#include <string>

struct ProgressRecord {
    int begins = 0;
    int updates = 0;
    int ends = 0;
    std::string title;        // of the last begin
    int64_t lastDone = 0;     // of the last update
    int64_t lastTotal = 0;
};

// What has been reported since the last reset.
ProgressRecord& progressRecord();
void resetProgressRecord();
