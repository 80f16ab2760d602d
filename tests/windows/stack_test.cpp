// Stacking, repaint, close, drag, resize, scrolling and the full-screen view.
#include <cstring>
#include <fstream>
#include <iterator>

#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "store/store.h"
#include "test_support.h"
#include "windows/image_display.h"
#include "windows/image_window.h"
#include "window_fixture.h"
#include "ui/dialog_item.h"

namespace {

// Both rows are included, so rows(screen, 0, 15) gives the 16 lines of the menu bar. A screen is
// one byte a pixel, line after line.
std::vector<uint8_t> rows(const std::vector<uint8_t>& screen, int32_t top, int32_t bottom) {
    return std::vector<uint8_t>(screen.begin() + top * SCREEN_WIDTH, screen.begin() + (bottom + 1) * SCREEN_WIDTH);
}

}  // namespace

// The windows overlap and b was opened last, so the click on a is what puts a in front. The
// picture and the colours taken after that click are what the repaint has to give back.
TEST_F(WindowTest, RepaintRestoresEveryWindowWithTheFrontmostColourTable) {
    int32_t a = openWindow(300, 200, 1, "a", true);
    int32_t b = openWindow(200, 300, 1, "b", true);
    drawImageWindow(a, 1);   // back to the front by a click
    std::vector<uint8_t> before = screen();
    ASSERT_EQ(dac(), dacOf(windowRecord[a]));
    // The fill spoils the pixels and the palette load spoils the colours. Without both, a repaint
    // that did nothing would pass the comparisons below.
    fillRectangle(150, 100, 500, 400, 77);
    loadStandardPalette(COLOURS_SPECTRUM);
    repaintArea(150, 100, 500, 400);
    EXPECT_TRUE(screen() == before);
    EXPECT_EQ(dac(), dacOf(windowRecord[a]));
    // A greater stamp is further to the front. Repainting draws both windows again but must
    // neither restack them nor change the current one.
    EXPECT_GT(windowStamp[a], windowStamp[b]);
    EXPECT_EQ(currentWindow, a);
}

// Image blocks lie one after another in the store, so closing a moves those of b and c down over
// the gap. Each window's pixelStart has to follow its block, or the window would show another
// image's bytes.
TEST_F(WindowTest, ClosingTheLowestBlockLeavesTheOtherImagesIntact) {
    std::vector<uint8_t> empty = screen();
    int32_t a = openWindow(300, 200, 1, "a", true);
    int32_t b = openWindow(200, 300, 1, "b", true);
    int32_t c = openWindow(120, 120, 3, "c", true);
    place(c, 180, 0);   // clear of b
    drawImageWindow(c, 1);
    // Taken before the close, which changes it: b's block drops by the size of a's, 300 * 200 =
    // 60000 bytes.
    int32_t bStart = windowRecord[b].pixelStart;
    closeWindow(a);
    EXPECT_EQ(windowRecord[b].pixelStart, bStart - 300 * 200);
    EXPECT_TRUE(showsImage(b));
    EXPECT_TRUE(showsImage(c));
    // All three bands of c are read back, since the whole block moves and not just one band.
    for (int32_t band = 0; band < 3; band++) EXPECT_EQ(sample(c, 5, 7, band), pattern(5, 7, band));
    EXPECT_EQ(currentWindow, c);
    EXPECT_EQ(dac(), dacOf(windowRecord[c]));
    // Where only a was, the desktop shows again.
    std::vector<uint8_t> now = screen();
    EXPECT_EQ(now[120 * SCREEN_WIDTH + 170], empty[120 * SCREEN_WIDTH + 170]);

    // The rest close from the front backwards, so the current window passes from c to b. A stamp
    // of -1 marks a free slot, and storeNext is back at STORE_BASE once the last block is given
    // up.
    closeWindow(c);
    EXPECT_EQ(currentWindow, b);
    closeWindow(b);
    // Nothing left: the current window still names the freed slot.
    EXPECT_EQ(currentWindow, b);
    EXPECT_EQ(windowStamp[b], -1);
    EXPECT_TRUE(screen() == empty);
    EXPECT_EQ(storeNext, STORE_BASE);
}

