// ENHANCE -> Rotate through its dialog, and Equalize and Stretch.
#include <cstring>

#include "commands/enhance/enhance_commands.h"
#include "dialogs/message.h"
#include "enhance_fixture.h"
#include "message_box.h"
#include "kernels/equalize.h"
#include "kernels/stretch.h"
#include "platform/platform.h"
#include "store/store.h"
#include "windows/image_window.h"

namespace {

using namespace rotate_dialog;

// The shape of the source samples before any turn. A turned result has width and lines swapped, so
// this struct describes only the input of transformed().
struct Size {
    int32_t width, lines, bands;
};

// Samples lie band after band, line after line within a band. With 300 x 180 x 2, the sample at x
// 5, y 2 of band 1 is at (1 * 180 + 2) * 300 + 5 = 54605. The coordinates are not checked, so they
// must lie within the shape.
uint8_t at(const Bytes& s, const Size& z, int32_t x, int32_t y, int32_t b) {
    return s[(static_cast<size_t>(b) * z.lines + y) * z.width + x];
}

// What each transform gives, by definition: the quarter turn and the
// transpose turn every band, the horizontal flip band 0 alone, the vertical
// flip the whole block.
Bytes transformed(const Bytes& s, const Size& z, int which) {
    const bool turned = which == 0 || which == 3;
    // The loops below run over the result, so the two turned cases need the swapped sides: 300 x
    // 180 becomes 180 wide and 300 high.
    const int32_t w = turned ? z.lines : z.width, h = turned ? z.width : z.lines;
    // Filled in band, line, column order, the layout that at() reads, so it can be compared
    // directly with a window's samples.
    Bytes out;
    for (int32_t b = 0; b < z.bands; b++)
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++) {
                switch (which) {
                // Result line y comes from source column width - 1 - y: the rightmost column
                // becomes the top line, a quarter turn counter-clockwise.
                case 0: out.push_back(at(s, z, z.width - 1 - y, x, b)); break;
                case 1: out.push_back(b == 0 ? at(s, z, z.width - 1 - x, y, b) : at(s, z, x, y, b)); break;
                // The band index is mirrored together with the line. With two bands, the first
                // result line is the last line of band 1, so the bands change places as well.
                case 2: out.push_back(at(s, z, x, z.lines - 1 - y, z.bands - 1 - b)); break;
                default: out.push_back(at(s, z, y, x, b)); break;
                }
            }
    return out;
}

}  // namespace

TEST_F(EnhanceTest, EachRadioButtonGivesItsTransform) {
    // Unequal sides expose a forgotten swap of width and lines, and the second band tells the flip
    // of band 0 alone from a flip that touches every band.
    const Size z{300, 180, 2};
    const Bytes s = noise(z.width, z.lines, z.bands, 11);
    for (int which = 0; which < 4; which++) {
        SCOPED_TRACE(testing::Message() << "transform " << which);
        const int32_t slot = openWindow(z.width, z.lines, z.bands, s);
        // The input has to be in place before the command runs, because the dialog takes its
        // clicks from the script while rotateCommand() is working.
        script(choose(which) + OK);
        ASSERT_EQ(rotateCommand(), 0);
        EXPECT_TRUE(samples(slot) == transformed(s, z, which));
        EXPECT_EQ(currentWindow, slot);
        EXPECT_TRUE(showsImage(slot));
        closeWindow(slot);
    }
    // The dialog opens with the quarter turn chosen.
    const int32_t slot = openWindow(z.width, z.lines, z.bands, s);
    script(OK);
    ASSERT_EQ(rotateCommand(), 0);
    EXPECT_TRUE(samples(slot) == transformed(s, z, 0));
}

TEST_F(EnhanceTest, TransposeShowsNoMoreThanTheImage) {
    // 600 x 100 shown whole: the result is 100 x 600, shown 100 x 432; the
    // smallest window would be 120 wide, more than the image.
    const int32_t slot = openWindow(600, 100, 1, noise(600, 100, 1, 12));
    script(choose(3) + OK);
    ASSERT_EQ(rotateCommand(), 0);
    EXPECT_EQ(record(slot).pixelsPerLine, 100);
    EXPECT_EQ(record(slot).lineCount, 600);
    EXPECT_EQ(item(slot, IMAGE_VIEW_SIZE).left, 100);
    EXPECT_EQ(item(slot, IMAGE_VIEW_SIZE).top, 432);
    // A bar's range is the image size less the view size, plus one. All 100 columns are visible,
    // so the horizontal bar has the single position 1; the vertical one has 169.
    EXPECT_EQ(item(slot, IMAGE_HORIZONTAL_BAR).param, 1);
    EXPECT_EQ(item(slot, IMAGE_VERTICAL_BAR).param, 600 - 432 + 1);
    EXPECT_TRUE(showsImage(slot));
}

