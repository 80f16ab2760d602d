// ANALYSIS -> Point Values and Profile driven by scripted input on the
// headless screen: the read-out, the dashed line and what it leaves behind.
#include <cstdio>

#include "analysis_fixture.h"
#include "commands/analysis/analysis_commands.h"
#include "kernels/plot_image.h"
#include "kernels/profile.h"
#include "message_box.h"
#include "platform/platform.h"
#include "test_support.h"
#include "windows/image_window.h"


TEST_F(AnalysisTest, PointValuesReadsTheScreenUntilALeftPress) {
    const int32_t slot = openGrey(200, 150, 1, Bytes(200 * 150, 0));
    const DialogItem& close = item(slot, IMAGE_CLOSE_BOX);
    const int32_t x = close.left + 21, y = close.top + 16 + 30;   // image pixel (20, 30)
    const Bytes before = screen();
    const std::string dir = makeTestDirectory("point-values");
    // Each dump is taken after a wait, with the pointer at rest: first over the image, then at (5,
    // 470) on the desktop. The press comes last because it ends the command.
    script("move " + at(x, y) + "\nwait 2\nscreen " + dir + "/over-image\n"
           "move 5 470\nwait 2\nscreen " + dir + "/desktop\npress\n");
    ASSERT_EQ(pointValuesCommand(), 0);

    // A dump that could not be read comes back empty, and every text search in it then fails, so
    // no separate check is needed.
    const Bytes image = readScreenDump(dir + "/over-image"), desktop = readScreenDump(dir + "/desktop");
    char value[8];
    // The expected value is read from the earlier screen and padded to three columns as the
    // read-out pads it: 7 would be two spaces and a 7.
    std::snprintf(value, sizeof value, "%3d", before[y * SCREEN_WIDTH + x]);
    EXPECT_TRUE(imageShowsText(image, SCREEN_WIDTH, 10, 15, "X:"));
    EXPECT_TRUE(imageShowsText(image, SCREEN_WIDTH, 30, 15, std::to_string(x)));
    EXPECT_TRUE(imageShowsText(image, SCREEN_WIDTH, 128, 15, std::to_string(y)));
    EXPECT_TRUE(imageShowsText(image, SCREEN_WIDTH, 202, 15, "VALUE:"));
    EXPECT_TRUE(imageShowsText(image, SCREEN_WIDTH, 258, 15, value));
    std::snprintf(value, sizeof value, "%3d", before[470 * SCREEN_WIDTH + 5]);
    EXPECT_TRUE(imageShowsText(desktop, SCREEN_WIDTH, 30, 15, "  5"));
    EXPECT_TRUE(imageShowsText(desktop, SCREEN_WIDTH, 258, 15, value));
    // The press ends it and the menu titles are back.
    EXPECT_TRUE(screen() == before);
}

