/*
 * Stands in for the progress display by counting the calls and keeping their latest arguments in
 * one shared record until it is reset.
 */
#include "progress_record.h"

#include "formats/progress.h"

namespace {
ProgressRecord record;
}  // namespace

ProgressRecord& progressRecord() { return record; }

void resetProgressRecord() { record = ProgressRecord{}; }

void progressBegin(const char* title) {
    record.begins++;
    record.title = title;
}

void progressUpdate(int64_t done, int64_t total) {
    record.updates++;
    record.lastDone = done;
    record.lastTotal = total;
}

void progressEnd() { record.ends++; }
