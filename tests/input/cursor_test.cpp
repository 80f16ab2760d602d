#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display/screen.h"
#include "input/mouse.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t TRANSPARENT = 1;

struct CursorTest : testing::Test {
    std::vector<uint8_t> background;

    void SetUp() override {
        headlessReset();
        setCursorShape(CURSOR_ARROW);
        hideCursor();
        uint8_t* fb = platformFramebuffer();
        for (int i = 0; i < SCREEN_BYTES; i++) fb[i] = static_cast<uint8_t>(2 + (i * 7 + i / 640) % 200);
        background.assign(fb, fb + SCREEN_BYTES);
    }
    void TearDown() override {
        hideCursor();
        setCursorShape(CURSOR_ARROW);
    }
    // The shape's 16 x 16 image (1 = transparent), read back from drawCursorShape.
    std::vector<uint8_t> image(int shape) {
        uint8_t* fb = platformFramebuffer();
        std::vector<uint8_t> saved(fb, fb + SCREEN_BYTES);
        for (int r = 0; r < 16; r++) std::memset(fb + (300 + r) * 640 + 300, TRANSPARENT, 16);
        drawCursorShape(300, 300, shape);
        std::vector<uint8_t> img(256);
        for (int r = 0; r < 16; r++) std::memcpy(&img[r * 16], fb + (300 + r) * 640 + 300, 16);
        std::memcpy(fb, saved.data(), SCREEN_BYTES);
        return img;
    }
    // Every pixel is the background, except where the image placed with its
    // top-left at (left, top) and limited to columns/rows [c0, c1) x [r0, r1)
    // is opaque.
    void expectDrawn(const std::vector<uint8_t>& img, int left, int top, int c0, int c1, int r0, int r1) {
        const uint8_t* fb = platformFramebuffer();
        int drawn = 0;
        for (int r = r0; r < r1; r++)
            for (int c = c0; c < c1; c++)
                if (img[r * 16 + c] != TRANSPARENT) {
                    ASSERT_EQ(fb[(top + r) * 640 + left + c], img[r * 16 + c]) << c << "," << r;
                    drawn++;
                }
        int changed = 0;
        for (int i = 0; i < SCREEN_BYTES; i++) changed += fb[i] != background[i];
        EXPECT_EQ(changed, drawn);
    }
    bool screenIsBackground() { return std::memcmp(platformFramebuffer(), background.data(), SCREEN_BYTES) == 0; }
};

TEST_F(CursorTest, HotSpotsSitOnTheMousePosition) {
    struct Case {
        int shape, hotX, hotY, underHotSpot;   // -1: transparent there
    };
    for (Case c : {Case{CURSOR_ARROW, 1, 1, 0}, Case{CURSOR_CROSS, 7, 7, -1}, Case{CURSOR_RING, 7, 7, 0}}) {
        SCOPED_TRACE(c.shape);
        std::vector<uint8_t> img = image(c.shape);
        setCursorShape(c.shape);
        headlessSetMouse(200, 100, 0);
        showCursor();
        expectDrawn(img, 200 - c.hotX, 100 - c.hotY, 0, 16, 0, 16);
        EXPECT_EQ(getPixel(200, 100), c.underHotSpot < 0 ? background[100 * 640 + 200] : c.underHotSpot);
        hideCursor();
        EXPECT_TRUE(screenIsBackground());
    }
}

TEST_F(CursorTest, ClippedAtTheScreenCorners) {
    std::vector<uint8_t> arrow = image(CURSOR_ARROW);
    headlessSetMouse(0, 0, 0);
    showCursor();
    // The arrow's first column and row lie off the screen.
    expectDrawn(arrow, -1, -1, 1, 16, 1, 16);
    hideCursor();
    EXPECT_TRUE(screenIsBackground());

    std::vector<uint8_t> ring = image(CURSOR_RING);
    setCursorShape(CURSOR_RING);
    headlessSetMouse(639, 479, 0);
    showCursor();
    // Left 632, top 472: only the top-left 8 x 8 of the image fits.
    expectDrawn(ring, 632, 472, 0, 8, 0, 8);
    hideCursor();
    EXPECT_TRUE(screenIsBackground());
}

