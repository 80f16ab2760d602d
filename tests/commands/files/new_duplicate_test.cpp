// FILE -> New through its dialog, driven by scripted input, and Duplicate.
#include <cstring>
#include <fstream>
#include <iterator>

#include "commands/files/file_commands.h"
#include "display/font.h"
#include "display/palette.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "store/store.h"
#include "test_support.h"
#include "dialogs/message.h"
#include "message_box.h"
#include "windows/image_window.h"
#include "window_fixture.h"
#include "store/shared_buffers.h"

namespace {

// Where the dialog's controls lie on the screen.
constexpr const char* CLICK_OK = "click 248 300\n";
constexpr const char* CLICK_CANCEL = "click 392 300\n";
constexpr const char* CLICK_SPECTRUM = "click 395 180\n";

// Clicks at the end of a field's text and types over it.
std::string retype(int32_t fieldTop, const std::string& text) {
    // Three backspaces clear a field of up to three characters, such as the proposed 256. An empty
    // text then leaves the field empty.
    return "click 322 " + std::to_string(fieldTop + 9) +
           "\nkey backspace\nkey backspace\nkey backspace\ntype " + text + "\n";
}
std::string width(const std::string& t) { return retype(155, t); }
std::string lines(const std::string& t) { return retype(175, t); }
std::string fill(const std::string& t) { return retype(195, t); }

class NewTest : public WindowTest {
protected:
    // The slot a successful New opened: the one made current.
    int32_t created() const { return currentWindow; }
    // A slot is free when its stamp is -1, so the count comes from the window table itself.
    int32_t openCount() const {
        int32_t n = 0;
        for (int s = 0; s < MAX_WINDOWS; s++) n += windowStamp[s] != -1;
        return n;
    }
    // Checks pixelsPerLine * lineCount samples, which is one band. ASSERT leaves this helper at
    // the first wrong sample, so a bad fill does not report thousands of failures; the calling
    // test goes on.
    void expectFilled(int32_t slot, uint8_t value) {
        const ImageWindow& w = windowRecord[slot];
        const uint8_t* p = storeBytes(w.pixelStart);
        int64_t n = int64_t{w.pixelsPerLine} * w.lineCount;
        for (int64_t i = 0; i < n; i++) ASSERT_EQ(p[i], value) << "sample " << i;
    }
};

}  // namespace

TEST_F(NewTest, DefaultsGiveA256SquareOfTheCurrentValueInGrey) {
    // Set before the command runs, because the dialog proposes the current value as its fill.
    currentValue = 77;
    // The input is queued first: newImageCommand() runs the dialog to its end before it returns.
    script(CLICK_OK);
    ASSERT_EQ(newImageCommand(), 0);
    int32_t s = created();
    ASSERT_EQ(windowKind[s], KIND_IMAGE);
    const ImageWindow& w = windowRecord[s];
    EXPECT_EQ(w.pixelsPerLine, 256);
    EXPECT_EQ(w.lineCount, 256);
    EXPECT_EQ(w.bandCount, 1);
    EXPECT_EQ(w.bitsPerSample, 8);
    EXPECT_EQ(w.colourKind, COLOURS_GREY);
    EXPECT_STREQ(w.title, "new image");
    // The two store positions enclose one byte for each sample, 65536 in all, with pixelEnd just
    // past the last.
    EXPECT_EQ(w.pixelEnd - w.pixelStart, 256 * 256);
    expectFilled(s, 77);
    EXPECT_EQ(frame(s), (Rect{183, 104, 455, 391}));
    EXPECT_TRUE(showsImage(s));
    EXPECT_EQ(dac(), dacOf(w));
    // The dialog is gone: outside the window the desktop shows again.
    std::vector<uint8_t> px = screen();
    // The desktop is a checkerboard of 0 and 255. This point lies 15 pixels right of the frame,
    // and 470 + 300 is even, so it must be 0.
    EXPECT_EQ(px[300 * SCREEN_WIDTH + 470], ((470 + 300) & 1) ? 255 : 0);
}

struct SizeCase {
    const char* width;
    const char* lines;
    bool accepted;
};

