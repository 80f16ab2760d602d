// Window layout, the frame's drawing, the desktop pattern and the rubber band.
#include <cstring>

#include "display/font.h"
#include "display/screen.h"
#include "platform/platform.h"
#include "windows/image_window.h"
#include "window_fixture.h"
#include "ui/dialog_item.h"

namespace {

struct LayoutCase {
    int32_t width, lines;
    Rect frame;
    int32_t viewWidth, viewHeight;
    int16_t horizontalPositions, verticalPositions;
};

const LayoutCase LAYOUT_CASES[] = {
    {100, 100, {261, 182, 377, 313}, 100, 100, 1, 1},
    {256, 256, {183, 104, 455, 391}, 256, 256, 1, 1},
    // Full size and larger: at (0, 16), 640 x 464, ending on row 479.
    {623, 432, {0, 16, 639, 479}, 623, 432, 1, 1},
    {1000, 800, {0, 16, 639, 479}, 623, 432, 378, 369},
    // A narrow image: the odd difference rounds the origin down.
    {50, 300, {286, 82, 352, 413}, 50, 300, 1, 1},
    // Positions are 16-bit: a very tall image counts no more than 32767.
    {136, 40000, {243, 16, 395, 479}, 136, 432, 1, 32767},
};

}  // namespace

TEST_F(WindowTest, LayoutPlacesTheSevenControlsAroundTheViewedArea) {
    for (const LayoutCase& c : LAYOUT_CASES) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.lines);
        int32_t s = openWindow(c.width, c.lines);
        ASSERT_EQ(windowItemCount[s], IMAGE_WINDOW_ITEMS);
        EXPECT_EQ(frame(s), c.frame);
        EXPECT_EQ(item(s, IMAGE_VIEW_SIZE).kind, ITEM_INACTIVE);
        EXPECT_EQ(item(s, IMAGE_VIEW_SIZE).left, c.viewWidth);
        EXPECT_EQ(item(s, IMAGE_VIEW_SIZE).top, c.viewHeight);
        EXPECT_EQ(item(s, IMAGE_HORIZONTAL_BAR).param, c.horizontalPositions);
        EXPECT_EQ(item(s, IMAGE_VERTICAL_BAR).param, c.verticalPositions);
        EXPECT_EQ(item(s, IMAGE_HORIZONTAL_BAR).state, 1);
        EXPECT_EQ(item(s, IMAGE_VERTICAL_BAR).state, 1);
        // Every control as the frame's geometry gives it.
        const int32_t ox = c.frame.left, oy = c.frame.top, w = c.viewWidth, h = c.viewHeight;
        const Rect expected[IMAGE_WINDOW_ITEMS] = {
            {ox, oy, ox + 15, oy + 15},
            {ox + 15, oy, ox + 1 + w, oy + 15},
            {ox + 1 + w, oy, ox + 16 + w, oy + 15},
            {ox + 1 + w, oy + 15, ox + 16 + w, oy + 16 + h},
            {ox + 1 + w, oy + 16 + h, ox + 16 + w, oy + 31 + h},
            {ox, oy + 16 + h, ox + 1 + w, oy + 31 + h},
            {ox, oy, ox + 16 + w, oy + 31 + h},
        };
        const int16_t kinds[IMAGE_WINDOW_ITEMS] = {ITEM_RADIO, ITEM_AREA, ITEM_AREA, ITEM_VSCROLL,
                                                  ITEM_AREA, ITEM_HSCROLL, ITEM_AREA};
        for (int i = 0; i < IMAGE_WINDOW_ITEMS; i++) {
            const DialogItem& it = item(s, i);
            EXPECT_EQ((Rect{it.left, it.top, it.right, it.bottom}), expected[i]) << "control " << i;
            EXPECT_EQ(it.kind, kinds[i]) << "control " << i;
        }
        EXPECT_TRUE(showsImage(s));
        closeWindow(s);
    }
}

