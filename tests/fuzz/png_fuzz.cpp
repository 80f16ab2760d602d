// libFuzzer's entry for the PNG reader; the work is done in fuzz_targets.cpp.
#include <cstdlib>

#include "fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (fuzzPngReader(data, size) != 0) std::abort();
    return 0;
}
