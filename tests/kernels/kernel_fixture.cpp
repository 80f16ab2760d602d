#include "kernel_fixture.h"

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
    closeProgramState();
    ASSERT_EQ(openProgramState(static_cast<int32_t>(STORE_BASE + bytes)), 0);
}

int32_t KernelTest::image(int32_t width, int32_t lines, int32_t bands, const Bytes& samples) {
    int32_t slot = -1;
    EXPECT_EQ(findFreeWindowSlot(&slot), 0);
    ImageWindow& w = windowRecord[slot];
    w = ImageWindow{};
    w.bitsPerSample = 8;
    w.pixelsPerLine = width;
    w.lineCount = lines;
    w.bandCount = bands;
    w.colourKind = COLOURS_GREY;
    makeGreyRamp(w.colours);
    EXPECT_EQ(samples.size(), static_cast<size_t>(width) * lines * bands);
    EXPECT_EQ(allocateImageMemory(static_cast<int64_t>(samples.size()), &w.pixelStart, &w.pixelEnd), 0);
    std::memcpy(storeBytes(w.pixelStart), samples.data(), samples.size());
    windowKind[slot] = KIND_IMAGE;
    bringSlotToFront(slot);
    return slot;
}

Bytes KernelTest::samples(int32_t slot) const {
    const ImageWindow& w = windowRecord[slot];
    const uint8_t* p = storeBytes(w.pixelStart);
    return Bytes(p, p + (w.pixelEnd - w.pixelStart));
}
