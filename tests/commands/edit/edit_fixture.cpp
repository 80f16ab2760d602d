/*
 * Turns pixels of an image window into the text steps of a replay script, and plays such scripts
 * through the event loop in this process.
 */
#include "edit_fixture.h"

#include "app/event_loop.h"
#include "replay.h"
#include "windows/image_window.h"

namespace {
constexpr const char* QUIT = "move 70 8\npress\nmove 70 155\nrelease\n";
constexpr int EDIT_TITLE_X = 130;
}  // namespace

// The offsets step over the frame: with the close box's corner at (10, 20), image pixel (0, 0)
// lies at (11, 36).
int32_t EditTest::areaX(int32_t slot, int32_t x) const { return item(slot, IMAGE_CLOSE_BOX).left + 1 + x; }
int32_t EditTest::areaY(int32_t slot, int32_t y) const { return item(slot, IMAGE_CLOSE_BOX).top + 16 + y; }

std::string EditTest::at(int32_t slot, int32_t x, int32_t y) const {
    return std::to_string(areaX(slot, x)) + " " + std::to_string(areaY(slot, y));
}

std::string EditTest::drag(int32_t slot, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    return "drag " + at(slot, x0, y0) + " " + at(slot, x1, y1) + "\n";
}

// Quit goes last so that the event loop returns to the test.
void EditTest::run(const std::string& steps) {
    script(steps + QUIT);
    runEventLoop();
}

std::string edit(int k) { return pullDownItem(EDIT_TITLE_X, k); }
