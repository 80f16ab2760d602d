// A progress that shows nothing (formats/progress.h), for the layer checks.
#include "formats/progress.h"

void progressBegin(const char*) {}
void progressUpdate(int64_t, int64_t) {}
void progressEnd() {}
