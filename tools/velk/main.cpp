// velk: the program in its window.
#include <cstdlib>

#include "app/shell.h"
#include "platform/platform.h"

[[noreturn]] void hostCloseRequested() {
    shutdownProgram();
    std::exit(0);
}

int main() { return runProgram(); }