TEST_F(AnalysisTest, ProfilePlotsTheValuesUnderTheDraggedLineAndRestoresIt) {
    Bytes s(300 * 200);
    // Samples run from 1 to 253 and so never equal 0 or 255, the two dash colours. A dash left on
    // the image, or read into the profile in place of the pixel under it, therefore shows up as a
    // difference.
    for (size_t i = 0; i < s.size(); i++) s[i] = static_cast<uint8_t>(1 + i * 13 % 253);
    const int32_t source = openGrey(300, 200, 1, s);
    const DialogItem& close = item(source, IMAGE_CLOSE_BOX);
    // Screen position of the image's first pixel; the cases that start inside the image are
    // offsets from it.
    const int32_t left = close.left + 1, top = close.top + 16;
    struct Case {
        int32_t x0, y0, x1, y1, count, width;
    };
    // The count is the longer of the two distances plus one: 3 across and 10 down give 11 points,
    // and 600 across gives 601. The long line's plot is 60 wider than its count, 661, while both
    // short ones come out at 96.
    const Case cases[] = {
        {left + 100, top + 100, left + 103, top + 110, 11, 96},   // inside the image
        {600, 200, 0, 200, 601, 661},                             // right to left, across the desktop
        {left + 5, top + 5, left + 5, top + 5, 1, 96},            // released where pressed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // The case before opened and closed other windows, so the source is put in front and drawn
        // again before the screen is recorded.
        bringSlotToFront(source);
        drawImageWindow(source, 1);
        const Bytes before = screen();
        const std::string dir = makeTestDirectory("profile");
        // The dump is made while the button is still down, the only time the dashed line can be
        // seen; the release then lets the command finish.
        script("move " + at(c.x0, c.y0) + "\npress\nmove " + at(c.x1, c.y1) + "\nwait 2\nscreen " + dir +
               "/drag\nrelease\n");
        ASSERT_EQ(profileCommand(), 0);
        const int32_t slot = currentWindow;
        ASSERT_NE(slot, source);
        EXPECT_STREQ(record(slot).title, "profile");
        ASSERT_EQ(record(slot).pixelsPerLine, c.width);
        EXPECT_EQ(record(slot).lineCount, PROFILE_LINES);
        // Everything but the new window is as it was: the line is undone.
        EXPECT_TRUE(outside(screen(), frame(slot)) == outside(before, frame(slot)));

        // The tracing supplies the points, and the loop below fills in their values from the
        // screen as it was before the line was drawn.
        static ProfileLine line;
        traceLinePoints(c.x0, c.y0, c.x1, c.y1, &line);
        ASSERT_EQ(line.count, c.count);
        const Bytes drag = readScreenDump(dir + "/drag");
        ASSERT_FALSE(drag.empty());
        for (int32_t i = 0; i < line.count; i++) {
            line.value[i] = before[line.y[i] * SCREEN_WIDTH + line.x[i]];
            // The pointer rests on the line's end and hides pixels from 2 before it to 16 after
            // it, both ways. On the desktop line, which ends at x = 0, this skips the 17 points
            // with x from 0 to 16; the single point of the last case is skipped altogether.
            const bool underCursor = line.x[i] >= c.x1 - 2 && line.x[i] <= c.x1 + 16 && line.y[i] >= c.y1 - 2 &&
                                     line.y[i] <= c.y1 + 16;
            if (!underCursor) {
                // The pattern counts from the press, not from the left: points 0 and 1 are white,
                // 2 and 3 black, 4 white again. On the line drawn right to left, point 0 is at x =
                // 600.
                EXPECT_EQ(drag[line.y[i] * SCREEN_WIDTH + line.x[i]], i % 4 < 2 ? 255 : 0) << "dash at point " << i;
            }
        }
        // The plot is the kernel's of the values that were under the line.
        int32_t check = 0;
        // A spare slot takes the same profile drawn by the kernel directly, with the same width
        // and title as the command's window.
        ASSERT_EQ(findFreeWindowSlot(&check), 0);
        ASSERT_EQ(makePlotImage(&record(check), c.width, PROFILE_LINES, "profile"), 0);
        windowKind[check] = KIND_IMAGE;
        drawProfile(&line, &record(check));
        const Bytes plot = samples(slot), kernel = samples(check);
        for (int32_t y = 0; y < PROFILE_LINES; y++)
            for (int32_t x = 35; x < c.width; x++)   // right of the labels
                ASSERT_EQ(plot[y * c.width + x], kernel[y * c.width + x]) << x << "," << y;
        // The columns left out above are covered here: three characters from x = 5 end at x = 28,
        // left of column 35.
        EXPECT_TRUE(imageShowsText(plot, c.width, 5, 156, "128"));
        // Both extra windows go before the next case, which must find free slots again.
        closeWindowSlot(check);
        closeWindow(slot);
    }
}

TEST_F(AnalysisTest, ProfileWithEveryWindowInUseSaysSoAndLeavesTheScreen) {
    while (openSlots() < MAX_WINDOWS) openGrey(8, 8, 1, Bytes(64, 1));
    const Bytes before = screen();
    const std::string said = saidFile();
    // The script holds the whole drag and then the answer to the message box, so the command can
    // run to its end without waiting for input.
    script("move 300 300\npress\nmove 320 310\nrelease\n" + answerMessage(said));
    EXPECT_EQ(profileCommand(), 1);
    EXPECT_TRUE(messageBoxShows(said, "ERROR... cannot open any more windows."));
    EXPECT_EQ(openSlots(), MAX_WINDOWS);
    EXPECT_TRUE(screen() == before);
}
