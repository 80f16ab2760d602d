// Start-up and shut-down run in this process on the headless back end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/shell.h"
#include "store/shared_buffers.h"
#include "store/window_table.h"
#include "input/mouse.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "store/store.h"
#include "test_support.h"
#include "ui/dialog_item.h"

namespace {

// Whatever a test leaves running is shut down in TearDown first, because shutdownProgram itself
// changes the working directory. Only then is the fixture's own start directory put back, so that
// one holds for the next test.
struct ShellTest : testing::Test {
    std::filesystem::path startDirectory;
    void SetUp() override {
        startDirectory = std::filesystem::current_path();
        headlessReset();
    }
    void TearDown() override {
        shutdownProgram();
        std::filesystem::current_path(startDirectory);
        headlessReset();
    }
    void script(const std::string& text) {
        std::string error;
        ASSERT_EQ(headlessLoadScript(text, &error), 0) << error;
    }
};

TEST_F(ShellTest, ShutDownRestoresTheStartDirectoryAndReleasesEverything) {
    std::string start = makeTestDirectory("start"), elsewhere = makeTestDirectory("elsewhere");
    std::filesystem::current_path(start);
    script("wait 3\n");
    // The run ends only because the script runs out. HostClosed passes through runProgram without
    // a shut-down, so the buffers checked next are still there.
    EXPECT_THROW(runProgram(), HostClosed);
    ASSERT_NE(scratchBuffer, nullptr);
    EXPECT_EQ(windowStamp[0], -1);
    EXPECT_EQ(cursorVisible(), 1);

    // Windows open with blocks and items, and the program elsewhere.
    for (int s : {0, 4}) {
        // Slots 0 and 4 leave free slots between them, so a release that stopped at the first free
        // slot would miss the second block and storeNext would not return to STORE_BASE.
        windowKind[s] = KIND_IMAGE;
        windowStamp[s] = s + 1;
        windowItems[s] = static_cast<DialogItem*>(calloc(8, sizeof(DialogItem)));
        windowItemCount[s] = 7;
        ASSERT_EQ(allocateImageMemory(1000, &windowRecord[s].pixelStart, &windowRecord[s].pixelEnd), 0);
    }
    // Without this move the directory check below would pass even if shutdownProgram restored
    // nothing.
    std::filesystem::current_path(elsewhere);
    shutdownProgram();
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(start));
    EXPECT_EQ(scratchBuffer, nullptr);
    EXPECT_EQ(windowStamp, nullptr);
    EXPECT_EQ(lineBuffers[0], nullptr);
    EXPECT_EQ(storeNext, STORE_BASE);
    shutdownProgram();   // once only
}

TEST_F(ShellTest, AClosedHostDuringTheMemoryQuestionEndsCleanly) {
    HeadlessOptions small;
    // So little memory makes start-up ask its question. The letters a and b do not answer it, and
    // the script ends while it still waits.
    small.memoryKb = 64;
    headlessConfigure(small);
    script("type ab\n");
    testing::internal::CaptureStdout();
    EXPECT_THROW(runProgram(), HostClosed);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Do you wish to continue?"), std::string::npos);
    shutdownProgram();
    EXPECT_EQ(scratchBuffer, nullptr);

    // The program can start again after it; with Y it reaches the screen.
    script("key Y\nwait 2\n");
    testing::internal::CaptureStdout();
    EXPECT_THROW(runProgram(), HostClosed);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(scratchBuffer, nullptr);
    // The 64 set above still counts in the second run, since nothing resets the headless options
    // in between.
    EXPECT_EQ(storeTop, storeTopForKb(64));
}

}  // namespace
