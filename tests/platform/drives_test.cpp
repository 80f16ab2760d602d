// The host mapping of drives and directories, on directories made for each
// test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "commands/files/file_chooser.h"
#include "drive_fixture.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

using Drives = DriveMapTest;

TEST_F(Drives, DosPathsBecomeHostPaths) {
    fs::create_directories(fs::path(dir) / "SUB" / "DEEP");
    fs::create_directories(fs::path(dir) / "OTHER");
    platformMapDrive('A', dir);
    platformMapDrive('B', dir + "/OTHER");
    fs::current_path(fs::path(dir) / "SUB");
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
    platformMapDrive('D', dir);   // beyond the gap at C: it does not count
    EXPECT_EQ(platformDriveCount(), 2);
    fs::current_path(a / "one");
    EXPECT_EQ(platformCurrentDrive(), 1);
    EXPECT_EQ(platformDriveDirectory(0), "one");

    // Another drive's directory changes without moving the working directory.
    ASSERT_EQ(platformChangeDosDirectory("B:\\two"), 0);
    EXPECT_EQ(fs::current_path(), a / "one");
    EXPECT_EQ(platformChangeDosDirectory("B:\\none"), 1);
    EXPECT_EQ(platformDriveDirectory(2), "two");
    ASSERT_EQ(platformSelectDrive(2), 0);
    EXPECT_EQ(fs::current_path(), b / "two");
    EXPECT_EQ(pathLineText(), "B:\\two" + std::string(35 - 6, ' '));
    ASSERT_EQ(platformSelectDrive(1), 0);
    EXPECT_EQ(fs::current_path(), a / "one");
    EXPECT_EQ(platformSelectDrive(3), 1);

    // The shell going back to its start directory is followed, not fought.
    fs::current_path(b);
    EXPECT_EQ(platformCurrentDrive(), 2);
    EXPECT_EQ(platformDriveDirectory(0), "");
}

TEST_F(Drives, StartDriveIsTheLongestRootPrefix) {
    fs::create_directories(fs::path(dir) / "home" / "deep");
    fs::create_directories(fs::path(dir) / "homework");
    platformMapDrive('A', dir);
    platformMapDrive('B', dir + "/home");
    fs::current_path(fs::path(dir) / "home" / "deep");
    EXPECT_EQ(platformCurrentDrive(), 2);
    EXPECT_EQ(platformDriveDirectory(0), "deep");

    // A root is a prefix only at a component boundary.
    platformResetDrives();
    platformMapDrive('A', dir);
    platformMapDrive('B', dir + "/home");
    fs::current_path(fs::path(dir) / "homework");
    EXPECT_EQ(platformCurrentDrive(), 1);
    EXPECT_EQ(platformDriveDirectory(0), "homework");
}

TEST_F(Drives, DefaultMapIsRootAndHome) {
    const char* saved = std::getenv("HOME");
    std::string home = saved ? saved : "";
    setenv("HOME", dir.c_str(), 1);
    platformResetDrives();
    EXPECT_EQ(platformDriveCount(), 2);
    std::string host;
    ASSERT_EQ(platformHostPath("B:\\X", &host), 0);
    EXPECT_EQ(host, dir + "/X");
    ASSERT_EQ(platformHostPath("A:\\tmp", &host), 0);
    EXPECT_EQ(host, "/tmp");

    setenv("HOME", (dir + "/missing").c_str(), 1);
    platformResetDrives();
    EXPECT_EQ(platformDriveCount(), 1);
    if (saved) setenv("HOME", home.c_str(), 1);
    else unsetenv("HOME");
}
