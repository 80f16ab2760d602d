// Whole runs of velk-replay, checked from outside: exit status, console
// output and the screen dumps its scripts take.
#include <gtest/gtest.h>

#include <string>

#include "replay.h"
#include "test_support.h"

namespace {

// The tests compare these texts with the whole of standard output, so the bell and the blank lines
// count too.
const std::string MOUSE_MESSAGE = "ERROR... mouse is not installed.\a\n\n";
const std::string ADAPTER_MESSAGE = "ERROR... unsupported graphics card installed.\a\n\n";
const std::string MEMORY_QUESTION =
    "WARNING... insufficient extended memory to load images.\n"
    "           consult the users manual for details.\a\n\n"
    "Do you wish to continue? (press Y or N).\a\n\n";

// Runs velk-replay with the options on a script of the given text, each run
// in a directory of its own.
ReplayRun replay(const std::string& options, const std::string& script) {
    // The counter lives as long as the process and goes up before use, giving run1, run2 and so
    // on. A dump looked for after one run therefore has a path that no other call here uses.
    static int runs = 0;
    return runReplay(makeTestDirectory("run" + std::to_string(++runs)), script, options);
}

// The second set of options lacks the display and the memory as well, yet the mouse message must
// stand alone: the mouse is checked before either.
TEST(Replay, NoMouseStopsBeforeAnythingElse) {
    for (const char* options : {"--no-mouse", "--no-mouse --no-display --memory-kb 0"}) {
        SCOPED_TRACE(options);
        ReplayRun r = replay(options, "move 1 1\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, MOUSE_MESSAGE);
        EXPECT_EQ(r.err, "");
    }
}

// With no extended memory the question would come next, and the script holds an answer to it.
// Output of the adapter message alone shows that the display is checked first.
TEST(Replay, NoDisplayGivesTheAdapterMessageAndTheReason) {
    ReplayRun r = replay("--no-display --memory-kb 0", "key y\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, ADAPTER_MESSAGE);
    EXPECT_EQ(r.err, "no display in this run\n");
}

TEST(Replay, ExtendedMemoryQuestion) {
    struct Case {
        const char* kb;
        const char* script;
        int status;
        bool asked, screenShown;
    };
    // The limit lies between 64, which asks, and 65, which does not. Other characters and Enter
    // are passed over until a Y or N in either case; N ends the run with status 1 before a later
    // screen step can write its dump.
    const Case cases[] = {
        {"64", "type xq7 ?\nkey enter\nkey N\nscreen s.raw\n", 1, true, false},
        {"64", "type abc\nkey n\n", 1, true, false},
        {"64", "type ab\nkey enter\nkey Y\nwait 2\nscreen s.raw\n", 0, true, true},
        {"0", "key y\nscreen s.raw\n", 0, true, true},
        {"65", "screen s.raw\n", 0, false, true},
        {"1048576", "screen s.raw\n", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kb) + ": " + c.script);
        ReplayRun r = replay(std::string("--memory-kb ") + c.kb, c.script);
        EXPECT_EQ(r.out, c.asked ? MEMORY_QUESTION : "");
        EXPECT_EQ(r.err, "");
        // A dump that was not written reads as empty, which is how the test tells that the script
        // did not get as far as its screen step.
        EXPECT_EQ(readScreen(r.dir + "/s.raw").empty(), !c.screenShown);
        EXPECT_EQ(r.status, c.status);
    }
}

// The arrow as it is drawn: X black, o white, . transparent; hot spot (1, 1).
constexpr const char* ARROW[16] = {
    "ooo.............", "oXXo............", "oXXXo...........", "oXXXXo..........",
    "oXXXXXo.........", "oXXXXXXo........", "oXXXXXXXo.......", "oXXXXXXXXo......",
    "oXXXXXXXXXo.....", "oXXXXXooooo.....", "oXXooXXo........", "oXo.oXXo........",
    "oo...oXXo.......", ".....oXXo.......", "......oXXo......", ".......oo.......",
};

TEST(Replay, StartScreenIsTheDesktopWithTheArrowClippedAtTheOrigin) {
    ReplayRun r = replay("", "move 0 0\nscreen s.raw\nshot s.png\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const ScreenDump s = readScreen(r.dir + "/s.raw");
    // The checks below index into the dump, so an empty one has to end the test here.
    ASSERT_FALSE(s.empty());
    auto pixel = [&](int x, int y) { return s.at(x, y); };
    // The arrow's first row and column lie off the screen.
    for (int row = 1; row < 16; row++)
        for (int col = 1; col < 16; col++) {
            // With the hot spot on pixel (0, 0), cell (col, row) lands on (col - 1, row - 1).
            // ARROW[1][1] is X, so pixel (0, 0) must be 0; ARROW[1][3] is o, so pixel (2, 0) must
            // be 255.
            char a = ARROW[row][col];
            if (a == '.') continue;
            ASSERT_EQ(pixel(col - 1, row - 1), a == 'X' ? 0 : 255) << col << "," << row;
        }
    // Below the menu bar, everything is the desktop: white where x + y is odd.
    int wrong = 0;
    // Mismatches are counted over the 640 x 464 = 296960 pixels and reported once, as a wrong
    // pattern would otherwise give a message for every bad pixel.
    for (int y = 16; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            bool underArrow = x < 15 && y < 15 && ARROW[y + 1][x + 1] != '.';
            if (!underArrow) wrong += pixel(x, y) != ((x + y) % 2 ? 255 : 0);
        }
    EXPECT_EQ(wrong, 0) << "pixels off the desktop pattern";
    // The grey ramp is loaded.
    for (int i = 0; i < 256; i++)
        for (int k = 0; k < 3; k++) ASSERT_EQ(s.dac[3 * i + k], i >> 2);
    EXPECT_EQ(runCommand("identify -format '%w %h' '" + r.dir + "/s.png' > '" + r.dir + "/size'"), 0);
    EXPECT_EQ(readText(r.dir + "/size"), "640 480");
}

TEST(Replay, UsageAndScriptErrorsExitTwo) {
    struct Case {
        const char* options;
        const char* mention;
    };
    const Case cases[] = {
        {"--bogus", "--bogus"},           {"--memory-kb x1", "--memory-kb"}, {"--memory-kb 99999999999", "--memory-kb"},
        {"--drive 1=/tmp", "--drive"},    {"--drive A", "--drive"},          {"--cwd /no/such/dir", "/no/such/dir"},
        {"other-script", "one SCRIPT"},   {"--printer", "--printer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        // The script itself is valid, so status 2 can come only from the options.
        ReplayRun r = replay(c.options, "move 1 1\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
    }
    // The first line is good and the second lacks a coordinate, which shows that the message
    // counts lines from 1.
    ReplayRun bad = replay("", "move 1 1\nmove 1\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("line 2: "), std::string::npos) << bad.err;
    // These two bypass replay(), which supplies a script: here there is none, then one that cannot
    // be opened.
    EXPECT_EQ(runCommand("'" VELK_REPLAY_PATH "' >/dev/null 2>&1"), 2);
    EXPECT_EQ(runCommand("'" VELK_REPLAY_PATH "' /no/such/script >/dev/null 2>&1"), 2);
}

// Both spellings are covered, the value as the next word and after an equals sign; in
// "--drive=d=/" the value has an equals sign of its own. The script just waits, so this checks
// that the options are accepted, not what they do.
TEST(Replay, OptionsThatNameHostPlacesAreTaken) {
    std::string drive = makeTestDirectory("drive");
    ReplayRun r = replay("--drive C=" + drive + " --drive=d=/ --cwd " + drive + " --printer=print.out", "wait 2\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

// The script is well formed and fails while running, hence status 1 and not the 2 of a script
// error.
TEST(Replay, AShotThatCannotBeWrittenFailsTheRun) {
    ReplayRun r = replay("", "shot no/such/dir/s.png\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no/such/dir/s.png"), std::string::npos) << r.err;
}

}  // namespace
