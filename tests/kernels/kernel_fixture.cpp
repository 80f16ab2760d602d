/*
 * Gives each test a program state of its own, opened in SetUp and closed in TearDown, and hands
 * image making and reading back to the shared helpers.
 */
#include "kernel_fixture.h"
#include "grey_image.h"

#include <cstring>

#include "app/program_state.h"
#include "display/palette.h"
#include "store/store.h"

void KernelTest::SetUp() {
    // The test programs' progress only records what the kernels report.
    ASSERT_EQ(openProgramState(STORE_BASE + 64 * 1024 * 1024), 0);
}

void KernelTest::TearDown() {
    closeProgramState();
}

void KernelTest::reopenStore(int64_t bytes) {
    // SetUp has already opened a state, which must go before another opens.
    closeProgramState();
    ASSERT_EQ(openProgramState(static_cast<int32_t>(STORE_BASE + bytes)), 0);
}

int32_t KernelTest::image(int32_t width, int32_t lines, int32_t bands, const Bytes& samples) {
    return putGreyImage(width, lines, bands, samples);
}

Bytes KernelTest::samples(int32_t slot) const { return imageSamples(slot); }
