// A started-up screen without the event loop: the window table, a store,
// the shared buffers, the desktop and the menu bar on the headless screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/shared_buffers.h"
#include "store/window_table.h"
#include "ui/dialog_item.h"

struct Rect {
    int32_t left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r);

class WindowTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens an image window the way the commands do; pixel (x, y) of band b
    // is pattern(x, y, b). Own colour table when ownColours, else grey.
    int32_t openWindow(int32_t width, int32_t lines, int32_t bands = 1, const char* title = "test",
                       bool ownColours = false);
    static uint8_t pattern(int32_t x, int32_t y, int32_t band) {
        return static_cast<uint8_t>(x * 3 + y * 7 + band * 50 + 1);
    }
    uint8_t sample(int32_t slot, int32_t x, int32_t y, int32_t band = 0) const;
    Rect frame(int32_t slot) const;
    DialogItem& item(int32_t slot, int32_t index) const { return windowItems[slot][index]; }
    // Moves every counted record of a window by (dx, dy), without drawing.
    void place(int32_t slot, int32_t dx, int32_t dy);

    // The screen with the cursor taken off it, and the DAC.
    std::vector<uint8_t> screen();
    std::vector<uint8_t> dac() const;
    // The DAC a colour table gives.
    static std::vector<uint8_t> dacOf(const ImageWindow& w);
    // Queues a script for the headless input; fails the test on a bad line.
    void script(const std::string& text);
    // The main loop on the scripted steps, then FILE -> Quit, which ends it.
    void runLoop(const std::string& steps);
    // Opens a store of `bytes` for the blocks instead of the usual one.
    void reopenStore(int64_t bytes);
    // A fresh file for the screen kept while a message box is up.
    static std::string saidFile();
    // An image window of the samples (band after band), grey, drawn at the
    // front as Open leaves it; its whole block read back.
    int32_t openGrey(int32_t width, int32_t lines, int32_t bands, const std::vector<uint8_t>& samples);
    std::vector<uint8_t> samples(int32_t slot) const;
    ImageWindow& record(int32_t slot) const { return windowRecord[slot]; }
    // Whether the image area of slot shows its image at scroll (0, 0).
    ::testing::AssertionResult showsImage(int32_t slot);

};
