// The EDIT menu driven through the main loop in this process: image windows
// as Open leaves them, drags in their image areas and the menu's items, each
// run ended by FILE -> Quit.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "window_fixture.h"

using Bytes = std::vector<uint8_t>;

constexpr int COPY = 0, PASTE = 1, CLEAR = 2, GREY = 3, UNDO = 5, REDO = 6;

class EditTest : public WindowTest {
protected:
    // The screen point "x y" of the image area's pixel (x, y) of slot.
    std::string at(int32_t slot, int32_t x, int32_t y) const;
    // A drag in slot's image area from pixel (x0, y0) to (x1, y1).
    std::string drag(int32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
    // The steps and then Quit through the event loop.
    void run(const std::string& steps);
    // The image area's pixel (x, y) of slot on the screen.
    int32_t areaX(int32_t slot, int32_t x) const;
    int32_t areaY(int32_t slot, int32_t y) const;
};

// EDIT's item k chosen from the menu bar.
std::string edit(int k);
