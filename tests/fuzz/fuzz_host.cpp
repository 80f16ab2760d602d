// The harnesses' answer to the platform's close request. No reader makes
// one, so reaching it is a fault for the fuzzer to report.
#include <cstdlib>

#include "platform/platform.h"

[[noreturn]] void hostCloseRequested() { std::abort(); }
