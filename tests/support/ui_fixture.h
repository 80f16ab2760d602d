// Shared set-up of the interface tests: a fresh headless screen filled with
// a pattern whose every pixel differs from its inverse, the font, the menus
// and an empty window table.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/dialog_item.h"

class UiTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Queues a replay script; the test fails if it does not parse.
    void script(const std::string& text);
    // The screen with the cursor taken off it.
    std::vector<uint8_t> screen();
    uint8_t pixel(int x, int y);
    // The pattern value of (x, y) as SetUp painted it.
    static uint8_t background(int x, int y);
};

// An item with absolute coordinates.
DialogItem makeItem(int16_t kind, int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t state = 0,
                    int16_t param = 0, const char* text = "");