TEST_F(EnhanceTest, ATurnedWindowIsKeptOnTheScreen) {
    // 100 x 300 against the right edge; turned it is 300 wide and grows past
    // the edge, so it moves left. 40 x 300 shown 40 x 80: turned, its view
    // is raised to the smallest window, 120 wide.
    struct Case {
        int32_t width, lines, shownLines, viewWidth, viewLines;
    };
    // In the second case 80 shown lines turn into a view 80 wide, which is raised to 120. All 40
    // columns become its 40 lines.
    const Case cases[] = {{100, 300, 300, 300, 100}, {40, 300, 80, 120, 40}};
    for (const Case& c : cases) {
        const int32_t slot = openWindow(c.width, c.lines, 1, noise(c.width, c.lines, 1, 13));
        // Sets how much is shown before the turn: no change for the first case, 80 - 300 = -220
        // lines for the second.
        stretchImageWindowItems(windowItems[slot], 0, c.shownLines - c.lines);
        // The distance that brings the frame's right edge to the last screen column. Adding it to
        // both left and right keeps an item's width.
        const int32_t dx = SCREEN_WIDTH - 1 - item(slot, IMAGE_FRAME).right;
        for (int32_t i = 0; i < IMAGE_WINDOW_ITEMS; i++) {
            item(slot, i).left += dx;
            item(slot, i).right += dx;
        }
        // The items were moved directly, so the window is drawn again at its new place before the
        // command works on it.
        drawImageWindow(slot, 1);
        script(choose(0) + OK);
        ASSERT_EQ(rotateCommand(), 0);
        EXPECT_EQ(item(slot, IMAGE_VIEW_SIZE).left, c.viewWidth);
        EXPECT_EQ(item(slot, IMAGE_VIEW_SIZE).top, c.viewLines);
        EXPECT_EQ(item(slot, IMAGE_FRAME).right, SCREEN_WIDTH - 1);
        // The frame's edges lie 16 plus the view width apart. A view of 300 therefore puts the
        // left edge 316 columns before the right one.
        EXPECT_EQ(item(slot, IMAGE_FRAME).left, SCREEN_WIDTH - 1 - 16 - c.viewWidth);
        EXPECT_TRUE(showsImage(slot));
        closeWindow(slot);
    }
}

TEST_F(EnhanceTest, RotateCancelledOrWithoutRoomChangesNothing) {
    // The image takes 1,000,000 of these bytes and leaves about 500,000, too little for a second
    // copy of it. The store is reopened before the window so that the image lies in the small one.
    reopenStore(1500000);
    const Bytes s = noise(1000, 1000, 1, 14);
    const int32_t slot = openWindow(1000, 1000, 1, s);
    // Taken once for all cases: each case must leave the same window exactly as it was, so the
    // next one can start from it.
    const Bytes before = screen();
    const ImageWindow record0 = record(slot);
    const std::vector<DialogItem> items0 = items(slot);
    struct Case {
        std::string steps;
        const char* said;
    };
    const Case cases[] = {
        {choose(1) + CANCEL, ""},
        {choose(0) + OK, "ERROR... insufficient memory to perform task."},
        {choose(3) + OK, "ERROR... insufficient memory to perform task."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const std::string said = saidFile();
        // An answer to the message box is added only where a message is expected. An empty text
        // marks the cancelled case, which ends with the dialog.
        script(c.steps + (c.said[0] != '\0' ? answerMessage(said) : ""));
        const int result = rotateCommand();
        if (c.said[0] != '\0') {
            EXPECT_TRUE(messageBoxShows(said, c.said));
        }
        // A refusal returns 1, while cancelling counts as success and returns 0.
        EXPECT_EQ(result, c.said[0] != '\0');
        EXPECT_TRUE(screen() == before);
        EXPECT_EQ(std::memcmp(&record(slot), &record0, sizeof record0), 0);
        EXPECT_EQ(std::memcmp(items(slot).data(), items0.data(), items0.size() * sizeof(DialogItem)), 0);
        EXPECT_TRUE(samples(slot) == s);
        // The store's next free position is still right behind the 1000 x 1000 image, so a refused
        // turn leaves no block behind.
        EXPECT_EQ(storeNext, STORE_BASE + 1000 * 1000);
    }
}

TEST_F(EnhanceTest, EqualizeAndStretchMapBandZeroAndRedraw) {
    using Kernel = int (*)(const ImageWindow*);
    // A command finds its image through the current window, while a kernel is handed the record.
    // Pairing them lets the kernel's result serve as the expected one.
    struct Case {
        int (*command)();
        Kernel kernel;
    };
    const Case cases[] = {{equalizeCommand, equalizeImage}, {stretchCommand, stretchImage}};
    Bytes s = noise(300, 200, 2, 15);
    // Squeezes the noise into 60 to 149, since v % 90 is at most 89. That leaves both mappings
    // room to spread the values.
    for (uint8_t& v : s) v = static_cast<uint8_t>(60 + v % 90);
    for (const Case& c : cases) {
        const int32_t expected = openWindow(300, 200, 2, s);
        ASSERT_EQ(c.kernel(&record(expected)), 0);
        const Bytes want = samples(expected);
        closeWindow(expected);
        const int32_t slot = openWindow(300, 200, 2, s);
        ASSERT_EQ(c.command(), 0);
        EXPECT_TRUE(samples(slot) == want);
        // Without this, a kernel and a command that both did nothing would agree and pass.
        EXPECT_FALSE(samples(slot) == s);
        // Band 1 starts at 300 * 200 = 60000, right after all of band 0.
        EXPECT_TRUE(std::equal(s.begin() + 60000, s.end(), samples(slot).begin() + 60000)) << "band 1 untouched";
        EXPECT_TRUE(showsImage(slot));
        closeWindow(slot);
    }
}

TEST_F(EnhanceTest, EnhanceCommandsWithoutAnImageWindowSaySo) {
    struct Case {
        int (*command)();
        const char* said;
    };
    const Case cases[] = {
        {equalizeCommand, "ERROR... no image to equalize."},
        {stretchCommand, "ERROR... no image to stretch."},
        {rotateCommand, "ERROR... no image to transform."},
    };
    const int32_t slot = openWindow(200, 100, 1, noise(200, 100, 1, 16));
    closeWindow(slot);   // the current window now names a free slot
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string said = saidFile();
        // Each command puts up a message box, so the answer that dismisses it must be scripted
        // before the call.
        script(answerMessage(said));
        EXPECT_EQ(c.command(), 1);
        EXPECT_TRUE(messageBoxShows(said, c.said));
    }
}
