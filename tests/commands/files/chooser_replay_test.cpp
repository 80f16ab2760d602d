// The file chooser in whole runs: what it lists, the windows of five rows,
// scrolling, entering and leaving directories, switching drives.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "file_fixture.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
// Screen x of the first character of a row in the file list and in the directory list; rows()
// reads twelve characters on from there.
constexpr int FILE_TEXT_X = 191, DIRECTORY_TEXT_X = 338;

// Cuts the name to twelve characters and then pads it, so the result has exactly that length:
// "INNER.GIF" gains three spaces. An empty name gives twelve spaces, which is how an unused row is
// expected to read.
std::string row(const std::string& name) {
    std::string s = name.substr(0, 12);
    return s + std::string(12 - s.size(), ' ');
}

// Reads five rows, 16 pixels apart, at y 171 to 235. highlightedRow is written only when a
// highlighted row is met, so the caller's value stays otherwise, and the lowest one wins if there
// are several.
std::vector<std::string> rows(const ScreenDump& s, int x, int* highlightedRow = nullptr) {
    std::vector<std::string> r;
    for (int i = 0; i < 5; i++) {
        bool highlighted = false;
        r.push_back(textAt(s, x, 171 + 16 * i, 12, &highlighted));
        if (highlighted && highlightedRow != nullptr) *highlightedRow = i;
    }
    return r;
}

std::string pathLine(const ScreenDump& s) { return textAt(s, 183, 151, 35); }

// Pads to the 35 characters that pathLine() reads. The text must not be longer than that, because
// the unsigned subtraction would wrap.
std::string line35(const std::string& s) { return s + std::string(35 - s.size(), ' '); }

void touch(const fs::path& p) { writeFile(p.string(), {'x'}); }
}  // namespace

TEST(ChooserReplay, ListsScrollsEntersAndSwitchesDrives) {
    std::string base = makeTestDirectory("chooser");
    fs::path a = fs::path(base) / "A", b = fs::path(base) / "B";
    fs::create_directories(a / "SUB" / "DEEP");
    fs::create_directories(b);
    // Seven files are two more than the window holds, so the last ones can be reached only by
    // scrolling.
    for (int i = 1; i <= 7; i++) touch(a / ("F" + std::to_string(i) + ".GIF"));
    touch(a / "SUB" / "INNER.GIF");
    touch(b / "BFILE.TIF");
    std::vector<std::string> files, dirs, subFiles, subDirs;
    // The expected rows are built from the scan's own order, so the test does not depend on what
    // that order is.
    chooserListing(a.string(), a.string(), &files, &dirs);
    chooserListing(a.string(), (a / "SUB").string(), &subFiles, &subDirs);
    ASSERT_EQ(files.size(), 7u);
    ASSERT_EQ(subDirs.size(), 2u);
    // DEEP and ".." may come in either order, so their rows are looked up by name before the
    // script clicks them.
    int deepRow = indexOf(subDirs, "DEEP"), backRow = indexOf(subDirs, "..");
    ASSERT_GE(deepRow, 0);
    ASSERT_GE(backRow, 0);

    Script s;
    s.fileMenu(0).screen(base + "/first.scr");
    // The first file starts selected, so six presses of the down arrow select the seventh.
    for (int i = 0; i < 6; i++) s.click(FILE_BAR_X, BAR_DOWN_Y);
    s.screen(base + "/scrolled.scr");
    // SUB is in row 0 because a drive's root lists no "..".
    s.click(DIRECTORY_ROW_X, listRowY(0)).screen(base + "/sub.scr");
    s.click(DIRECTORY_ROW_X, listRowY(deepRow)).screen(base + "/deep.scr");
    s.click(DIRECTORY_ROW_X, listRowY(0)).screen(base + "/back.scr");   // ".." is all DEEP holds
    s.click(DIRECTORY_ROW_X, listRowY(3)).screen(base + "/driveB.scr");  // after "..", DEEP, [-A-]
    s.click(OPEN_BUTTON_X, CANCEL_BUTTON_Y);
    // The dumps exist only after this run, so the script has to be complete before it and the
    // screens are read after it.
    ASSERT_EQ(replayOnDrive(a.string(), s, "--drive B=" + b.string()).status, 0);

    int highlighted = -1;
    ScreenDump first = readScreen(base + "/first.scr");
    EXPECT_EQ(pathLine(first), line35("A:\\"));
    EXPECT_EQ(rows(first, FILE_TEXT_X, &highlighted),
              (std::vector<std::string>{row(files[0]), row(files[1]), row(files[2]), row(files[3]), row(files[4])}));
    EXPECT_EQ(highlighted, 0);
    // One directory is followed by the two mapped drives, and the two rows left over are blank.
    EXPECT_EQ(rows(first, DIRECTORY_TEXT_X),
              (std::vector<std::string>{row("SUB"), "[-A-]       ", "[-B-]       ", row(""), row("")}));

    // The seventh file selected: the last five shown, it at the bottom.
    ScreenDump scrolled = readScreen(base + "/scrolled.scr");
    // With seven entries the window starts at index 7 - 5 = 2, which puts the selected index 6 in
    // row 4.
    EXPECT_EQ(rows(scrolled, FILE_TEXT_X, &highlighted),
              (std::vector<std::string>{row(files[2]), row(files[3]), row(files[4]), row(files[5]), row(files[6])}));
    EXPECT_EQ(highlighted, 4);

    ScreenDump sub = readScreen(base + "/sub.scr");
    EXPECT_EQ(pathLine(sub), line35("A:\\SUB"));
    EXPECT_EQ(rows(sub, FILE_TEXT_X)[0], row("INNER.GIF"));
    EXPECT_EQ(rows(sub, FILE_TEXT_X)[1], row(""));   // the longer list before is gone
    // ".." and DEEP take rows 0 and 1 here, so the drives begin in row 2.
    EXPECT_EQ(rows(sub, DIRECTORY_TEXT_X)[2], "[-A-]       ");

    ScreenDump deep = readScreen(base + "/deep.scr");
    EXPECT_EQ(pathLine(deep), line35("A:\\SUB\\DEEP"));
    EXPECT_EQ(rows(deep, DIRECTORY_TEXT_X)[0], row(".."));
    EXPECT_EQ(rows(deep, FILE_TEXT_X)[0], row(""));

    EXPECT_EQ(pathLine(readScreen(base + "/back.scr")), line35("A:\\SUB"));

    ScreenDump driveB = readScreen(base + "/driveB.scr");
    EXPECT_EQ(pathLine(driveB), line35("B:\\"));
    EXPECT_EQ(rows(driveB, FILE_TEXT_X)[0], row("BFILE.TIF"));
    EXPECT_EQ(rows(driveB, DIRECTORY_TEXT_X)[0], "[-A-]       ");   // no ".." at a drive's root
}