TEST_F(CursorTest, VisibilityIsAFlag) {
    headlessSetMouse(320, 240, 0);
    showCursor();
    std::vector<uint8_t> once(platformFramebuffer(), platformFramebuffer() + SCREEN_BYTES);
    headlessSetMouse(10, 400, 0);
    showCursor();   // already visible: draws nothing, saves nothing
    EXPECT_EQ(std::memcmp(platformFramebuffer(), once.data(), SCREEN_BYTES), 0);
    hideCursor();
    EXPECT_TRUE(screenIsBackground());
    hideCursor();
    EXPECT_TRUE(screenIsBackground());
    EXPECT_EQ(cursorVisible(), 0);
}

TEST_F(CursorTest, ChangingTheShape) {
    headlessSetMouse(50, 60, 0);
    setCursorShape(CURSOR_CROSS);   // hidden: stays hidden
    EXPECT_EQ(cursorVisible(), 0);
    EXPECT_TRUE(screenIsBackground());

    showCursor();
    setCursorShape(CURSOR_RING);    // visible: redrawn in the new shape
    EXPECT_EQ(cursorVisible(), 1);
    expectDrawn(image(CURSOR_RING), 43, 53, 0, 16, 0, 16);

    setCursorShape(3);
    setCursorShape(-1);
    EXPECT_EQ(currentCursorShape(), CURSOR_RING);
    hideCursor();
    EXPECT_TRUE(screenIsBackground());
}

TEST_F(CursorTest, ShapeSampleIsClippedToTheScreen) {
    drawCursorShape(632, 470, CURSOR_CROSS);
    expectDrawn(image(CURSOR_CROSS), 632, 470, 0, 8, 0, 10);
}

TEST(Mouse, ButtonsAndBounds) {
    headlessReset();
    int buttons = 0;
    EXPECT_EQ(resetMouse(&buttons), 1);
    setMouseBounds(10, 100, 20, 200);
    headlessSetMouse(500, 5, MOUSE_LEFT | MOUSE_MIDDLE);
    MouseState m = readMouse();
    EXPECT_EQ(m.x, 100);
    EXPECT_EQ(m.y, 20);
    EXPECT_EQ(m.left, 1);
    EXPECT_EQ(m.middle, 1);
    EXPECT_EQ(m.right, 0);
    HeadlessOptions none;
    none.mousePresent = 0;
    headlessConfigure(none);
    EXPECT_EQ(resetMouse(&buttons), 0);
    headlessReset();
}

// The waits take a reading per idle step: one that neither moved nor let go
// costs an idle step and nothing else; the first that did ends the wait.
TEST(Mouse, WaitsEndOnAMoveOrOnTheButtons) {
    headlessReset();
    std::string error;
    ASSERT_EQ(headlessLoadScript("move 10 10\npress\nwait 3\nmove 12 10\npress right\nwait 2\n"
                                 "release right\nrelease\nwait 4\npress\n",
                                 &error),
              0)
        << error;
    platformIdle();
    platformIdle();
    MouseState m = readMouse();
    ASSERT_EQ(m.left, 1);
    m = nextPointerMove(m, LEFT_HELD);
    EXPECT_EQ(m.x, 12);
    EXPECT_EQ(headlessIdleSteps(), 6u);
    // Another button changes nothing for a drag of the left, but ends one
    // that must be the left alone.
    EXPECT_EQ(nextPointerMove(m, ONLY_LEFT_HELD).right, 1);
    EXPECT_EQ(headlessIdleSteps(), 7u);
    m = nextPointerMove(m, LEFT_HELD);
    EXPECT_EQ(m.left, 0);
    EXPECT_EQ(headlessIdleSteps(), 11u);
    m = waitForButtons(ANY_HELD, 1);
    EXPECT_EQ(m.left, 1);
    EXPECT_EQ(headlessIdleSteps(), 16u);
    EXPECT_EQ(waitForButtons(ONLY_LEFT_HELD, 1).left, 1);
    EXPECT_EQ(headlessIdleSteps(), 16u);
    headlessReset();
}

TEST(Keyboard, ReadsWithoutWaitingAndFlushes) {
    headlessReset();
    int c = -5;
    EXPECT_EQ(readKey(&c), -1);
    EXPECT_EQ(c, -5);
    headlessQueueKey('a');
    headlessQueueKey(0);
    EXPECT_EQ(readKey(&c), 0);
    EXPECT_EQ(c, 'a');
    headlessQueueKey('b');
    flushKeyboard();
    EXPECT_EQ(readKey(&c), -1);
}

}  // namespace
