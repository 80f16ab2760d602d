// Format detection, loading by code, and saving through a file beside the
// target.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "format_fixture.h"
#include "formats/image_io.h"
#include "store/store.h"

namespace {

using ImageIoTest = FormatTest;

// Sorted because directory_iterator gives no fixed order. Dot files are included, so a temporary
// file left by a save shows up here.
std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ImageIoTest, DetectionGoesByTheFirstBytes) {
    struct Case {
        std::string start;
        int format;
    };
    // The TIFF start needs an explicit length, or the string would end before its zero byte. "GIF"
    // and "MM" show how few bytes are enough, "VEL" and "GI" that one fewer is not, and "velk"
    // that case counts.
    const Case cases[] = {
        {"GIF89a", LOAD_GIF}, {"GIF", LOAD_GIF},        {std::string("II*\0", 4), LOAD_TIFF},
        {"MM", LOAD_TIFF},    {"VELK\x64", LOAD_VELK}, {"VEL", 0},
        {"GI", 0},            {"velk", 0},             {"", 0},
    };
    for (const Case& c : cases) {
        writeFile(path("probe"), Bytes(c.start.begin(), c.start.end()));
        EXPECT_EQ(detectFormat(path("probe").c_str()), c.format) << c.start;
    }
    // A file that cannot be opened gives the same 0 as an unknown start.
    EXPECT_EQ(detectFormat(path("missing").c_str()), 0);
}

TEST_F(ImageIoTest, EveryFormatSavedLoadsBack) {
    // Grey, 0 and 255 present: a table every format keeps as it is.
    Bytes samples = photoLike(70, 40, 1, 7);
    samples[0] = 0;
    samples[1] = 255;
    ImageWindow* w = makeImage(70, 40, 1, samples);
    // Entry i becomes (i, i, i), replacing the table makeImage gave. With black first and white
    // last, no reader has cause to renumber the samples, so they can be compared directly.
    for (int i = 0; i < 256; i++) std::memset(w->colours + 3 * i, i, 3);
    const struct {
        int save, load;
    } formats[] = {{SAVE_VELK, LOAD_VELK}, {SAVE_VELK_COMPRESSED, LOAD_VELK}, {SAVE_GIF, LOAD_GIF},
                   {SAVE_TIFF, LOAD_TIFF}, {SAVE_RAW, LOAD_RAW}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.save);
        std::string file = path("image." + std::to_string(f.save));
        ASSERT_EQ(saveImageFile(file.c_str(), w, f.save), 0);
        // A raw file is only samples, with no signature to detect.
        if (f.load != LOAD_RAW) {
            EXPECT_EQ(detectFormat(file.c_str()), f.load);
        }
        ImageWindow* back = freshWindow();
        // Raw loading needs the sizes from the record, as the file carries none; they are set for
        // every format to keep the loop uniform.
        back->pixelsPerLine = 70;
        back->lineCount = 40;
        back->bandCount = 1;
        ASSERT_EQ(loadImage(file.c_str(), back, f.load, 0), 0);
        EXPECT_TRUE(samplesOf(back) == samples);
        // Frees the slot of the loaded copy for the next format; w, made first, stays open as the
        // source.
        closeWindowSlot(1);
    }
    // Five saves under five names leave five files, so no save left a temporary one behind.
    EXPECT_EQ(listing(dir).size(), 5u);
}

// An unknown code returns 0, not the 1 of a failed load, even though "x" was never created; the
// unchanged storeNext shows that no block was taken.
TEST_F(ImageIoTest, CodesOutsideTheTableLoadNothing) {
    ImageWindow* w = freshWindow();
    EXPECT_EQ(loadImage(path("x").c_str(), w, 0, 0), 0);
    EXPECT_EQ(loadImage(path("x").c_str(), w, 5, 0), 0);
    EXPECT_EQ(storeNext, STORE_BASE);
}

