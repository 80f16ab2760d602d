#include "enhance_fixture.h"

#include <cstring>

#include "app/program_state.h"
#include "dialogs/message.h"
#include "display/font.h"
#include "display/palette.h"
#include "input/mouse.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "store/store.h"
#include "test_support.h"
#include "ui/menu.h"
#include "windows/image_window.h"

namespace {

// Selects the field's text by a drag across it and types over it.
std::string retype(int32_t top, const std::string& text) {
    const std::string y = std::to_string(top + 9);
    return "drag " + std::to_string(scale_dialog::FIELD_LEFT + 3) + " " + y + " " +
           std::to_string(scale_dialog::FIELD_LEFT + 47) + " " + y + "\n" +
           (text.empty() ? std::string("key backspace") : "type " + text) + "\n";
}

}  // namespace

std::string scale_dialog::horizontal(const std::string& text) { return retype(HORIZONTAL_TOP, text); }
std::string scale_dialog::vertical(const std::string& text) { return retype(VERTICAL_TOP, text); }

std::string rotate_dialog::choose(int transform) { return "click 247 " + std::to_string(206 + 20 * transform) + "\n"; }

Bytes noise(int32_t width, int32_t lines, int32_t bands, uint32_t seed) {
    Bytes out(static_cast<size_t>(width) * lines * bands);
    for (uint8_t& v : out) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

void EnhanceTest::reopenStore(int64_t bytes) {
    closeProgramState();
    ASSERT_EQ(openProgramState(static_cast<int32_t>(STORE_BASE + bytes)), 0);
}

int32_t EnhanceTest::openWindow(int32_t width, int32_t lines, int32_t bands, const Bytes& samples) {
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
    std::snprintf(w.title, sizeof w.title, "%s", "test");
    EXPECT_EQ(samples.size(), static_cast<size_t>(width) * lines * bands);
    EXPECT_EQ(allocateImageMemory(static_cast<int64_t>(samples.size()), &w.pixelStart, &w.pixelEnd), 0);
    std::memcpy(storeBytes(w.pixelStart), samples.data(), samples.size());
    EXPECT_EQ(layoutImageWindow(slot), 0);
    drawImageWindow(slot, 1);
    return slot;
}

Bytes EnhanceTest::samples(int32_t slot) const {
    const ImageWindow& w = windowRecord[slot];
    const uint8_t* p = storeBytes(w.pixelStart);
    return Bytes(p, p + (w.pixelEnd - w.pixelStart));
}

std::vector<DialogItem> EnhanceTest::items(int32_t slot) const {
    return std::vector<DialogItem>(windowItems[slot], windowItems[slot] + IMAGE_WINDOW_RECORDS);
}

std::string EnhanceTest::saidFile() { return makeTestDirectory("said") + "/message.scr"; }
