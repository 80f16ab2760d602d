// ENHANCE -> Scale through its dialog, driven by scripted input.
#include <cstring>
#include <fstream>
#include <iterator>

#include "commands/enhance/enhance_commands.h"
#include "dialogs/message.h"
#include "enhance_fixture.h"
#include "message_box.h"
#include "kernels/scale.h"
#include "platform/platform.h"
#include "store/store.h"
#include "test_support.h"
#include "windows/image_window.h"

namespace {

using namespace scale_dialog;

// What the kernel makes of the samples, in a slot of its own.
Bytes resampled(const Bytes& s, int32_t width, int32_t lines, const char* h, const char* v, int bilinear) {
    // Runs the scale kernel without the dialog, to give the tests a result to compare with. It
    // handles one band, so s must hold width * lines samples. The checks are EXPECT because fatal
    // assertions need a function returning void.
    int32_t slot = 0;
    EXPECT_EQ(findFreeWindowSlot(&slot), 0);
    ImageWindow& w = windowRecord[slot];
    w = ImageWindow{};
    w.pixelsPerLine = width;
    w.lineCount = lines;
    w.bandCount = 1;
    EXPECT_EQ(allocateImageMemory(static_cast<int64_t>(s.size()), &w.pixelStart, &w.pixelEnd), 0);
    // Marks the slot as an image window while the kernel works on it; closeWindowSlot() below
    // gives it up again.
    windowKind[slot] = KIND_IMAGE;
    std::memcpy(storeBytes(w.pixelStart), s.data(), s.size());
    // Both factors go through readScaleFactor() as text, so rounding in the reading is the same
    // for kernel and dialog as long as the tests pass the text they type.
    const ScaleRequest r{readScaleFactor(h), readScaleFactor(v), bilinear};
    EXPECT_EQ(scaleImage(&w, &r), SCALE_DONE);
    // The bounds are read from the record again because scaling changes the size of the block. The
    // copy must be made before the slot is closed.
    Bytes out(storeBytes(w.pixelStart), storeBytes(w.pixelEnd));
    closeWindowSlot(slot);
    return out;
}

Bytes readDump(const std::string& path) {
    // Binary mode keeps the dump's bytes as they are. A file that cannot be opened gives an empty
    // result, which the caller's size check catches.
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(EnhanceTest, SameScaleMirrorsTheHorizontalFieldInTheVerticalOne) {
    const Bytes s = noise(300, 200, 1, 1);
    const int32_t slot = openWindow(300, 200, 1, s);
    const std::string dir = makeTestDirectory("coupled");
    // The dump is requested between typing and OK, because the dialog's fields are gone once the
    // command returns.
    script(horizontal("0.5") + "wait 2\nscreen " + dir + "/typed\n" + OK);
    ASSERT_EQ(scaleCommand(), 0);
    EXPECT_EQ(record(slot).pixelsPerLine, 150);
    EXPECT_EQ(record(slot).lineCount, 100);
    EXPECT_TRUE(samples(slot) == resampled(s, 300, 200, "0.5", "0.5", 0));

    // While typing, the vertical field shows the same text, without a frame.
    const Bytes d = readDump(dir + "/typed");
    // The dump is the screen, one byte per pixel, followed by 768 bytes of colour table. The
    // lambda below indexes the screen part only.
    ASSERT_EQ(d.size(), size_t{SCREEN_BYTES + 768});
    const auto at = [&](int32_t x, int32_t y) { return d[static_cast<size_t>(y) * SCREEN_WIDTH + x]; };
    // Column FIELD_LEFT is where a frame would be drawn: black at the horizontal field being typed
    // in, white at the vertical one.
    EXPECT_EQ(at(FIELD_LEFT, HORIZONTAL_TOP + 9), 0);
    EXPECT_EQ(at(FIELD_LEFT, VERTICAL_TOP + 9), 255);
    // Counts black pixels in the 23 x 16 area compared. Two empty fields would also be equal, so
    // the match alone does not prove that text was drawn.
    int32_t ink = 0;
    for (int32_t y = 1; y < 17; y++)
        for (int32_t x = FIELD_LEFT + 4; x < FIELD_LEFT + 4 + 3 * 8 - 1; x++) {
            ASSERT_EQ(at(x, VERTICAL_TOP + y), at(x, HORIZONTAL_TOP + y)) << x << ", " << y;
            ink += at(x, VERTICAL_TOP + y) == 0;
        }
    EXPECT_GT(ink, 20) << "the text '0.5' is drawn";
}

TEST_F(EnhanceTest, IndependentScalingGivesEachAxisItsFactor) {
    struct Case {
        std::string steps;
        int32_t width, lines;
    };
    // In the last case, 0.6 is mirrored into the vertical field before the axes part, so 200 lines
    // become 120. The later 1.5 reaches only the width, giving 300.
    const Case cases[] = {
        {std::string(INDEPENDENT) + horizontal("2.0") + vertical("0.5"), 400, 100},
        // Back to the same scale: the vertical field takes the horizontal one's text.
        {std::string(INDEPENDENT) + vertical("0.5") + SAME + horizontal("0.75"), 150, 150},
        // Independent keeps the value the vertical field last showed.
        {horizontal("0.6") + INDEPENDENT + horizontal("1.5"), 300, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        const int32_t slot = openWindow(200, 200, 1, noise(200, 200, 1, 2));
        script(c.steps + OK);
        ASSERT_EQ(scaleCommand(), 0);
        EXPECT_EQ(record(slot).pixelsPerLine, c.width);
        EXPECT_EQ(record(slot).lineCount, c.lines);
        closeWindow(slot);
    }
}

TEST_F(EnhanceTest, TheMethodIsTheSecondRadioGroup) {
    const Bytes s = noise(200, 100, 1, 3);
    // For 0 the second radio group is left as the dialog opens it; for 1 the script selects the
    // other method before OK.
    for (int bilinear : {0, 1}) {
        const int32_t slot = openWindow(200, 100, 1, s);
        script(horizontal("1.37") + (bilinear ? BILINEAR : "") + OK);
        ASSERT_EQ(scaleCommand(), 0);
        EXPECT_TRUE(samples(slot) == resampled(s, 200, 100, "1.37", "1.37", bilinear)) << bilinear;
        closeWindow(slot);
    }
    // Proves that the two methods differ for this image and factor. Otherwise the loop would pass
    // even if the radio group had no effect.
    EXPECT_FALSE(resampled(s, 200, 100, "1.37", "1.37", 0) == resampled(s, 200, 100, "1.37", "1.37", 1));
}

TEST_F(EnhanceTest, CancelChangesNothing) {
    const Bytes s = noise(300, 200, 2, 4);
    const int32_t slot = openWindow(300, 200, 2, s);
    const Bytes before = screen();
    const ImageWindow record0 = record(slot);
    const std::vector<DialogItem> items0 = items(slot);
    // Changes the coupling, both factors and the method before cancelling, so a setting applied
    // too early would show up in the comparisons below.
    script(std::string(INDEPENDENT) + horizontal("0.5") + vertical("2") + BILINEAR + CANCEL);
    // Cancelling is not a failure: the command returns 0, as it does after scaling.
    ASSERT_EQ(scaleCommand(), 0);
    EXPECT_TRUE(screen() == before);
    EXPECT_EQ(std::memcmp(&record(slot), &record0, sizeof record0), 0);
    EXPECT_EQ(std::memcmp(items(slot).data(), items0.data(), items0.size() * sizeof(DialogItem)), 0);
    EXPECT_TRUE(samples(slot) == s);
}

TEST_F(EnhanceTest, RefusedSizesAndAFullStoreLeaveImageAndWindowAsTheyWere) {
    struct Case {
        int32_t width, lines;
        const char* factor;
        int64_t store;   // bytes for blocks; 0 for the usual store
        const char* said;
    };
    // 400 * 2.6 is 1040 columns, too many; halving 94 lines leaves 47, too few. An empty field is
    // refused as too small. A factor of 1 succeeds silently at 300 x 200 but is refused at 100 x
    // 100, as the size is still checked. In the last case the image takes 240,000 of 300,000
    // bytes, and the 540 x 360 result needs 194,400.
    const Case cases[] = {
        {400, 100, "2.6", 0, "ERROR... image size too large."},
        {240, 94, "0.5", 0, "ERROR... image size too small."},
        {300, 200, "", 0, "ERROR... image size too small."},
        {300, 200, "1.000", 0, ""},
        {100, 100, "1", 0, "ERROR... image size too small."},
        {600, 400, "0.9", 300000, "ERROR... insufficient memory to perform task."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.lines << " by '" << c.factor << "'");
        // Must come before openWindow(), so that the image is allocated in the smaller store. This
        // case is last, so the others run with the usual one.
        if (c.store != 0) reopenStore(c.store);
        const Bytes s = noise(c.width, c.lines, 1, 5);
        const int32_t slot = openWindow(c.width, c.lines, 1, s);
        const Bytes before = screen();
        const ImageWindow record0 = record(slot);
        const std::vector<DialogItem> items0 = items(slot);
        // Read after the window is open, so it includes the image's own block. An equal value
        // afterwards shows that the refused command kept no memory.
        const int32_t next = storeNext;
        const std::string said = saidFile();
        script(horizontal(c.factor) + OK + (c.said[0] != '\0' ? answerMessage(said) : ""));
        const int result = scaleCommand();
        if (c.said[0] != '\0') {
            EXPECT_TRUE(messageBoxShows(said, c.said));
        }
        // Only a case with a message returns 1; the unchanged size at factor 1.000 returns 0.
        EXPECT_EQ(result, c.said[0] != '\0');
        EXPECT_TRUE(screen() == before);
        EXPECT_EQ(std::memcmp(&record(slot), &record0, sizeof record0), 0);
        EXPECT_EQ(std::memcmp(items(slot).data(), items0.data(), items0.size() * sizeof(DialogItem)), 0);
        EXPECT_TRUE(samples(slot) == s);
        EXPECT_EQ(storeNext, next);
        closeWindow(slot);
    }
}

TEST_F(EnhanceTest, TheWindowIsRefittedToTheNewSize) {
    struct Case {
        int32_t width, lines;
        const char* factor;
        int32_t viewWidth, viewLines;
        int16_t horizontalRange, verticalRange;
    };
    // Ranges are image less view plus one. Doubling 200 x 150 gives 400 x 300 in an unchanged
    // view, hence 201 and 151. At 1.02 the image is 1020 x 612, and the view stays at 623 x 432.
    const Case cases[] = {
        // Scaling down a window shown whole: shown whole again.
        {500, 400, "0.5", 250, 200, 1, 1},
        // Scaling up never enlarges the window.
        {200, 150, "2.0", 200, 150, 201, 151},
        // A view already cut by the screen stays cut.
        {1000, 600, "1.02", 623, 432, 1020 - 623 + 1, 612 - 432 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.lines << " by " << c.factor);
        const int32_t slot = openWindow(c.width, c.lines, 1, noise(c.width, c.lines, 1, 6));
        // A copy, because the command changes the items in place; the reference taken further down
        // reads the new frame.
        const DialogItem frame0 = item(slot, IMAGE_FRAME);
        script(horizontal(c.factor) + OK);
        ASSERT_EQ(scaleCommand(), 0);
        EXPECT_EQ(item(slot, IMAGE_VIEW_SIZE).left, c.viewWidth);
        EXPECT_EQ(item(slot, IMAGE_VIEW_SIZE).top, c.viewLines);
        EXPECT_EQ(item(slot, IMAGE_HORIZONTAL_BAR).param, c.horizontalRange);
        EXPECT_EQ(item(slot, IMAGE_VERTICAL_BAR).param, c.verticalRange);
        const DialogItem& frame = item(slot, IMAGE_FRAME);
        EXPECT_EQ(frame.left, frame0.left);
        EXPECT_EQ(frame.top, frame0.top);
        // The old view width is the frame's width less 16. Taking it off and adding the new one
        // checks that the borders keep their size while the top left corner stays. Below, 31 plays
        // the same part for the height.
        EXPECT_EQ(frame.right, frame0.right - (frame0.right - frame0.left - 16) + c.viewWidth);
        EXPECT_EQ(frame.bottom, frame0.bottom - (frame0.bottom - frame0.top - 31) + c.viewLines);
        EXPECT_EQ(currentWindow, slot);
        EXPECT_TRUE(showsImage(slot));
        // Where the old frame was and the new one is not: the desktop.
        const Bytes now = screen();
        // Only the first case narrows the frame, from a view of 500 to one of 250. The old right
        // edge then lies outside it and must show the desktop's checkerboard: 255 where x + y is
        // odd, 0 where it is even.
        if (frame.right < frame0.right) {
            const int32_t x = frame0.right, y = frame0.top + 40;
            EXPECT_EQ(now[static_cast<size_t>(y) * SCREEN_WIDTH + x], ((x + y) & 1) ? 255 : 0);
        }
        closeWindow(slot);
    }
}

TEST_F(EnhanceTest, EveryBandIsScaled) {
    const int32_t slot = openWindow(200, 100, 3, noise(200, 100, 3, 7));
    script(horizontal("0.6") + OK);
    ASSERT_EQ(scaleCommand(), 0);
    EXPECT_EQ(record(slot).bandCount, 3);
    // 200 x 100 at 0.6 is 120 x 60, and the block must hold all three bands of it, 21,600 samples.
    EXPECT_EQ(record(slot).pixelEnd - record(slot).pixelStart, 120 * 60 * 3);
}

TEST_F(EnhanceTest, ScaleWithoutAnImageWindowSaysSo) {
    const std::string said = saidFile();
    // No window has been opened in this test, so the command goes straight to its message and the
    // script needs no dialog steps.
    script(answerMessage(said));
    EXPECT_EQ(scaleCommand(), 1);
    EXPECT_TRUE(messageBoxShows(said, "ERROR... no image to scale."));
}