// Where the pointer lets go, and the frame expected then, its right and bottom pixels included.
// The frame moves by the pointer's own distance: from (300, 190) to (330, 230) is (30, 40), so
// left 261 becomes 291 and top 182 becomes 222. Each axis stops by itself: at (0, 200) the left
// edge would be -39 and stays at 0, while the top still moves from 182 to 192.
struct DragCase {
    int32_t toX, toY;
    Rect frame;
};

// A 100 x 100 window, frame (261, 182)-(377, 313), grabbed at (300, 190).
const DragCase DRAG_CASES[] = {
    {330, 230, {291, 222, 407, 353}},
    {300, 190, {261, 182, 377, 313}},   // a click without moving
    {0, 200, {0, 192, 116, 323}},       // left edge
    {639, 200, {523, 192, 639, 323}},   // right edge
    {300, 0, {261, 16, 377, 147}},      // never over the menu bar
    {300, 479, {261, 348, 377, 479}},   // bottom edge
    {0, 0, {0, 16, 116, 147}},
};

TEST_F(WindowTest, DragFollowsThePointerAndStopsAtEveryEdge) {
    // Stays open through all the cases, so that the place each drag uncovers has a window to be
    // repainted from as well as desktop.
    int32_t under = openWindow(400, 300, 1, "under", true);
    for (const DragCase& c : DRAG_CASES) {
        SCOPED_TRACE(testing::Message() << "to " << c.toX << ", " << c.toY);
        int32_t s = openWindow(100, 100, 1, "moved", true);
        std::vector<uint8_t> menuBar = rows(screen(), 0, 15);
        // The button has to be down before dragWindow is called, because it looks at the press
        // first. The script then supplies the movement and the release that ends the drag.
        headlessSetMouse(300, 190, MOUSE_LEFT);
        script("move " + std::to_string(c.toX) + " " + std::to_string(c.toY) + "\nrelease\n");
        ASSERT_EQ(dragWindow(s), 0);
        EXPECT_EQ(frame(s), c.frame);
        EXPECT_EQ(item(s, IMAGE_CLOSE_BOX).left, c.frame.left);
        EXPECT_EQ(item(s, IMAGE_SIZE_BOX).bottom, c.frame.bottom);
        // This item's left and top hold the view's width and height, not a place on the screen, so
        // a drag must not shift them with the other items.
        EXPECT_EQ(item(s, IMAGE_VIEW_SIZE).left, 100);
        EXPECT_EQ(currentWindow, s);
        EXPECT_TRUE(showsImage(s));
        // No band left behind, the old place repainted from the window below.
        std::vector<uint8_t> after = screen();
        EXPECT_TRUE(rows(after, 0, 15) == menuBar);
        // Everything below the menu bar is drawn afresh from the window records. An unchanged
        // screen shows that the drag left exactly what a full repaint would.
        repaintArea(0, 16, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
        EXPECT_TRUE(screen() == after);
        EXPECT_EQ(dac(), dacOf(windowRecord[s]));
        // Each case expects its window to start at the same frame, so the moved one is closed
        // before the next is opened.
        closeWindow(s);
        EXPECT_TRUE(showsImage(under));
    }
}

// A refused press returns 1 and leaves the screen and the frame as they were.
TEST_F(WindowTest, DragAndResizeAreRefusedWithOtherButtonsOrOnTheControlEdge) {
    int32_t s = openWindow(100, 100);
    std::vector<uint8_t> before = screen();
    const DialogItem bar = item(s, IMAGE_TITLE_BAR), box = item(s, IMAGE_SIZE_BOX);
    struct Press {
        int32_t x, y;
        int buttons;
    };
    // The first four are at a point where the left button alone does start a drag, so only the
    // buttons can be the reason for refusal. The last three use the right button state on the
    // bar's own outline, which does not count as inside.
    const Press drags[] = {{300, 190, MOUSE_RIGHT}, {300, 190, MOUSE_LEFT | MOUSE_RIGHT},
                           {300, 190, MOUSE_LEFT | MOUSE_MIDDLE}, {300, 190, 0},
                           {300, bar.top, MOUSE_LEFT}, {bar.left, 190, MOUSE_LEFT}, {bar.right, 190, MOUSE_LEFT}};
    for (const Press& p : drags) {
        headlessSetMouse(p.x, p.y, p.buttons);
        EXPECT_EQ(dragWindow(s), 1) << p.x << ", " << p.y << " buttons " << p.buttons;
    }
    // The same rules for the size box; the last press is a good one for the title bar but lies
    // outside this box.
    const Press resizes[] = {{box.left + 5, box.top + 5, MOUSE_RIGHT}, {box.left, box.top + 5, MOUSE_LEFT},
                             {box.left + 5, box.bottom, MOUSE_LEFT}, {300, 190, MOUSE_LEFT}};
    for (const Press& p : resizes) {
        headlessSetMouse(p.x, p.y, p.buttons);
        EXPECT_EQ(resizeImageWindow(s), 1) << p.x << ", " << p.y << " buttons " << p.buttons;
    }
    EXPECT_TRUE(screen() == before);
    EXPECT_EQ(frame(s), (Rect{261, 182, 377, 313}));
}

// The view changes by the distance the pointer moves. The 400 x 300 window has its frame at (111,
// 82)-(527, 413) and is grabbed at (520, 406), so letting go at (420, 306) takes 100 off each
// side: 300 x 200. The minimum of 120 x 49 gives way to the image's own size where that is
// smaller.
struct ResizeCase {
    int32_t width, lines;     // the image
    int32_t toX, toY;         // where the size box is let go
    int32_t viewWidth, viewHeight;
};

// Grabbed 7 pixels in from the frame's bottom-right corner.
const ResizeCase RESIZE_CASES[] = {
    {400, 300, 420, 306, 300, 200},
    {400, 300, 0, 0, 120, 49},       // the smallest view
    {400, 300, 639, 479, 400, 300},  // never larger than the image
    {100, 40, 0, 0, 100, 40},        // an image below the minimum keeps its size
    {100, 40, 639, 479, 100, 40},
    {1000, 800, 300, 200, 291, 160},
};

TEST_F(WindowTest, ResizeStopsAtTheMinimumAndAtTheImageSize) {
    for (const ResizeCase& c : RESIZE_CASES) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.lines << " to " << c.toX << ", " << c.toY);
        int32_t s = openWindow(c.width, c.lines);
        const Rect before = frame(s);
        const DialogItem box = item(s, IMAGE_SIZE_BOX);
        int32_t grabX = box.left + 8, grabY = box.top + 8;
        headlessSetMouse(grabX, grabY, MOUSE_LEFT);
        script("move " + std::to_string(c.toX) + " " + std::to_string(c.toY) + "\nrelease\n");
        ASSERT_EQ(resizeImageWindow(s), 0);
        EXPECT_EQ(item(s, IMAGE_VIEW_SIZE).left, c.viewWidth);
        EXPECT_EQ(item(s, IMAGE_VIEW_SIZE).top, c.viewHeight);
        // The top-left corner stays put. The frame's edges are included, so a view of 300 x 200
        // puts right at left + 316 and bottom at top + 231.
        EXPECT_EQ(frame(s), (Rect{before.left, before.top, before.left + 16 + c.viewWidth,
                                  before.top + 31 + c.viewHeight}));
        EXPECT_EQ(item(s, IMAGE_SIZE_BOX).right, frame(s).right);
        // A bar's param is the number of positions it can take: 400 columns with 300 shown give
        // 101, and an image shown whole gives 1.
        EXPECT_EQ(item(s, IMAGE_HORIZONTAL_BAR).param, c.width - c.viewWidth + 1);
        EXPECT_EQ(item(s, IMAGE_VERTICAL_BAR).param, c.lines - c.viewHeight + 1);
        EXPECT_TRUE(showsImage(s));
        std::vector<uint8_t> after = screen();
        repaintArea(0, 16, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
        EXPECT_TRUE(screen() == after);
        closeWindow(s);
    }
}