TEST_F(WindowTest, FrameHasOnePixelOutlineTitleStripesAndIcons) {
    int32_t s = openWindow(100, 100, 1, "new image");
    std::vector<uint8_t> px = screen();
    auto at = [&](int32_t x, int32_t y) { return px[y * SCREEN_WIDTH + x]; };
    const Rect f = frame(s);
    // Outline black; the panel's inner border ring is white again where no
    // control covers it (inside the close box, the title bar's second row).
    EXPECT_EQ(at(f.left, f.top + 40), 0);
    EXPECT_EQ(at(f.right, f.top + 40), 0);
    EXPECT_EQ(at(f.left + 50, f.bottom), 0);
    EXPECT_EQ(at(f.left + 1, f.top + 8), 255);
    EXPECT_EQ(at(f.left + 1, f.top + 1), 255);
    EXPECT_EQ(at(f.left + 50, f.top + 1), 255);

    // Title "new image" (72 pixels) over the 87-pixel bar from x 276: at 283.
    // The bar's outline, drawn last, covers the cells' top and bottom rows.
    const DialogItem& bar = item(s, IMAGE_TITLE_BAR);
    ASSERT_EQ(bar.left, 276);
    ASSERT_EQ(bar.right, 362);
    const int32_t tx = 283;
    for (int c = 0; c < 9; c++) {
        const uint8_t* cell = fontCell(static_cast<uint8_t>("new image"[c]));
        for (int r = 1; r < 15; r++)
            for (int k = 0; k < 8; k++)
                ASSERT_EQ(at(tx + 8 * c + k, bar.bottom - 15 + r), cell[r * 8 + k]) << "glyph " << c;
    }
    // Stripes on rows 3, 6, 9, 12: x 278..280 on the left, 360 down to 358 on the right.
    for (int row = 3; row <= 12; row += 3) {
        int32_t y = bar.top + row;
        for (int32_t x = 278; x <= 280; x++) EXPECT_EQ(at(x, y), 0) << x << ", " << y;
        EXPECT_EQ(at(281, y), 255);
        EXPECT_EQ(at(277, y), 255);
        for (int32_t x = 358; x <= 360; x++) EXPECT_EQ(at(x, y), 0) << x << ", " << y;
        EXPECT_EQ(at(357, y), 255);
        EXPECT_EQ(at(361, y), 255);
    }
    EXPECT_EQ(at(279, bar.top + 4), 255);

    // Full-screen box: both diagonals, a square with gaps at 7 and 8.
    const DialogItem& full = item(s, IMAGE_FULL_SCREEN_BOX);
    for (int k = 3; k <= 12; k++) {
        EXPECT_EQ(at(full.left + k, full.top + k), 0);
        EXPECT_EQ(at(full.left + k, full.bottom - k), 0);
    }
    EXPECT_EQ(at(full.left + 4, full.top + 3), 0);
    EXPECT_EQ(at(full.left + 9, full.top + 3), 0);
    EXPECT_EQ(at(full.left + 3, full.top + 5), 0);
    EXPECT_EQ(at(full.left + 7, full.top + 3), 255);
    EXPECT_EQ(at(full.right - 3, full.top + 8), 255);
    EXPECT_EQ(at(full.left + 2, full.top + 2), 255);

    // Size box: a dotted square 3..12 and a solid one 3..7.
    const DialogItem& size = item(s, IMAGE_SIZE_BOX);
    EXPECT_EQ(at(size.left + 9, size.top + 12), 0);
    EXPECT_EQ(at(size.left + 10, size.top + 12), 255);
    EXPECT_EQ(at(size.left + 12, size.top + 11), 0);
    EXPECT_EQ(at(size.left + 12, size.top + 12), 255);
    for (int k = 3; k <= 7; k++) {
        EXPECT_EQ(at(size.left + k, size.top + 7), 0);
        EXPECT_EQ(at(size.left + 7, size.top + k), 0);
    }
    EXPECT_EQ(at(size.left + 5, size.top + 5), 255);

    EXPECT_TRUE(showsImage(s));
    EXPECT_EQ(windowKind[s], KIND_IMAGE);
    EXPECT_EQ(currentWindow, s);
    EXPECT_EQ(windowStamp[s], 1);
}

