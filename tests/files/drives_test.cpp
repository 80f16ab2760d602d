// The host mapping of drives and directories, and the chooser's listing
// rules, on directories made for each test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "commands/files/file_chooser.h"
#include "platform/platform.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {
// The stream is a temporary, so the file is written and closed by the end of the statement.
void touch(const fs::path& p, const std::string& bytes = "x") { std::ofstream(p, std::ios::binary) << bytes; }

// Every test starts from a fresh map and leaves the working directory as it
// found it, so the cases can share one process.
class Drives : public testing::Test {
protected:
    void SetUp() override {
        start = fs::current_path();
        // The path is made canonical because tests compare it with the working directory, which
        // the system reports with symbolic links resolved.
        dir = fs::canonical(makeTestDirectory("drives")).string();
        platformResetDrives();
    }
    // The working directory and the drive map belong to the whole process, so both are put back
    // for the next test.
    void TearDown() override {
        fs::current_path(start);
        platformResetDrives();
    }
    // Collects the names in a set, so the tests do not depend on the order in which the directory
    // is read.
    std::set<std::string> shown(const NameEntry* table, int32_t count) {
        std::set<std::string> s;
        for (int32_t i = 0; i < count; i++) s.insert(table[i].shown);
        return s;
    }
    fs::path start;
    std::string dir;
};

// Fills a name up to the table's fixed width of 12. The name must not be longer than that, or the
// subtraction wraps round to a huge length.
std::string pad(const std::string& s) { return s + std::string(SHOWN_NAME_LENGTH - s.size(), ' '); }
}  // namespace

// Read-only files are left out, as are names starting with a dot, the pipe and the link that leads
// nowhere. A working link is listed by what it points to: LINK.GIF among the files, SUBLINK among
// the directories.
TEST_F(Drives, ListingFollowsTheAttributeRules) {
    fs::path d = dir;
    touch(d / "PLAIN.GIF");
    touch(d / "RO.GIF");
    fs::permissions(d / "RO.GIF", fs::perms::owner_read | fs::perms::group_read);
    touch(d / ".HIDDEN");
    touch(d / "averyverylongname.tif");
    fs::create_symlink("PLAIN.GIF", d / "LINK.GIF");
    fs::create_symlink("NOWHERE", d / "DANGLE");
    fs::create_directory(d / "SUB");
    fs::create_directory(d / ".git");
    fs::create_directory_symlink("SUB", d / "SUBLINK");
    ASSERT_EQ(mkfifo((d / "FIFO").c_str(), 0644), 0);
    platformMapDrive('A', dir);
    fs::current_path(dir);

    NameEntry *files = nullptr, *directories = nullptr;
    int32_t fileCount = 0, directoryCount = 0;
    ASSERT_EQ(scanDirectory(&files, &directories, &fileCount, &directoryCount), 0);
    // At the drive's root: no "..", and never ".".
    EXPECT_EQ(shown(files, fileCount),
              (std::set<std::string>{pad("PLAIN.GIF"), pad("LINK.GIF"), "averyverylon"}));
    EXPECT_EQ(shown(directories, directoryCount), (std::set<std::string>{pad("SUB"), pad("SUBLINK")}));
    for (int32_t i = 0; i < fileCount; i++)
        if (std::string(files[i].shown) == "averyverylon") {
            // Only the shown name is cut to 12 characters; the full name is kept for opening the
            // file.
            EXPECT_STREQ(files[i].name, "averyverylongname.tif");
        }
    // The scan allocates both tables and the caller frees them.
    std::free(files);
    std::free(directories);
    // Save asks before replacing whatever is there, listed or not.
    EXPECT_EQ(platformPathExists((d / "DANGLE").string()), 1);
    EXPECT_EQ(platformPathExists((d / "RO.GIF").string()), 1);
    EXPECT_EQ(platformPathExists((d / "MISSING").string()), 0);

    // Below the root ".." is listed; an empty directory has no files and no
    // table.
    ASSERT_EQ(platformChangeDosDirectory("A:\\SUB"), 0);
    ASSERT_EQ(scanDirectory(&files, &directories, &fileCount, &directoryCount), 0);
    EXPECT_EQ(fileCount, 0);
    // The variable still held the address freed above, so the scan itself must have set it to
    // null.
    EXPECT_EQ(files, nullptr);
    EXPECT_EQ(shown(directories, directoryCount), (std::set<std::string>{pad("..")}));
    std::free(directories);
}

