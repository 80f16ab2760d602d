#include "analysis_fixture.h"

#include <fstream>
#include <iterator>

#include "app/program_state.h"
#include "display/font.h"
#include "grey_image.h"
#include "platform/platform.h"
#include "store/store.h"
#include "test_support.h"
#include "windows/image_window.h"

void AnalysisTest::reopenStore(int64_t bytes) {
    closeProgramState();
    ASSERT_EQ(openProgramState(static_cast<int32_t>(STORE_BASE + bytes)), 0);
}

std::string AnalysisTest::saidFile() { return makeTestDirectory("said") + "/message.scr"; }

int32_t AnalysisTest::openGrey(int32_t width, int32_t lines, int32_t bands, const Bytes& samples) {
    const int32_t slot = putGreyImage(width, lines, bands, samples);
    if (slot < 0) return slot;
    EXPECT_EQ(layoutImageWindow(slot), 0);
    drawImageWindow(slot, 1);
    return slot;
}

Bytes AnalysisTest::samples(int32_t slot) const { return imageSamples(slot); }

int32_t AnalysisTest::openSlots() {
    int32_t n = 0;
    for (int32_t s = 0; s < MAX_WINDOWS; s++) n += windowKind[s] != KIND_FREE;
    return n;
}

bool imageShowsText(const Bytes& image, int32_t width, int32_t x, int32_t baseline, const std::string& text) {
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t* cell = fontCell(static_cast<uint8_t>(text[i]));
        for (int32_t r = 0; r < CHAR_HEIGHT; r++)
            for (int32_t c = 0; c < CHAR_WIDTH; c++) {
                const size_t at = static_cast<size_t>(baseline - (CHAR_HEIGHT - 1) + r) * width + x +
                                  CHAR_WIDTH * static_cast<int32_t>(i) + c;
                if (at >= image.size() || image[at] != cell[r * CHAR_WIDTH + c]) return false;
            }
    }
    return true;
}

Bytes readScreenDump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < size_t{SCREEN_BYTES}) return Bytes();
    d.resize(SCREEN_BYTES);
    return d;
}
