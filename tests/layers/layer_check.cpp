// The main of the layer checks: linking a layer whole with only what stands
// below it proves that it calls nothing above. It is built, never run.
#include <cstdlib>

[[noreturn]] void hostCloseRequested() { std::exit(1); }

int main() { return 0; }
