// The test programs' main: the headless back end, and a host close that
// unwinds to the test instead of ending the process.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "test_support.h"

[[noreturn]] void hostCloseRequested() { throw HostClosed{}; }

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
