/*
 * Puts image windows on the headless screen and reads back what was drawn. SetUp brings up the
 * state, font, menus, palette and desktop; openWindow and openGrey then obtain a slot with its
 * samples, lay the window out and draw it. The checks compare the framebuffer with the samples in
 * the store, and runLoop drives the event loop from a script. The slot returned by an opener
 * indexes both windowRecord and windowItems, so a negative one must not reach the other helpers.
 */
#include "window_fixture.h"

#include <cstring>
#include <ostream>

#include "app/event_loop.h"
#include "app/program_state.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "store/store.h"
#include "ui/menu.h"
#include "dialogs/message.h"
#include "windows/image_window.h"
#include "ui/dialog_item.h"
#include "store/shared_buffers.h"
#include "grey_image.h"
#include "test_support.h"

std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

void WindowTest::SetUp() {
    headlessReset();
    hideCursor();
    ASSERT_EQ(openProgramState(STORE_BASE + 64 * 1024 * 1024), 0);
    ASSERT_EQ(installFont(), 0);
    ASSERT_EQ(initMenus(), 0);
    loadStandardPalette(COLOURS_GREY);
    paintDesktop(0, SCREEN_WIDTH - 1, 0, SCREEN_HEIGHT - 1);
    // Drawn after the desktop, whose rectangle takes in the whole screen, the bar's place
    // included.
    drawMenuBar();
    // The pointer rests on the desktop, away from every window of the tests.
    headlessSetMouse(2, 470, 0);
}

void WindowTest::TearDown() {
    hideCursor();
    freeMenus();
    closeProgramState();
}

int32_t WindowTest::openWindow(int32_t width, int32_t lines, int32_t bands, const char* title, bool ownColours) {
    int32_t slot = -1;
    EXPECT_EQ(findFreeWindowSlot(&slot), 0);
    // EXPECT_EQ does not return, so this check keeps a negative slot from indexing the table.
    if (slot < 0) return slot;
    ImageWindow& w = windowRecord[slot];
    w.bitsPerSample = 8;
    w.pixelsPerLine = width;
    w.lineCount = lines;
    w.bandCount = bands;
    if (ownColours) {
        // A table unlike both standard ones, different for every slot.
        w.colourKind = COLOURS_OWN;
        // Entry 10 of slot 2 is 370 + 22 = 392, which the mask brings to 136.
        for (int i = 0; i < 768; i++) w.colours[i] = static_cast<uint8_t>((i * 37 + slot * 11) & 255);
    } else {
        w.colourKind = COLOURS_GREY;
        makeGreyRamp(w.colours);
    }
    std::snprintf(w.title, sizeof w.title, "%s", title);
    // Widening width first makes the whole product 64-bit, so a large image does not overflow.
    EXPECT_EQ(allocateImageMemory(int64_t{width} * lines * bands, &w.pixelStart, &w.pixelEnd), 0);
    // Samples go in by band, then line, then pixel, the order that sample relies on.
    uint8_t* p = storeBytes(w.pixelStart);
    for (int32_t b = 0; b < bands; b++)
        for (int32_t y = 0; y < lines; y++)
            for (int32_t x = 0; x < width; x++) *p++ = pattern(x, y, b);
    EXPECT_EQ(layoutImageWindow(slot), 0);
    drawImageWindow(slot, 1);
    return slot;
}

uint8_t WindowTest::sample(int32_t slot, int32_t x, int32_t y, int32_t band) const {
    const ImageWindow& w = windowRecord[slot];
    // With 10 pixels a line and 4 lines, (3, 2) of band 1 is at (4 + 2) * 10 + 3 = 63. Nothing
    // checks the ranges.
    return *storeBytes(w.pixelStart + (band * w.lineCount + y) * w.pixelsPerLine + x);
}

Rect WindowTest::frame(int32_t slot) const {
    // The last counted item is taken as the frame, so the window must have been laid out first.
    const DialogItem& f = windowItems[slot][windowItemCount[slot] - 1];
    return Rect{f.left, f.top, f.right, f.bottom};
}