TEST_F(Drives, DosPathsBecomeHostPaths) {
    fs::create_directories(fs::path(dir) / "SUB" / "DEEP");
    fs::create_directories(fs::path(dir) / "OTHER");
    platformMapDrive('A', dir);
    platformMapDrive('B', dir + "/OTHER");
    // The working directory gives A: its current directory, SUB, from which the relative cases
    // below start.
    fs::current_path(fs::path(dir) / "SUB");
    // A nonzero status means the path is refused, and the host path is then not looked at. Files
    // need not exist to be mapped: nothing creates NAME.GIF or X. From SUB, one ".." reaches the
    // root of A: and a second one would leave the drive.
    struct Case {
        const char* dos;
        int status;
        std::string host;
    } cases[] = {
        {"A:\\SUB\\DEEP", 0, dir + "/SUB/DEEP"},
        {"A:NAME.GIF", 0, dir + "/SUB/NAME.GIF"},            // relative to A:'s directory
        {"a:NAME.GIF", 0, dir + "/SUB/NAME.GIF"},
        {"NAME.GIF", 0, dir + "/SUB/NAME.GIF"},              // the current drive
        {"A:DEEP        ", 0, dir + "/SUB/DEEP"},            // name-table padding dropped
        {"A:\\SUB         \\X", 0, dir + "/SUB/X"},
        {"A:..", 0, dir},
        {"A:\\..", 1, ""},                                   // above the drive's root
        {"A:..\\..", 1, ""},
        {"B:X", 0, dir + "/OTHER/X"},
        {"C:X", 1, ""},                                      // no such drive
        {"A:\\a/b", 1, ""},                                  // a host separator inside a name
    };
    for (const Case& c : cases) {
        std::string host;
        EXPECT_EQ(platformHostPath(c.dos, &host), c.status) << c.dos;
        if (c.status == 0) {
            EXPECT_EQ(host, c.host) << c.dos;
        }
    }
}

TEST_F(Drives, EachDriveKeepsItsDirectory) {
    fs::path a = fs::path(dir) / "a", b = fs::path(dir) / "b";
    fs::create_directories(a / "one");
    fs::create_directories(b / "two");
    platformMapDrive('A', a.string());
    platformMapDrive('B', b.string());
    // The count stops at the first unmapped letter. D: also contains both other roots, yet A: and
    // B: are found as current drives because their roots are longer.
    platformMapDrive('D', dir);   // beyond the gap at C: it does not count
    EXPECT_EQ(platformDriveCount(), 2);
    fs::current_path(a / "one");
    // Drives are numbered from 1 for A:, and 0 asks for the current drive.
    EXPECT_EQ(platformCurrentDrive(), 1);
    EXPECT_EQ(platformDriveDirectory(0), "one");

    // Another drive's directory changes without moving the working directory.
    ASSERT_EQ(platformChangeDosDirectory("B:\\two"), 0);
    EXPECT_EQ(fs::current_path(), a / "one");
    EXPECT_EQ(platformChangeDosDirectory("B:\\none"), 1);
    // The failed change just before must leave the directory of B: as it was.
    EXPECT_EQ(platformDriveDirectory(2), "two");
    // Selecting a drive moves the working directory to the one remembered for that drive, here
    // b/two and later back to a/one.
    ASSERT_EQ(platformSelectDrive(2), 0);
    EXPECT_EQ(fs::current_path(), b / "two");
    // The path line has a fixed width of 35, and "B:\two" takes 6 of it.
    EXPECT_EQ(pathLineText(), "B:\\two" + std::string(35 - 6, ' '));
    ASSERT_EQ(platformSelectDrive(1), 0);
    EXPECT_EQ(fs::current_path(), a / "one");
    EXPECT_EQ(platformSelectDrive(3), 1);

    // The shell going back to its start directory is followed, not fought.
    fs::current_path(b);
    // The real working directory wins over the remembered one: B: was last at "two" but is now at
    // its root, which reads as an empty string.
    EXPECT_EQ(platformCurrentDrive(), 2);
    EXPECT_EQ(platformDriveDirectory(0), "");
}