TEST_F(ImageIoTest, AFailedLoadReturnsItsBlock) {
    ImageWindow* w = freshWindow();
    // Raw loading takes its size from here: 10 * 10 * 10 = 1000 samples. After the failure neither
    // the record nor the store may still show a block.
    w->pixelsPerLine = w->lineCount = w->bandCount = 10;
    testing::internal::CaptureStderr();
    EXPECT_EQ(loadImage(path("none.img").c_str(), w, LOAD_RAW, 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR... could not read image file.\n");
    EXPECT_EQ(w->pixelStart, 0);
    EXPECT_EQ(w->pixelEnd, 0);
    EXPECT_EQ(storeNext, STORE_BASE);
}

// A save that fails leaves the old file as it was and nothing beside it.
struct FailedSave : FormatTest {
    std::string target;
    void SetUp() override {
        // The base goes first, since path() builds on the directory it prepares.
        FormatTest::SetUp();
        target = path("picture.vlk");
        writeFile(target, Bytes{'o', 'l', 'd'});
    }
    // The contents catch a target that was overwritten, the listing a temporary file that was not
    // removed.
    void expectUntouched() {
        EXPECT_TRUE(readFile(target) == (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(listing(dir), std::vector<std::string>{"picture.vlk"});
    }
};

TEST_F(FailedSave, AWriterThatRefusesLeavesTheOldFile) {
    // The record has no pixel block: 40000 is over the 32767 a VELK size can be, and the refusal
    // has to come before any sample is needed.
    ImageWindow w{};
    w.bitsPerSample = 8;
    w.pixelsPerLine = 40000;
    w.lineCount = w.bandCount = 1;
    for (int format : {SAVE_VELK, SAVE_VELK_COMPRESSED}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(saveImageFile(target.c_str(), &w, format), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR... image size too large.\n");
        expectUntouched();
    }
}

// A full disk, played by a file size limit.
TEST_F(FailedSave, AWriteErrorLeavesTheOldFile) {
    // Noise hardly compresses, so its 160000 samples pass the 100000-byte limit in the compressed
    // formats too.
    ImageWindow* w = makeImage(400, 400, 1, noise(160000, 8));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error the
    // writer can report.
    auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered, so the old value can be put back without privileges.
    small.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &small);
    const int formats[] = {SAVE_VELK, SAVE_VELK_COMPRESSED, SAVE_GIF, SAVE_TIFF, SAVE_RAW};
    constexpr int COUNT = 5;
    int results[COUNT];
    std::string messages[COUNT];
    // The limit holds for every file this process writes, so results are only collected here and
    // checked once the limit and the signal handler are restored.
    for (int i = 0; i < COUNT; i++) {
        testing::internal::CaptureStderr();
        results[i] = saveImageFile(target.c_str(), w, formats[i]);
        messages[i] = testing::internal::GetCapturedStderr();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    for (int i = 0; i < COUNT; i++) {
        EXPECT_EQ(results[i], 1) << formats[i];
        EXPECT_EQ(messages[i], "ERROR... could not write file.\n") << formats[i];
    }
    expectUntouched();
}

TEST_F(FailedSave, ADirectoryThatCannotTakeTheFileIsReported) {
    ImageWindow* w = makeImage(4, 4, 1, Bytes(16, 1));
    testing::internal::CaptureStderr();
    // The parent directory does not exist, so the save fails at creating a file, with a message
    // different from that of a failed write.
    EXPECT_EQ(saveImageFile(path("no/such/dir.vlk").c_str(), w, SAVE_VELK), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR... could not create file.\n");
    expectUntouched();
}

TEST_F(ImageIoTest, ASaveReplacesTheTargetAndLeavesOthersAlone) {
    std::string target = path("picture.img");
    writeFile(target, Bytes{'o', 'l', 'd'});
    // The name is one a save might pick for its own temporary file; it has to survive with its
    // contents.
    writeFile(path(".picture.img.tmp"), Bytes{'s', 't', 'a', 'l', 'e'});   // someone else's
    ImageWindow* w = makeImage(4, 4, 1, noise(16, 9));
    ASSERT_EQ(saveImageFile(target.c_str(), w, SAVE_RAW), 0);
    EXPECT_TRUE(readFile(target) == samplesOf(w));
    EXPECT_TRUE(readFile(path(".picture.img.tmp")) == (Bytes{'s', 't', 'a', 'l', 'e'}));
    EXPECT_EQ(listing(dir).size(), 2u);
}

TEST_F(ImageIoTest, AReplacedFileKeepsItsPermissions) {
    namespace fs = std::filesystem;
    std::string target = path("shared.img");
    writeFile(target, Bytes{'o', 'l', 'd'});
    // Mode 0660 is unlike the 0644 that a new file commonly gets, so a replacement that did not
    // take over the old mode would show.
    auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;
    fs::permissions(target, mode);
    ASSERT_EQ(saveImageFile(target.c_str(), makeImage(4, 4, 1, noise(16, 3)), SAVE_RAW), 0);
    EXPECT_EQ(fs::status(target).permissions(), mode);
}

}  // namespace
