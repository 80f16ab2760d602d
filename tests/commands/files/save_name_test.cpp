// Save's default name, extension and format from a window title, and the
// names it refuses before anything is written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "commands/files/file_chooser.h"
#include "formats/image_io.h"
#include "platform/platform.h"
#include "test_support.h"

// Runs tables of cases through the Save naming functions. The first test derives name, extension
// and format from a window title: the name is cut to eight characters, the extension to three, and
// the format follows the cut extension whatever its case, so "A.TIFF" ends as TIF. The second
// joins typed fields into a DOS path inside a directory mapped as drive A, and expects unusable
// names to be refused.
TEST(SaveName, DefaultsFromTheTitle) {
    struct Case {
        const char* title;
        const char* name;
        const char* extension;
        int format;
    } cases[] = {
        {"PICTURE.GIF", "PICTURE", "GIF", SAVE_GIF},
        {"SCAN.VLK", "SCAN", "VLK", SAVE_VELK},
        {"PAGE.TIF", "PAGE", "TIF", SAVE_TIFF},
        {"picture.gif", "picture", "gif", SAVE_GIF},       // fields keep the title's case
        {"scan.Tif", "scan", "Tif", SAVE_TIFF},
        {"new image", "newimage", "", SAVE_RAW},           // spaces skipped, no dot
        {"LONGFILENAME", "LONGFILE", "", SAVE_RAW},
        {"landscape.gif", "landscap", "gif", SAVE_GIF},     // a long host name keeps its extension
        {"A.GI", "A", "GI", SAVE_RAW},
        {"A.TIFF", "A", "TIF", SAVE_TIFF},
        {"A.IMG", "A", "IMG", SAVE_RAW},
        {"", "", "", SAVE_RAW},
    };
    for (const Case& c : cases) {
        SaveDefaults d;
        saveDefaults(c.title, &d);
        EXPECT_STREQ(d.name, c.name) << c.title;
        EXPECT_STREQ(d.extension, c.extension) << c.title;
        EXPECT_EQ(d.format, c.format) << c.title;
    }
    // No title in the table leads to the compressed format, so its shared extension is checked
    // here.
    EXPECT_STREQ(saveExtension(SAVE_VELK_COMPRESSED), "VLK");
    EXPECT_STREQ(saveExtension(SAVE_RAW), "IMG");
}

TEST(SaveName, TypedNamesAreCheckedBeforeWriting) {
    auto start = std::filesystem::current_path();
    std::string dir = std::filesystem::canonical(makeTestDirectory("save")).string();
    platformResetDrives();
    platformMapDrive('A', dir);
    // The expected paths begin with "A:" because the current directory is the one mapped to that
    // drive.
    std::filesystem::current_path(dir);
    struct Case {
        const char* name;
        const char* extension;
        const char* dos;   // nullptr when refused
    } cases[] = {
        {"PIC", "GIF", "A:PIC.GIF"},
        {"PIC", "", "A:PIC"},          // no stray dot without an extension
        {"my pic", "gif", "A:my pic.gif"},
        {"", "GIF", nullptr},          // would write a hidden ".GIF"
        {"   ", "GIF", nullptr},
        {"../PIC", "GIF", nullptr},
        {"SUB\\PIC", "GIF", nullptr},
        {"PIC", "G/F", nullptr},
        {"P\x01", "GIF", nullptr},
        {"PIC", "\tIF", nullptr},
        {"P\x7f", "GIF", nullptr},
        {"..", "", nullptr},
    };
    for (const Case& c : cases) {
        std::string dos;
        int status = saveDosPath(c.name, c.extension, &dos);
        EXPECT_EQ(status, c.dos ? 0 : 1) << c.name << "." << c.extension;
        // A refused case has a null dos, which must not reach the string comparison.
        if (c.dos) {
            EXPECT_EQ(dos, c.dos);
        }
    }
    // The current directory belongs to the whole process, so later tests would otherwise start in
    // this one.
    std::filesystem::current_path(start);
    platformResetDrives();
}