TEST_F(Drives, StartDriveIsTheLongestRootPrefix) {
    fs::create_directories(fs::path(dir) / "home" / "deep");
    fs::create_directories(fs::path(dir) / "homework");
    platformMapDrive('A', dir);
    platformMapDrive('B', dir + "/home");
    // This directory lies under both roots; B: wins because its root is the longer one.
    fs::current_path(fs::path(dir) / "home" / "deep");
    EXPECT_EQ(platformCurrentDrive(), 2);
    EXPECT_EQ(platformDriveDirectory(0), "deep");

    // A root is a prefix only at a component boundary.
    platformResetDrives();
    platformMapDrive('A', dir);
    platformMapDrive('B', dir + "/home");
    // The text "homework" begins with "home", but the match ends in the middle of a name, so B:
    // must not claim it.
    fs::current_path(fs::path(dir) / "homework");
    EXPECT_EQ(platformCurrentDrive(), 1);
    EXPECT_EQ(platformDriveDirectory(0), "homework");
}

TEST_F(Drives, DefaultMapIsRootAndHome) {
    const char* saved = std::getenv("HOME");
    // The value is copied because a later setenv may overwrite what getenv returned.
    std::string home = saved ? saved : "";
    setenv("HOME", dir.c_str(), 1);
    // The default map is built from HOME at a reset, so each change of the variable needs one.
    platformResetDrives();
    EXPECT_EQ(platformDriveCount(), 2);
    std::string host;
    ASSERT_EQ(platformHostPath("B:\\X", &host), 0);
    EXPECT_EQ(host, dir + "/X");
    ASSERT_EQ(platformHostPath("A:\\tmp", &host), 0);
    EXPECT_EQ(host, "/tmp");

    setenv("HOME", (dir + "/missing").c_str(), 1);
    platformResetDrives();
    // A home directory that does not exist gets no drive, which leaves only A: at the root.
    EXPECT_EQ(platformDriveCount(), 1);
    if (saved) setenv("HOME", home.c_str(), 1);
    else unsetenv("HOME");
}

TEST_F(Drives, PathLineIsCutToTheLine) {
    std::string deep = std::string(20, 'd') + "/" + std::string(20, 'e');
    fs::create_directories(fs::path(dir) / deep);
    platformMapDrive('A', dir);
    fs::current_path(fs::path(dir) / deep);
    std::string expected = "A:\\" + std::string(20, 'd') + "\\" + std::string(20, 'e');
    // The whole path has 3 + 20 + 1 + 20 = 44 characters; the cut at 35 keeps the front and drops
    // the last nine.
    EXPECT_EQ(pathLineText(), expected.substr(0, 35));
}

// The results follow the smaller of p - 1 and n - 5, but not less than 0. For n = 8, p = 2 gives
// 1, while p = 8 would give 7 and is held at 3, so that the last five entries fill the window.
TEST(ChooserLists, WindowOfFive) {
    struct Case {
        int32_t n, p, first;
    } cases[] = {{0, 1, 0}, {3, 3, 0}, {5, 5, 0}, {6, 6, 1}, {6, 1, 0}, {8, 2, 1}, {8, 4, 3}, {8, 8, 3}};
    for (const Case& c : cases) EXPECT_EQ(firstVisibleEntry(c.n, c.p), c.first) << c.n << " " << c.p;
}

TEST(ChooserLists, DrivesFollowTheDirectories) {
    NameEntry sub{};
    std::snprintf(sub.shown, sizeof sub.shown, "%s", pad("SUB").c_str());
    FileChooser c{};
    // The chooser only points at the local entry here, so nothing has to be freed.
    c.directories = &sub;
    c.directoryCount = 1;
    c.driveCount = 3;
    EXPECT_EQ(directoryRowText(&c, 0), pad("SUB"));
    // Rows after the directories show the drives: with one directory, rows 1 to 3 are A to C, and
    // row 4 is past the end and blank, still 12 wide.
    EXPECT_EQ(directoryRowText(&c, 1), "[-A-]       ");
    EXPECT_EQ(directoryRowText(&c, 3), "[-C-]       ");
    EXPECT_EQ(directoryRowText(&c, 4), std::string(12, ' '));
}