TEST_F(WindowTest, ScrollPositionsBeyondTheNewRangeDropToTheLargest) {
    int32_t s = openWindow(400, 300);
    // References, so the checks after each resize read the bars as they are then.
    DialogItem& h = item(s, IMAGE_HORIZONTAL_BAR);
    DialogItem& v = item(s, IMAGE_VERTICAL_BAR);
    // The box is fetched anew at each call because the last resize moved it. A failed ASSERT in
    // here leaves only the lambda, not the test.
    auto resizeBy = [&](int32_t dx, int32_t dy) {
        const DialogItem box = item(s, IMAGE_SIZE_BOX);
        headlessSetMouse(box.left + 5, box.top + 5, MOUSE_LEFT);
        script("move " + std::to_string(box.left + 5 + dx) + " " + std::to_string(box.top + 5 + dy) + "\nrelease\n");
        ASSERT_EQ(resizeImageWindow(s), 0);
    };
    resizeBy(-100, -100);
    ASSERT_EQ(h.param, 101);
    ASSERT_EQ(v.param, 101);
    // Scrolled to the end, then a line back: lines q - 1 to q + h - 2 show.
    h.state = 101;
    v.state = 100;
    redrawAfterScroll(s);
    EXPECT_TRUE(showsImage(s));
    std::vector<uint8_t> px = screen();
    const DialogItem& close = item(s, IMAGE_CLOSE_BOX);
    EXPECT_EQ(px[(close.top + 16) * SCREEN_WIDTH + close.left + 1], pattern(100, 99, 0));
    EXPECT_EQ(px[(close.top + 16 + 199) * SCREEN_WIDTH + close.left + 1 + 299], pattern(399, 298, 0));

    // The view grows to 350 x 260, leaving 51 and 41 positions. The old 101 and 100 would now show
    // columns and lines past the image's end, so both drop to the new largest.
    resizeBy(50, 60);
    EXPECT_EQ(h.param, 51);
    EXPECT_EQ(v.param, 41);
    EXPECT_EQ(h.state, 51);
    EXPECT_EQ(v.state, 41);
    EXPECT_TRUE(showsImage(s));
}