// The smallest accepted size stands beside sizes one short in width and one short in height. 999
// is the most three digits can say, and an empty width is refused like one that is too small.
const SizeCase SIZE_CASES[] = {
    {"136", "80", true},
    {"135", "80", false},
    {"136", "79", false},
    {"999", "999", true},
    {"", "256", false},
};

TEST_F(NewTest, SizesBelow136By80AreRefused) {
    std::string said = makeTestDirectory("said") + "/message.scr";
    for (const SizeCase& c : SIZE_CASES) {
        SCOPED_TRACE(testing::Message() << "'" << c.width << "' x '" << c.lines << "'");
        // Taken anew for each case, so that a refusal can be shown to open no window and take
        // nothing from the store.
        int32_t before = openCount();
        int32_t next = storeNext;
        // A refused size brings up a message box that needs an answer. An accepted one must not
        // get those steps, or they would be left in the queue.
        script(width(c.width) + lines(c.lines) + CLICK_OK + (c.accepted ? "" : answerMessage(said)));
        int result = newImageCommand();
        // An empty queue shows that the dialog and the message box, where expected, used exactly
        // the input meant for them.
        EXPECT_EQ(headlessPendingSteps(), 0u);
        if (c.accepted) {
            // Must stop here on failure, since created() would otherwise name a window that this
            // case did not open.
            ASSERT_EQ(result, 0);
            EXPECT_EQ(windowRecord[created()].pixelsPerLine, std::atoi(c.width));
            EXPECT_EQ(windowRecord[created()].lineCount, std::atoi(c.lines));
            // Gives the slot and its samples back, so the next case starts from the same state.
            closeWindow(created());
        } else {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(messageBoxShows(said, "ERROR... image specified is too small."));
            EXPECT_EQ(openCount(), before);
            EXPECT_EQ(storeNext, next);
        }
    }
}

TEST_F(NewTest, FillIsHeldTo255AndPickedFromTheStrip) {
    // 300 must be held to 255. Kept as a plain byte it would wrap to 300 - 256 = 44.
    script(fill("300") + CLICK_OK);
    ASSERT_EQ(newImageCommand(), 0);
    expectFilled(created(), 255);
    closeWindow(created());

    // 101 pixels right of the strip's left edge is value 100; then the swatch
    // shows it.
    std::string dir = makeTestDirectory("strip");
    // The strip's values begin at x 192, one pixel inside its edge, so x 292 picks 100. The wait
    // comes before the dump so that the swatch is drawn by then.
    script("click " + std::to_string(191 + 101) + " 250\nwait 2\nscreen " + dir + "/d\n" + CLICK_OK);
    ASSERT_EQ(newImageCommand(), 0);
    expectFilled(created(), 100);
    std::ifstream in(dir + "/d", std::ios::binary);
    std::vector<uint8_t> shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A dump is the screen's pixels followed by the 768 bytes of the colour table.
    ASSERT_EQ(shown.size(), size_t{SCREEN_BYTES + 768});
    EXPECT_EQ(shown[204 * SCREEN_WIDTH + 340], 100);
    // The strip shows value v at x 192 + v, here 37 at x 229.
    EXPECT_EQ(shown[250 * SCREEN_WIDTH + 192 + 37], 37);
}

