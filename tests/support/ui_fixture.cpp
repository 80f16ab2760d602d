// The font header first: <climits> may define a CHAR_WIDTH macro of its own.
#include "display/font.h"
#include "ui_fixture.h"

#include <cstdio>
#include <cstring>

#include "app/program_state.h"
#include "store/store.h"
#include "store/window_table.h"
#include "display/font.h"
#include "input/mouse.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "ui/menu.h"
#include "ui/dialog_item.h"

// A failed ASSERT leaves SetUp at once; the test body is then skipped, but TearDown still runs.
// The pattern is written over every pixel, so nothing the earlier calls may have drawn remains.
void UiTest::SetUp() {
    headlessReset();
    ASSERT_EQ(installFont(), 0);
    ASSERT_EQ(initMenus(), 0);
    ASSERT_EQ(openProgramState(STORE_BASE + 1024 * 1024), 0);
    uint8_t* fb = platformFramebuffer();
    for (int y = 0; y < SCREEN_HEIGHT; y++)
        for (int x = 0; x < SCREEN_WIDTH; x++) fb[y * SCREEN_WIDTH + x] = background(x, y);
    setCursorShape(CURSOR_ARROW);
}

// A test may end with the menus off, and one setMenusLive call need not be enough, hence the loop
// before they are freed.
void UiTest::TearDown() {
    hideCursor();
    while (!menusAreLive()) setMenusLive();
    freeMenus();
    closeProgramState();
}

// Values run from 1 to 100: (3, 2) gives 1 + 47 = 48. Their bitwise complements lie between 154
// and 254, so the two ranges never meet.
uint8_t UiTest::background(int x, int y) { return static_cast<uint8_t>(1 + (x * 7 + y * 13) % 100); }

void UiTest::script(const std::string& text) {
    std::string error;
    ASSERT_EQ(headlessLoadScript(text, &error), 0) << error;
}

std::vector<uint8_t> UiTest::screen() {
    // The cursor stays hidden after the call; pixel does the same.
    hideCursor();
    const uint8_t* fb = platformFramebuffer();
    return std::vector<uint8_t>(fb, fb + SCREEN_BYTES);
}

uint8_t UiTest::pixel(int x, int y) {
    hideCursor();
    return platformFramebuffer()[y * SCREEN_WIDTH + x];
}

DialogItem makeItem(int16_t kind, int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t state,
                    int16_t param, const char* text) {
    DialogItem item{};
    item.kind = kind;
    item.left = left;
    item.top = top;
    item.right = right;
    item.bottom = bottom;
    item.state = state;
    item.param = param;
    // Text too long for the field is cut and still terminated.
    std::snprintf(item.text, sizeof item.text, "%s", text);
    return item;
}