// The image's size, then the top-left corner and size of the part shown. The corner is half the
// space left over, rounded down: 137 x 81 gives (640 - 137) / 2 = 251 and (480 - 81) / 2 = 199. A
// side longer than the screen starts at 0 and is cut.
struct FullScreenCase {
    int32_t width, lines;
    int32_t x, y, shownWidth, shownHeight;
};

const FullScreenCase FULL_SCREEN_CASES[] = {
    {320, 200, 160, 140, 320, 200},
    {700, 500, 0, 0, 640, 480},   // the top-left 640 x 480 only, over the menu bar too
    {137, 81, 251, 199, 137, 81},
};

TEST_F(WindowTest, FullScreenShowsTheImageCentredOnBlackAndRestoresEverything) {
    std::string dir = makeTestDirectory("full");
    for (const FullScreenCase& c : FULL_SCREEN_CASES) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.lines);
        int32_t back = openWindow(200, 150, 1, "back", true);
        int32_t s = openWindow(c.width, c.lines, 1, "full", true);
        // Scrolled: the view starts at the image's corner all the same.
        item(s, IMAGE_HORIZONTAL_BAR).state = item(s, IMAGE_HORIZONTAL_BAR).param;
        // Drawn again so that the picture kept for comparison has the scrolled view in it. Only
        // the 700 x 500 image is too large to be shown whole and really scrolls.
        drawImageWindow(s, 0);
        std::vector<uint8_t> before = screen();
        std::string dump = dir + "/full.screen";
        // Still held from the click on the box; let go, look, click to leave.
        headlessSetMouse(600, 300, MOUSE_LEFT);
        // The script must be ready before showFullScreen, which returns only on the new press.
        // Were the button still held from before taken for that press, the dump would show the
        // windows instead.
        script("wait 3\nrelease\nwait 3\nscreen " + dump + "\npress\n");
        showFullScreen(s);
        std::ifstream in(dump, std::ios::binary);
        std::vector<uint8_t> shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The dump is the screen's pixels followed by 256 colours of three bytes.
        ASSERT_EQ(shown.size(), size_t{SCREEN_BYTES + 768});
        for (int32_t y = 0; y < SCREEN_HEIGHT; y++)
            for (int32_t x = 0; x < SCREEN_WIDTH; x++) {
                bool inside = x >= c.x && x < c.x + c.shownWidth && y >= c.y && y < c.y + c.shownHeight;
                uint8_t want = inside ? pattern(x - c.x, y - c.y, 0) : 0;
                ASSERT_EQ(shown[y * SCREEN_WIDTH + x], want) << x << ", " << y;
            }
        EXPECT_TRUE(std::equal(shown.begin() + SCREEN_BYTES, shown.end(), dacOf(windowRecord[s]).begin()));
        EXPECT_TRUE(screen() == before);
        EXPECT_EQ(dac(), dacOf(windowRecord[s]));
        closeWindow(s);
        closeWindow(back);
    }
}