TEST_F(NewTest, SpectrumIsPreviewedWhileChoosingAndKeptByTheImage) {
    std::string dir = makeTestDirectory("spectrum");
    // Dumps the same dialog twice, before and after SPECTRUM is clicked, so the change of colours
    // is seen while it is still open.
    script(std::string("wait 2\nscreen ") + dir + "/grey\n" + CLICK_SPECTRUM + "wait 2\nscreen " + dir +
           "/spectrum\n" + CLICK_OK);
    ASSERT_EQ(newImageCommand(), 0);
    const ImageWindow& w = windowRecord[created()];
    EXPECT_EQ(w.colourKind, COLOURS_SPECTRUM);
    uint8_t spectrum[768];
    makeSpectrum(spectrum);
    EXPECT_EQ(std::memcmp(w.colours, spectrum, 768), 0);
    EXPECT_EQ(dac(), dacOf(w));
    ImageWindow grey{};
    // An otherwise empty record with the grey kind is enough to work out the grey colour table.
    grey.colourKind = COLOURS_GREY;
    const std::pair<std::string, std::vector<uint8_t>> previews[] = {{"grey", dacOf(grey)}, {"spectrum", dacOf(w)}};
    for (const auto& [name, want] : previews) {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        std::vector<uint8_t> shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(shown.size(), size_t{SCREEN_BYTES + 768}) << name;
        // Compares the colour table at the end of the dump, since the preview is a change of
        // colours.
        EXPECT_TRUE(std::equal(want.begin(), want.end(), shown.begin() + SCREEN_BYTES)) << name;
    }
}

TEST_F(NewTest, CancelLeavesTheScreenAsItWas) {
    // This window has its own colours, so cancelling has to bring back its table as well as the
    // pixels under the dialog.
    int32_t s = openWindow(300, 200, 1, "under", true);
    std::vector<uint8_t> before = screen();
    // Changes the width and previews the spectrum first, so there is something to undo.
    script(width("500") + CLICK_SPECTRUM + CLICK_CANCEL);
    // Cancel returns 0 just as success does; the window count and the current window tell the two
    // apart.
    ASSERT_EQ(newImageCommand(), 0);
    EXPECT_EQ(openCount(), 1);
    EXPECT_EQ(currentWindow, s);
    EXPECT_TRUE(screen() == before);
    EXPECT_EQ(dac(), dacOf(windowRecord[s]));
}

TEST_F(NewTest, TwentyWindowsAreTheMostForNewAndDuplicate) {
    for (int i = 0; i < MAX_WINDOWS; i++) openWindow(40 + i, 30);
    std::vector<uint8_t> before = screen();
    // Copies of the stamps, so that a refusal which changed the windows' order would show as well
    // as one that lost a window.
    std::vector<int32_t> stamps(windowStamp, windowStamp + MAX_WINDOWS);
    int32_t current = currentWindow, next = storeNext;
    std::string dir = makeTestDirectory("said");
    // There is one OK for two commands: New refuses after its dialog, while Duplicate has no
    // dialog and goes straight to its message.
    script(CLICK_OK + answerMessage(dir + "/new.scr") + answerMessage(dir + "/duplicate.scr"));
    EXPECT_EQ(newImageCommand(), 1);
    EXPECT_EQ(duplicateImageCommand(), 1);
    EXPECT_EQ(headlessPendingSteps(), 0u);
    for (const char* scr : {"/new.scr", "/duplicate.scr"})
        EXPECT_TRUE(messageBoxShows(dir + scr, "ERROR... cannot open any more windows.")) << scr;
    EXPECT_TRUE(screen() == before);
    EXPECT_EQ(std::vector<int32_t>(windowStamp, windowStamp + MAX_WINDOWS), stamps);
    EXPECT_EQ(currentWindow, current);
    EXPECT_EQ(storeNext, next);
}

struct OffsetCase {
    int32_t frameRight, frameBottom;   // of the source
    int32_t dx, dy;
};

// The shift is 20, or less where the frame would pass x 639 or y 479. From 620 there are 19 pixels
// left, and a frame already in the corner gets a copy exactly on top of it.
const OffsetCase OFFSET_CASES[] = {
    {377, 313, 20, 20},
    {630, 313, 9, 20},   // ends at 639
    {619, 459, 20, 20},
    {620, 460, 19, 19},
    {639, 479, 0, 0},
};

