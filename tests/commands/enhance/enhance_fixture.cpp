/*
 * Builds the script steps that work the Scale and Rotate dialogs, and supplies noise samples and
 * copies of a window's item records for the tests to compare.
 */
#include "enhance_fixture.h"
#include "grey_image.h"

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
    // For the horizontal field, 207 + 9 puts the drag on row 216, from x 355 to 399.
    const std::string y = std::to_string(top + 9);
    return "drag " + std::to_string(scale_dialog::FIELD_LEFT + 3) + " " + y + " " +
           std::to_string(scale_dialog::FIELD_LEFT + 47) + " " + y + "\n" +
           (text.empty() ? std::string("key backspace") : "type " + text) + "\n";
}

}  // namespace

std::string scale_dialog::horizontal(const std::string& text) { return retype(HORIZONTAL_TOP, text); }
std::string scale_dialog::vertical(const std::string& text) { return retype(VERTICAL_TOP, text); }

// The buttons are 20 rows apart: transform 3 is clicked at 206 + 60 = 266.
std::string rotate_dialog::choose(int transform) { return "click 247 " + std::to_string(206 + 20 * transform) + "\n"; }

// Widening the first factor keeps the whole product in size_t.
Bytes noise(int32_t width, int32_t lines, int32_t bands, uint32_t seed) { return noiseBytes(static_cast<size_t>(width) * lines * bands, seed); }




// Returns copies, so a list taken before a command can be compared with one taken after it.
std::vector<DialogItem> EnhanceTest::items(int32_t slot) const {
    return std::vector<DialogItem>(windowItems[slot], windowItems[slot] + IMAGE_WINDOW_RECORDS);
}