TEST_F(WindowTest, WritingIntoAnImageStaysInsideBandZero) {
    // Band 0 takes 40 * 30 = 1200 bytes and band 1 follows directly, so a write past the end of
    // band 0 shows up in band 1.
    int32_t s = openWindow(40, 30, 2);
    int32_t next = openWindow(10, 10);
    setImagePixel(s, 39, 29, 9);
    EXPECT_EQ(sample(s, 39, 29), 9);
    EXPECT_EQ(sample(s, 0, 0, 1), pattern(0, 0, 1));   // the byte after it
    // Outside the image nothing is written, not even into the next block.
    setImagePixel(s, 40, 29, 9);
    // Unchecked, (40, 29) and (0, 30) would both come to offset 1200, the first sample of band 1,
    // and (-1, 0) to the byte before the block.
    setImagePixel(s, 0, 30, 9);
    setImagePixel(s, -1, 0, 9);
    EXPECT_EQ(sample(s, 0, 0, 1), pattern(0, 0, 1));

    // "A", a code of 128 or more (a gap of 8), "b"; the last cell hangs over
    // the right edge and is cut there.
    EXPECT_EQ(drawImageText(s, 10, 20, "A\xC1" "b"), 3);
    const uint8_t* a = fontCell('A');
    const uint8_t* b = fontCell('b');
    for (int r = 0; r < 16; r++)
        for (int k = 0; k < 8; k++) {
            ASSERT_EQ(sample(s, 10 + k, 5 + r), a[r * 8 + k]);
            ASSERT_EQ(sample(s, 18 + k, 5 + r), pattern(18 + k, 5 + r, 0));
            if (26 + k < 40) {
                ASSERT_EQ(sample(s, 26 + k, 5 + r), b[r * 8 + k]);
            }
        }
    drawImageText(s, 36, 40, "xx");
    drawImageGlyph(s, 0, 3, 'x');
    for (int32_t y = 0; y < 30; y++) EXPECT_EQ(sample(s, 0, y, 1), pattern(0, y, 1));
    EXPECT_EQ(sample(next, 0, 0), pattern(0, 0, 0));
}