TEST_F(WindowTest, DuplicateIsOffsetTwentyButStaysOnTheScreen) {
    for (const OffsetCase& c : OFFSET_CASES) {
        SCOPED_TRACE(testing::Message() << "frame to " << c.frameRight << ", " << c.frameBottom);
        int32_t s = openWindow(100, 100, 1, "source");
        // Moves the window by the difference that puts its lower right corner at the case's
        // coordinates.
        place(s, c.frameRight - frame(s).right, c.frameBottom - frame(s).bottom);
        drawImageWindow(s, 1);
        // A copy of the source's frame, taken before duplicating, against which the shift is
        // measured.
        const Rect f = frame(s);
        ASSERT_EQ(duplicateImageCommand(), 0);
        int32_t d = currentWindow;
        ASSERT_NE(d, s);
        EXPECT_EQ(frame(d), (Rect{f.left + c.dx, f.top + c.dy, f.right + c.dx, f.bottom + c.dy}));
        // The controls must move with the frame, or the copy would take clicks at the source's
        // place.
        for (int i = 0; i < IMAGE_WINDOW_ITEMS; i++) EXPECT_EQ(item(d, i).left, item(s, i).left + c.dx);
        // This entry holds the view's size, 100 by 100, and not a position, so it must be copied
        // without the shift.
        EXPECT_EQ(item(d, IMAGE_VIEW_SIZE).left, 100);
        EXPECT_EQ(item(d, IMAGE_VIEW_SIZE).top, 100);
        EXPECT_EQ(windowItemCount[d], IMAGE_WINDOW_ITEMS);
        EXPECT_TRUE(showsImage(d));
        closeWindow(d);
        closeWindow(s);
    }
}

TEST_F(WindowTest, DuplicateCopiesEveryBandTheTableAndTheTitle) {
    int32_t s = openWindow(150, 90, 3, "thirteen char", true);
    // A depth of 4 differs from the 8 of a new image, so a copy that filled in the usual value
    // would be noticed.
    windowRecord[s].bitsPerSample = 4;
    item(s, IMAGE_VERTICAL_BAR).state = 2;   // scrolled before copying
    ASSERT_EQ(duplicateImageCommand(), 0);
    int32_t d = currentWindow;
    const ImageWindow &a = windowRecord[s], &b = windowRecord[d];
    EXPECT_EQ(b.bandCount, 3);
    EXPECT_EQ(b.bitsPerSample, 4);
    EXPECT_EQ(b.colourKind, COLOURS_OWN);
    EXPECT_EQ(std::memcmp(a.colours, b.colours, 768), 0);
    EXPECT_STREQ(b.title, "thirteen char");
    ASSERT_EQ(b.pixelEnd - b.pixelStart, 150 * 90 * 3);
    // The copy must have its own block in the store; sharing the source's would pass the
    // comparison of the samples below.
    EXPECT_NE(b.pixelStart, a.pixelStart);
    EXPECT_EQ(std::memcmp(storeBytes(a.pixelStart), storeBytes(b.pixelStart), 150 * 90 * 3), 0);
    EXPECT_EQ(item(d, IMAGE_VERTICAL_BAR).state, 2);
    EXPECT_EQ(dac(), dacOf(b));
    // Independent: changing the source leaves the copy alone.
    *storeBytes(a.pixelStart + 150 * 90 * 2) = 1;
    // The byte changed above is sample 0 of the third band, 27000 bytes in, so this reads the copy
    // at the same place.
    EXPECT_EQ(sample(d, 0, 0, 2), pattern(0, 0, 2));
}

TEST_F(WindowTest, DuplicateWithoutAnImageWindowSaysSo) {
    std::string dir = makeTestDirectory("said");
    script(answerMessage(dir + "/none.scr"));
    // No window has been opened yet. The second attempt differs in that currentWindow names a slot
    // that has since been freed, which must be noticed too.
    EXPECT_EQ(duplicateImageCommand(), 1);
    int32_t s = openWindow(100, 100);
    closeWindow(s);   // the current window now names a free slot
    script(answerMessage(dir + "/freed.scr"));
    EXPECT_EQ(duplicateImageCommand(), 1);
    EXPECT_EQ(headlessPendingSteps(), 0u);
    for (const char* scr : {"/none.scr", "/freed.scr"})
        EXPECT_TRUE(messageBoxShows(dir + scr, "ERROR... no image to duplicate.")) << scr;
    // The store is back at its base, so closing the window returned its samples and the refusals
    // took nothing.
    EXPECT_EQ(storeNext, STORE_BASE);
}