void WindowTest::place(int32_t slot, int32_t dx, int32_t dy) {
    for (int32_t i = 0; i < windowItemCount[slot]; i++) {
        DialogItem& it = windowItems[slot][i];
        it.left += dx;
        it.right += dx;
        it.top += dy;
        it.bottom += dy;
    }
}

std::vector<uint8_t> WindowTest::screen() {
    hideCursor();
    const uint8_t* fb = platformFramebuffer();
    // A copy, which a test can keep and compare with a later screen.
    return std::vector<uint8_t>(fb, fb + SCREEN_BYTES);
}

std::vector<uint8_t> WindowTest::dac() const {
    const uint8_t* d = platformDac();
    return std::vector<uint8_t>(d, d + 768);
}

std::vector<uint8_t> WindowTest::dacOf(const ImageWindow& w) {
    uint8_t table[768];
    if (w.colourKind == COLOURS_OWN) std::memcpy(table, w.colours, 768);
    else if (w.colourKind == COLOURS_SPECTRUM) makeSpectrum(table);
    else makeGreyRamp(table);
    std::vector<uint8_t> d(768);
    // The DAC holds six bits a colour, so 255 becomes 63 and 200 becomes 50.
    for (int i = 0; i < 768; i++) d[i] = table[i] >> 2;
    return d;
}

void WindowTest::script(const std::string& text) {
    std::string error;
    ASSERT_EQ(headlessLoadScript(text, &error), 0) << error;
}

::testing::AssertionResult WindowTest::showsImage(int32_t slot) {
    const DialogItem& close = item(slot, IMAGE_CLOSE_BOX);
    const DialogItem& view = item(slot, IMAGE_VIEW_SIZE);
    // The bars count from 1: a state of 1 is offset 0, and 21 is offset 20. The comparison
    // therefore follows the current scroll position.
    int32_t p = item(slot, IMAGE_HORIZONTAL_BAR).state - 1, q = item(slot, IMAGE_VERTICAL_BAR).state - 1;
    std::vector<uint8_t> s = screen();
    for (int32_t y = 0; y < view.top; y++)
        for (int32_t x = 0; x < view.left; x++) {
            // The image starts 16 lines below the close box's top and one pixel in from its left:
            // a box at (100, 50) puts pixel (0, 0) at (101, 66). The view item's left and top
            // serve here as width and height, and only band 0 is compared.
            uint8_t shown = s[(close.top + 16 + y) * SCREEN_WIDTH + close.left + 1 + x];
            if (shown != sample(slot, p + x, q + y))
                return ::testing::AssertionFailure() << "slot " << slot << " image pixel (" << x << ", " << y
                                                     << ") shows " << int(shown);
        }
    return ::testing::AssertionSuccess();
}

void WindowTest::runLoop(const std::string& steps) {
    // The steps must be empty or end in a newline, or their last line would run into the first
    // move. The positions depend on the menu's layout and must follow it if Quit moves.
    script(steps + "move 70 8\npress\nmove 70 155\nrelease\n");
    runEventLoop();
}

void WindowTest::reopenStore(int64_t bytes) {
    closeProgramState();
    // The size passed on includes STORE_BASE, and the sum must fit in 32 signed bits.
    ASSERT_EQ(openProgramState(static_cast<int32_t>(STORE_BASE + bytes)), 0);
}

// Each call empties the directory again, so keep the path instead of asking twice.
std::string WindowTest::saidFile() { return makeTestDirectory("said") + "/message.scr"; }

int32_t WindowTest::openGrey(int32_t width, int32_t lines, int32_t bands, const std::vector<uint8_t>& samples) {
    // putGreyImage supplies the slot and its samples; a negative slot is returned with nothing
    // laid out or drawn.
    const int32_t slot = putGreyImage(width, lines, bands, samples);
    if (slot < 0) return slot;
    EXPECT_EQ(layoutImageWindow(slot), 0);
    drawImageWindow(slot, 1);
    return slot;
}

std::vector<uint8_t> WindowTest::samples(int32_t slot) const { return imageSamples(slot); }
