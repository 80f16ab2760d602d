// A started-up screen for the ENHANCE commands: the store, the window table,
// the desktop and the menu bar on the headless screen, image windows opened
// as Open opens them, and the dialogs' places on the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/window_table.h"
#include "ui/dialog_item.h"
#include "window_fixture.h"

using Bytes = std::vector<uint8_t>;

// Clicks on the Scale dialog (panel at 192, 140) and the Rotate dialog (202, 181).
namespace scale_dialog {
constexpr const char* OK = "click 263 325\n";
constexpr const char* CANCEL = "click 376 325\n";
constexpr const char* SAME = "click 217 165\n";
constexpr const char* INDEPENDENT = "click 217 185\n";
constexpr const char* BILINEAR = "click 217 285\n";
constexpr int32_t FIELD_LEFT = 352, HORIZONTAL_TOP = 207, VERTICAL_TOP = 227;
// The field's text replaced by text.
std::string horizontal(const std::string& text);
std::string vertical(const std::string& text);
}  // namespace scale_dialog

namespace rotate_dialog {
constexpr const char* OK = "click 267 301\n";
constexpr const char* CANCEL = "click 372 301\n";
// The radio button of a transform: 0 rotate, 1 horizontal flip, 2 vertical
// flip, 3 transpose.
std::string choose(int transform);
}  // namespace rotate_dialog

// The started-up screen of the window tests, with images of given samples.
class EnhanceTest : public WindowTest {
protected:

    // An image window of the samples (band after band), grey, centred and
    // drawn at the front as Open leaves it.
    int32_t openWindow(int32_t width, int32_t lines, int32_t bands, const Bytes& samples) {
        return openGrey(width, lines, bands, samples);
    }
    std::vector<DialogItem> items(int32_t slot) const;
};

// Band after band, line after line.
Bytes noise(int32_t width, int32_t lines, int32_t bands, uint32_t seed);
