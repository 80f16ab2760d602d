// Quit ends the main loop with status 0. The chooser moves the working
// directory as the user navigates; Quit puts the start directory back,
// which is seen by running the program in this process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/shell.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "replay.h"
#include "test_support.h"

namespace fs = std::filesystem;

TEST(Quit, PutsBackTheStartDirectory) {
    fs::path startDirectory = fs::current_path();
    fs::path base = fs::canonical(makeTestDirectory("quit"));
    fs::path a = base / "A", b = base / "B";
    fs::create_directories(a / "SUB");
    fs::create_directories(b);
    // Into A:\SUB, then over to B:, from the Open dialog.
    Script navigate;
    navigate.fileMenu(0).click(DIRECTORY_ROW_X, listRowY(0));
    navigate.click(DIRECTORY_ROW_X, listRowY(2)).click(OPEN_BUTTON_X, CANCEL_BUTTON_Y);   // "..", [-A-], [-B-]
    std::string error;
    for (int quit = 0; quit < 2; quit++) {
        headlessReset();
        platformResetDrives();
        platformMapDrive('A', a.string());
        platformMapDrive('B', b.string());
        fs::current_path(a);
        Script s = navigate;
        if (quit) s.fileMenu(8);
        ASSERT_EQ(headlessLoadScript(s.text, &error), 0) << error;
        if (quit) {
            EXPECT_EQ(runProgram(), 0);
        } else {
            // The script runs out first: the program is still up, on B:.
            EXPECT_THROW(runProgram(), HostClosed);
            EXPECT_EQ(fs::current_path(), b);
            EXPECT_EQ(platformCurrentDrive(), 2);
            shutdownProgram();
        }
        EXPECT_EQ(fs::current_path(), a) << quit;
        EXPECT_EQ(platformCurrentDrive(), 1);
        EXPECT_EQ(platformDriveDirectory(0), "");
    }
    fs::current_path(startDirectory);
    platformResetDrives();
    headlessReset();
}

TEST(ProgramTest, QuitEndsTheRunWithStatusZero) {
    const std::string dir = makeTestDirectory("quit");
    // A press on the bare desktop, then FILE held down to Quit (item 8).
    const std::string script =
        "click 300 300\n"
        "move 70 8\npress\nmove 70 100\nmove 70 155\nrelease\n"
        "shot after.png\n";
    const ReplayRun run = runReplay(dir, script);
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/after.png")) << "the loop went on after Quit";
    EXPECT_EQ(run.out, "");
}
