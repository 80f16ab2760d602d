// velk-batch: the readers and writers from the command line.
#include <cstdlib>

#include "platform/platform.h"

[[noreturn]] void hostCloseRequested() { std::exit(0); }

int main() { return 2; }
