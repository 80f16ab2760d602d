// ANALYSIS -> Perspective Plot driven by a scripted press and drag: the
// rectangle kept within reach, the screen left as it was, the plot of what
// was inside.
#include "analysis_fixture.h"
#include "commands/analysis/analysis_commands.h"
#include "kernels/perspective.h"
#include "kernels/plot_image.h"
#include "message_box.h"
#include "platform/platform.h"
#include "windows/image_window.h"


TEST_F(AnalysisTest, PerspectivePlotOfADraggedRectangleWithinReach) {
    Bytes s(300 * 200);
    for (size_t i = 0; i < s.size(); i++) s[i] = static_cast<uint8_t>((i % 300) * 3 + (i / 300) * 5);
    const int32_t source = openGrey(300, 200, 1, s);
    const DialogItem& close = item(source, IMAGE_CLOSE_BOX);
    // The image starts one pixel right of the close box's left edge and 16 below its top, so the
    // press falls on image pixel (100, 100).
    const int32_t x0 = close.left + 101, y0 = close.top + 16 + 100;
    // Taken before the drag, this serves twice: to show that the band is gone, and as the source
    // of the samples the plot should have used.
    const Bytes before = screen();
    // 80 right and 10 up: the corner stops 50 to the right.
    script("move " + at(x0, y0) + "\npress\nmove " + at(x0 + 40, y0 - 5) + "\nmove " + at(x0 + 80, y0 - 10) +
           "\nwait 2\nrelease\n");
    ASSERT_EQ(perspectivePlotCommand(), 0);
    const int32_t slot = currentWindow;
    ASSERT_NE(slot, source);
    EXPECT_EQ(record(slot).pixelsPerLine, PERSPECTIVE_WIDTH);
    EXPECT_EQ(record(slot).lineCount, PERSPECTIVE_LINES);
    // Titles hold 13 characters, so the one expected is "perspective p".
    EXPECT_EQ(std::string(record(slot).title), std::string("perspective plot").substr(0, 13));
    EXPECT_TRUE(outside(screen(), frame(slot)) == outside(before, frame(slot)));
    EXPECT_TRUE(showsImage(slot));

    static PerspectiveSamples want;
    // Both ends count: a reach of 50 to the right gives 51 columns, and 10 up gives 11 lines.
    want.width = 51;
    want.height = 11;
    for (int32_t r = 0; r < 11; r++)
        for (int32_t c = 0; c < 51; c++) want.value[r][c] = before[(y0 - r) * SCREEN_WIDTH + x0 + c];
    // The expected plot is built in a second slot by the kernels alone, which lets the last check
    // compare every sample with the command's window.
    int32_t check = 0;
    ASSERT_EQ(findFreeWindowSlot(&check), 0);
    ASSERT_EQ(makePlotImage(&record(check), PERSPECTIVE_WIDTH, PERSPECTIVE_LINES, "check"), 0);
    windowKind[check] = KIND_IMAGE;
    ASSERT_EQ(plotSurface(&want, &record(check)), 0);
    EXPECT_TRUE(samples(check) == samples(slot));
}

TEST_F(AnalysisTest, PerspectivePlotRefusesWhenTheWindowsOrTheStoreAreFull) {
    for (const bool fullStore : {false, true}) {
        SCOPED_TRACE(fullStore ? "store" : "table");
        // Each pass runs out of one thing only. The 200 KB store takes the 10,000-byte image but
        // not the plot as well; the 64 MB one leaves the window table as the sole limit.
        reopenStore(fullStore ? 200 * 1024 : 64 * 1024 * 1024);
        openGrey(100, 100, 1, Bytes(100 * 100, 30));
        if (!fullStore)
            while (openSlots() < MAX_WINDOWS) openGrey(8, 8, 1, Bytes(64, 1));
        const Bytes before = screen();
        const int32_t slots = openSlots();
        const std::string said = saidFile();
        script("move 300 300\npress\nmove 310 290\nrelease\n" + answerMessage(said));
        EXPECT_EQ(perspectivePlotCommand(), 1);
        EXPECT_TRUE(messageBoxShows(said, fullStore ? "ERROR... insufficient memory to perform task."
                                                    : "ERROR... cannot open any more windows."));
        // A refusal must not keep a half-made window, and the drag and the message box must both
        // be gone from the screen.
        EXPECT_EQ(openSlots(), slots);
        EXPECT_TRUE(screen() == before);
    }
}