TEST_F(WindowTest, NarrowTitleFallsBeyondTheBarAndNeverWrapsPastTheScreen) {
    // A 50-pixel bar under a 9-character title: centred and overhanging.
    int32_t s = openWindow(50, 100, 1, "new image");
    const DialogItem& bar = item(s, IMAGE_TITLE_BAR);
    int32_t width = bar.right - bar.left + 1;
    int32_t tx = bar.left + (width - 72) / 2;
    ASSERT_LT(tx, bar.left);
    std::vector<uint8_t> px = screen();
    // "i" and "m" sit on the bar; the first two columns of "n" lie outside
    // the window, on the desktop.
    auto glyphShown = [&](int index, int firstColumn, int lastColumn) {
        const uint8_t* cell = fontCell(static_cast<uint8_t>("new image"[index]));
        for (int r = 1; r < 15; r++)
            for (int k = firstColumn; k <= lastColumn; k++)
                if (px[(bar.bottom - 15 + r) * SCREEN_WIDTH + tx + 8 * index + k] != cell[r * 8 + k]) return false;
        return true;
    };
    EXPECT_EQ(tx, frame(s).left - 2);
    EXPECT_TRUE(glyphShown(0, 0, 1));
    EXPECT_TRUE(glyphShown(4, 0, 7));
    EXPECT_TRUE(glyphShown(5, 0, 7));

    // Against the left edge the first glyphs would lie at negative x and wrap
    // onto the row above at the right end of the screen; they are left out.
    int32_t t = openWindow(1, 100, 1, "abcdefghijklm");
    place(t, -frame(t).left, 0);
    paintDesktop(0, SCREEN_WIDTH - 1, 16, SCREEN_HEIGHT - 1);
    drawImageWindow(t, 1);
    px = screen();
    const Rect f = frame(t);
    for (int32_t y = f.top; y <= f.top + 15; y++)
        for (int32_t x = 600; x < SCREEN_WIDTH; x++)
            ASSERT_EQ(px[y * SCREEN_WIDTH + x], ((x + y) & 1) ? 255 : 0) << x << ", " << y;
}

TEST_F(WindowTest, DesktopPatternDependsOnlyOnAbsolutePosition) {
    // Rectangles starting on odd and even sums, one pixel wide, and one that
    // reaches past the screen.
    const Rect cases[] = {{0, 0, 639, 479}, {3, 20, 10, 30}, {4, 20, 11, 31}, {7, 7, 7, 9}, {600, 470, 700, 500}};
    for (const Rect& r : cases) {
        std::memset(platformFramebuffer(), 77, SCREEN_BYTES);
        paintDesktop(r.left, r.right, r.top, r.bottom);
        const uint8_t* fb = platformFramebuffer();
        for (int32_t y = 0; y < SCREEN_HEIGHT; y++)
            for (int32_t x = 0; x < SCREEN_WIDTH; x++) {
                bool inside = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
                uint8_t want = inside ? (((x + y) & 1) ? 255 : 0) : 77;
                ASSERT_EQ(fb[y * SCREEN_WIDTH + x], want) << r << " at " << x << ", " << y;
            }
    }
}

TEST_F(WindowTest, RubberBandIsDashedAndErasesToTheOldPixels) {
    uint8_t* fb = platformFramebuffer();
    for (int i = 0; i < SCREEN_BYTES; i++) fb[i] = static_cast<uint8_t>(i * 31 + i / 640);
    std::vector<uint8_t> before(fb, fb + SCREEN_BYTES);
    auto dash = [](int32_t i) -> uint8_t { return ((i / 2) & 1) ? 255 : 0; };
    // Given corner first, reversed corners, one row, one column, the whole screen.
    const Rect cases[] = {{10, 20, 100, 90}, {100, 90, 10, 20}, {5, 50, 300, 50}, {70, 17, 70, 400}, {0, 0, 639, 479}};
    for (const Rect& c : cases) {
        SCOPED_TRACE(testing::Message() << c);
        Rect n{std::min(c.left, c.right), std::min(c.top, c.bottom), std::max(c.left, c.right),
               std::max(c.top, c.bottom)};
        drawRubberBand(c.left, c.top, c.right, c.bottom);
        // The columns are painted after the rows and take the corners.
        for (int32_t x = n.left + 1; x < n.right; x++) {
            ASSERT_EQ(fb[n.top * 640 + x], dash(x - n.left));
            ASSERT_EQ(fb[n.bottom * 640 + x], dash(x - n.left));
        }
        for (int32_t y = n.top; y <= n.bottom; y++) {
            ASSERT_EQ(fb[y * 640 + n.left], dash(y - n.top));
            ASSERT_EQ(fb[y * 640 + n.right], dash(y - n.top));
        }
        if (n.right - n.left > 2 && n.bottom - n.top > 2) {
            EXPECT_EQ(fb[(n.top + 1) * 640 + n.left + 1], before[(n.top + 1) * 640 + n.left + 1]);
        }
        eraseRubberBand(c.left, c.top, c.right, c.bottom);
        ASSERT_TRUE(std::memcmp(fb, before.data(), SCREEN_BYTES) == 0);
    }
}
