// velk-replay: the whole program on the headless back end, driven by a script.
#include <cstdlib>

#include "app/shell.h"
#include "platform/platform.h"

[[noreturn]] void hostCloseRequested() {
    shutdownProgram();
    std::exit(0);
}

int main() { return runProgram(); }