TEST(ChooserReplay, NoFilesLeavesTheBarInertAndOpenOnlyCloses) {
    std::string base = makeTestDirectory("empty");
    fs::path a = fs::path(base) / "A";
    fs::create_directories(a / "SUB");
    Script s;
    // Dumped before the first click, so the bare bar cannot be the result of pressing it.
    s.fileMenu(0).screen(base + "/dialog.scr");
    s.click(FILE_BAR_X, BAR_DOWN_Y);   // inert: nothing moves, nothing breaks
    s.click(OPEN_BUTTON_X, OPEN_BUTTON_Y).screen(base + "/after.scr");
    ReplayRun run = replayOnDrive(a.string(), s);
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    ScreenDump dialog = readScreen(base + "/dialog.scr");
    // The file bar (295..310 x 155..236) is a bare outline from the first
    // drawing: no arrows, no track, no thumb.
    int inked = 0;
    // Covers the inside of the bar, one pixel in from its outline on each side, and counts pixels
    // of colour 0 as ink.
    for (int y = 156; y <= 235; y++)
        for (int x = 296; x <= 309; x++) inked += dialog.at(x, y) == 0;
    EXPECT_EQ(inked, 0);
    // The outline itself is there, so the zero count above does not come from a missing bar.
    EXPECT_EQ(dialog.at(295, 200), 0);
    // The directory bar beside it is a real one.
    inked = 0;
    // The same area moved 147 pixels right. Ink found here shows that the count can tell a working
    // bar from an empty one.
    for (int y = 156; y <= 235; y++)
        for (int x = 443; x <= 456; x++) inked += dialog.at(x, y) == 0;
    EXPECT_GT(inked, 0);

    ScreenDump after = readScreen(base + "/after.scr");
    // With no file to open, OPEN must take the dialog away and put no window or message in its
    // place.
    EXPECT_TRUE(showsDesktop(after, 163, 125, 477, 345));
    // Neither click may have put a bell character in the program's output.
    EXPECT_EQ(run.out.find('\a'), std::string::npos);
}
