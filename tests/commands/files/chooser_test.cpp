// The chooser's listing rules and its lines, on directories made for each
// test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "commands/files/file_chooser.h"
#include "drive_fixture.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {
// The temporary stream closes at the end of the statement, so the file is complete before a scan
// looks at it.
void touch(const fs::path& p, const std::string& bytes = "x") { std::ofstream(p, std::ios::binary) << bytes; }

// Pads to the fixed length of a shown name; a longer s would wrap the unsigned count.
std::string pad(const std::string& s) { return s + std::string(SHOWN_NAME_LENGTH - s.size(), ' '); }

struct ChooserListing : DriveMapTest {
    // Returns a set so that the tests compare which names are listed and not their order.
    std::set<std::string> shown(const NameEntry* table, int32_t count) {
        std::set<std::string> s;
        for (int32_t i = 0; i < count; i++) s.insert(table[i].shown);
        return s;
    }
};
}  // namespace

TEST_F(ChooserListing, FollowsTheAttributeRules) {
    fs::path d = dir;
    touch(d / "PLAIN.GIF");
    touch(d / "RO.GIF");
    // With no write permission left the file is missing from the expected list, although it can be
    // read.
    fs::permissions(d / "RO.GIF", fs::perms::owner_read | fs::perms::group_read);
    touch(d / ".HIDDEN");
    touch(d / "averyverylongname.tif");
    // A link is judged by what it leads to: this one is listed as a file, SUBLINK as a directory,
    // and DANGLE, which leads nowhere, in neither list.
    fs::create_symlink("PLAIN.GIF", d / "LINK.GIF");
    fs::create_symlink("NOWHERE", d / "DANGLE");
    fs::create_directory(d / "SUB");
    fs::create_directory(d / ".git");
    fs::create_directory_symlink("SUB", d / "SUBLINK");
    // A FIFO is neither a regular file nor a directory, so it belongs in neither table.
    ASSERT_EQ(mkfifo((d / "FIFO").c_str(), 0644), 0);
    // scanDirectory() is given no path. It works from the current directory, so the drive and that
    // directory have to be set first.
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
            // The row shows twelve characters, but the entry keeps the full host name.
            EXPECT_STREQ(files[i].name, "averyverylongname.tif");
        }
    // The tables belong to the caller, and the next scan overwrites both pointers, so they are
    // freed here.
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
    // The pointer still held the freed table of the first scan, so the scan itself must have set
    // it to null.
    EXPECT_EQ(files, nullptr);
    EXPECT_EQ(shown(directories, directoryCount), (std::set<std::string>{pad("..")}));
    std::free(directories);
}

// The full path has 3 + 20 + 1 + 20 = 44 characters. The line keeps 35, so it ends after eleven of
// the e's.
TEST_F(ChooserListing, PathLineIsCutToTheLine) {
    std::string deep = std::string(20, 'd') + "/" + std::string(20, 'e');
    fs::create_directories(fs::path(dir) / deep);
    platformMapDrive('A', dir);
    fs::current_path(fs::path(dir) / deep);
    std::string expected = "A:\\" + std::string(20, 'd') + "\\" + std::string(20, 'e');
    EXPECT_EQ(pathLineText(), expected.substr(0, 35));
}

TEST(ChooserLists, WindowOfFive) {
    // n is the number of entries, p the selected one counted from 1, and first the index in the
    // top row. The expected values are p - 1, held to at most n - 5 and at least 0: for n = 8, p =
    // 4 gives 3, and p = 8 is held to 3 as well.
    struct Case {
        int32_t n, p, first;
    } cases[] = {{0, 1, 0}, {3, 3, 0}, {5, 5, 0}, {6, 6, 1}, {6, 1, 0}, {8, 2, 1}, {8, 4, 3}, {8, 8, 3}};
    for (const Case& c : cases) EXPECT_EQ(firstVisibleEntry(c.n, c.p), c.first) << c.n << " " << c.p;
}

// Row 0 is the directory, rows 1 to 3 are the drives A to C, and row 4 lies past both and is
// blank. A drive's letter thus comes from the row less directoryCount.
TEST(ChooserLists, DrivesFollowTheDirectories) {
    NameEntry sub{};
    std::snprintf(sub.shown, sizeof sub.shown, "%s", pad("SUB").c_str());
    FileChooser c{};
    c.directories = &sub;
    c.directoryCount = 1;
    c.driveCount = 3;
    EXPECT_EQ(directoryRowText(&c, 0), pad("SUB"));
    EXPECT_EQ(directoryRowText(&c, 1), "[-A-]       ");
    EXPECT_EQ(directoryRowText(&c, 3), "[-C-]       ");
    EXPECT_EQ(directoryRowText(&c, 4), std::string(12, ' '));
}
