// ANALYSIS -> Statistics on the headless screen: the window it opens, and
// its refusals, each leaving everything as it was.
#include "analysis_fixture.h"
#include "commands/analysis/analysis_commands.h"
#include "commands/command_groups.h"
#include "kernels/plot_image.h"
#include "kernels/statistics.h"
#include "message_box.h"
#include "store/store.h"

TEST_F(AnalysisTest, StatisticsOpensItsWindowAtTheFront) {
    Bytes s(120 * 80 * 3);
    for (size_t i = 0; i < s.size(); i++) s[i] = static_cast<uint8_t>(i * 7 % 251);
    const int32_t source = openGrey(120, 80, 3, s);
    ASSERT_EQ(statisticsCommand(), 0);
    const int32_t slot = currentWindow;
    ASSERT_NE(slot, source);
    EXPECT_EQ(windowKind[slot], KIND_IMAGE);
    EXPECT_STREQ(record(slot).title, "statistics");
    EXPECT_EQ(record(slot).pixelsPerLine, STATISTICS_WIDTH);
    EXPECT_EQ(record(slot).lineCount, STATISTICS_LINES);
    // The source has three bands, but its statistics are drawn into a grey image of one.
    EXPECT_EQ(record(slot).bandCount, 1);
    EXPECT_EQ(record(slot).colourKind, COLOURS_GREY);
    EXPECT_TRUE(samples(source) == s);
    EXPECT_TRUE(showsImage(slot));
    const Bytes shown = samples(slot);
    // These lines carry the source's own figures, 120 pixels a line and 3 bands, not those of the
    // window that shows them.
    EXPECT_TRUE(imageShowsText(shown, STATISTICS_WIDTH, 285, 30, "PIXELS/LINE:   120"));
    EXPECT_TRUE(imageShowsText(shown, STATISTICS_WIDTH, 285, 60, "NO. OF BANDS:  3"));
    EXPECT_TRUE(imageShowsText(shown, STATISTICS_WIDTH, 137, 292, "128"));

    // The window holds what the kernels draw for the source.
    StatisticsFigures f;
    // Measuring and drawing are run again here without the command, and the two images must agree
    // in every sample. This also depends on the source still holding what it held when the command
    // read it.
    ASSERT_EQ(measureStatistics(&record(source), &f), 0);
    EXPECT_EQ(f.bandCount, 3);
    int32_t check = 0;
    ASSERT_EQ(makeStatisticsImage(&f, &check), 0);
    windowKind[check] = KIND_IMAGE;
    EXPECT_TRUE(samples(check) == samples(slot));
}

TEST_F(AnalysisTest, StatisticsRefusesAndLeavesEverythingAsItWas) {
    struct Case {
        const char* what;
        const char* said;
    };
    // The palette and threshold cases do have an image open, behind the tool window. They expect
    // the same message as no window at all, so the command must judge by the window in front and
    // not search for an image further back.
    const Case cases[] = {
        {"none", "ERROR... no image to analyse."},
        {"palette", "ERROR... no image to analyse."},
        {"threshold", "ERROR... no image to analyse."},
        {"full table", "ERROR... cannot open any more windows."},
        {"full store", "ERROR... insufficient memory to perform task."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        // The small store has room for the 30,000-byte image but not for the statistics image
        // after it. In the other cases 64 MB keeps memory from being the reason for a refusal.
        if (what == "full store") reopenStore(100 * 1024);
        else reopenStore(64 * 1024 * 1024);
        if (what != "none") openGrey(200, 150, 1, Bytes(200 * 150, 40));
        if (what == "full table")
            while (openSlots() < MAX_WINDOWS) openGrey(8, 8, 1, Bytes(64, 1));
        if (what == "palette" || what == "threshold") {
            int32_t tool = 0;
            ASSERT_EQ(findFreeWindowSlot(&tool), 0);
            // The tool window is only a kind and a place in the order, with no items or image
            // memory, which is enough for the command to refuse it.
            windowKind[tool] = what == "palette" ? KIND_PALETTE : KIND_THRESHOLD;
            bringSlotToFront(tool);
        }
        // Recorded after the case is set up, so the checks below see only what the command did. An
        // unchanged storeNext shows that no image memory stayed taken.
        const int32_t slots = openSlots(), front = currentWindow, next = storeNext;
        const std::string said = saidFile();
        // No pointer steps are needed: the command takes no drag, so the only input is the answer
        // to its message.
        script(answerMessage(said));
        EXPECT_EQ(statisticsCommand(), 1);
        EXPECT_TRUE(messageBoxShows(said, c.said));
        EXPECT_EQ(openSlots(), slots);
        EXPECT_EQ(currentWindow, front);
        EXPECT_EQ(storeNext, next);
    }
}

TEST_F(AnalysisTest, TheMenusFourthItemIsStatisticsAndOthersDoNothing) {
    openGrey(64, 64, 1, Bytes(64 * 64, 5));
    // Items count from 0, so the fourth is 3. The numbers 4 and -1 go first, while a count of one
    // window still proves that neither opened anything.
    analysisMenu(4);
    analysisMenu(-1);
    EXPECT_EQ(openSlots(), 1);
    analysisMenu(3);
    EXPECT_EQ(openSlots(), 2);
    EXPECT_STREQ(record(currentWindow).title, "statistics");
}
