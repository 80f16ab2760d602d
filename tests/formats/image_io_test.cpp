// Format detection, loading by code, and saving through a file beside the
// target.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "format_fixture.h"
#include "formats/image_io.h"
#include "store/store.h"

namespace {

using ImageIoTest = FormatTest;

std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(ImageIoTest, DetectionGoesByTheFirstBytes) {
    struct Case {
        std::string start;
        LoadFormat format;
    };
    const Case cases[] = {
        {"GIF89a", LOAD_GIF}, {"GIF", LOAD_GIF},        {std::string("II*\0", 4), LOAD_TIFF},
        {"MM", LOAD_TIFF},    {"VELK\x64", LOAD_VELK}, {"VEL", LOAD_NONE},
        {"GI", LOAD_NONE},    {"velk", LOAD_NONE},     {"", LOAD_NONE},
    };
    for (const Case& c : cases) {
        writeFile(path("probe"), Bytes(c.start.begin(), c.start.end()));
        EXPECT_EQ(detectFormat(path("probe").c_str()), c.format) << c.start;
    }
    EXPECT_EQ(detectFormat(path("missing").c_str()), LOAD_NONE);
}

TEST_F(ImageIoTest, EveryFormatSavedLoadsBack) {
    // Grey, 0 and 255 present: a table every format keeps as it is.
    Bytes samples = photoLike(70, 40, 1, 7);
    samples[0] = 0;
    samples[1] = 255;
    ImageWindow* w = makeImage(70, 40, 1, samples);
    for (int i = 0; i < 256; i++) std::memset(w->colours + 3 * i, i, 3);
    const struct {
        SaveFormat save;
        LoadFormat load;
    } formats[] = {{SAVE_VELK, LOAD_VELK}, {SAVE_VELK_COMPRESSED, LOAD_VELK}, {SAVE_GIF, LOAD_GIF},
                   {SAVE_TIFF, LOAD_TIFF}, {SAVE_RAW, LOAD_RAW}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.save);
        std::string file = path("image." + std::to_string(f.save));
        ASSERT_EQ(saveImageFile(file.c_str(), w, f.save), CODEC_OK);
        if (f.load != LOAD_RAW) {
            EXPECT_EQ(detectFormat(file.c_str()), f.load);
        }
        ImageWindow* back = freshWindow();
        back->pixelsPerLine = 70;
        back->lineCount = 40;
        back->bandCount = 1;
        ASSERT_EQ(loadImage(file.c_str(), back, f.load, 0), CODEC_OK);
        EXPECT_TRUE(samplesOf(back) == samples);
        closeWindowSlot(1);
    }
    EXPECT_EQ(listing(dir).size(), 5u);
}

// However many lines and bands an image has, each reader and writer tells
// the meter at most once per percent: 4000 bands of 1 x 4000 are a line a
// sample.
TEST_F(ImageIoTest, TheMeterMovesAtMostOncePerPercent) {
    const int32_t side = 4000;
    ImageWindow* w = makeImage(1, side, side, noise(int64_t{side} * side, 5, 2));
    const struct {
        SaveFormat save;
        LoadFormat load;
    } formats[] = {{SAVE_VELK, LOAD_VELK}, {SAVE_VELK_COMPRESSED, LOAD_VELK}, {SAVE_GIF, LOAD_GIF},
                   {SAVE_TIFF, LOAD_TIFF}, {SAVE_RAW, LOAD_RAW}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.save);
        std::string file = path("many." + std::to_string(f.save));
        resetProgressRecord();
        ASSERT_EQ(saveImageFile(file.c_str(), w, f.save), CODEC_OK);
        ProgressRecord saved = progressRecord();
        EXPECT_GE(saved.begins, 1);
        EXPECT_EQ(saved.ends, saved.begins);
        EXPECT_LE(saved.updates, 100 * saved.begins);
        ImageWindow* back = freshWindow();
        back->pixelsPerLine = 1;
        back->lineCount = back->bandCount = side;
        resetProgressRecord();
        ASSERT_EQ(loadImage(file.c_str(), back, f.load, 0), CODEC_OK);
        ProgressRecord loaded = progressRecord();
        EXPECT_EQ(loaded.begins, 1);
        EXPECT_EQ(loaded.ends, 1);
        EXPECT_LE(loaded.updates, 100);
        EXPECT_GT(loaded.updates, 0);
        closeWindowSlot(1);
    }
}

// A FIFO would block the first open until a writer came, and a device need
// never end: neither is opened to be read, by detection or by any reader.
TEST_F(ImageIoTest, OnlyRegularFilesAreRead) {
    std::string fifo = path("pipe.gif");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& name : {fifo, dir, std::string("/dev/zero")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(detectFormat(name.c_str()), LOAD_NONE);
        for (LoadFormat format : {LOAD_GIF, LOAD_TIFF, LOAD_VELK, LOAD_RAW}) {
            ImageWindow* w = freshWindow();
            w->pixelsPerLine = w->lineCount = w->bandCount = 4;
            EXPECT_EQ(loadImage(name.c_str(), w, format, 0), CODEC_COULD_NOT_READ) << format;
            EXPECT_EQ(w->pixelStart, 0);
            EXPECT_EQ(storeNext, STORE_BASE);
            closeWindowSlot(0);
        }
    }
}

TEST_F(ImageIoTest, CodesOutsideTheTableLoadNothing) {
    ImageWindow* w = freshWindow();
    EXPECT_EQ(loadImage(path("x").c_str(), w, LOAD_NONE, 0), CODEC_OK);
    EXPECT_EQ(loadImage(path("x").c_str(), w, static_cast<LoadFormat>(LOAD_JPEG + 1), 0), CODEC_OK);
    EXPECT_EQ(storeNext, STORE_BASE);
}

TEST_F(ImageIoTest, AFailedLoadReturnsItsBlock) {
    ImageWindow* w = freshWindow();
    w->pixelsPerLine = w->lineCount = w->bandCount = 10;
    EXPECT_EQ(loadImage(path("none.img").c_str(), w, LOAD_RAW, 0), CODEC_COULD_NOT_READ);
    EXPECT_EQ(w->pixelStart, 0);
    EXPECT_EQ(w->pixelEnd, 0);
    EXPECT_EQ(storeNext, STORE_BASE);
}

// A save that fails leaves the old file as it was and nothing beside it.
struct FailedSave : FormatTest {
    std::string target;
    void SetUp() override {
        FormatTest::SetUp();
        target = path("picture.vlk");
        writeFile(target, Bytes{'o', 'l', 'd'});
    }
    void expectUntouched() {
        EXPECT_TRUE(readFile(target) == (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(listing(dir), std::vector<std::string>{"picture.vlk"});
    }
};

TEST_F(FailedSave, AWriterThatRefusesLeavesTheOldFile) {
    ImageWindow w{};
    w.bitsPerSample = 8;
    w.pixelsPerLine = 40000;
    w.lineCount = w.bandCount = 1;
    for (SaveFormat format : {SAVE_VELK, SAVE_VELK_COMPRESSED}) {
        EXPECT_EQ(saveImageFile(target.c_str(), &w, format), CODEC_TOO_LARGE);
        expectUntouched();
    }
}

// A full disk, played by a file size limit.
TEST_F(FailedSave, AWriteErrorLeavesTheOldFile) {
    ImageWindow* w = makeImage(400, 400, 1, noise(160000, 8));
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &small);
    const SaveFormat formats[] = {SAVE_VELK, SAVE_VELK_COMPRESSED, SAVE_GIF, SAVE_TIFF, SAVE_RAW};
    constexpr int COUNT = 5;
    CodecStatus results[COUNT];
    for (int i = 0; i < COUNT; i++) results[i] = saveImageFile(target.c_str(), w, formats[i]);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, previous);
    for (int i = 0; i < COUNT; i++) EXPECT_EQ(results[i], CODEC_COULD_NOT_WRITE) << formats[i];
    expectUntouched();
}

TEST_F(FailedSave, ADirectoryThatCannotTakeTheFileIsReported) {
    ImageWindow* w = makeImage(4, 4, 1, Bytes(16, 1));
    EXPECT_EQ(saveImageFile(path("no/such/dir.vlk").c_str(), w, SAVE_VELK), CODEC_COULD_NOT_CREATE);
    expectUntouched();
}

TEST_F(ImageIoTest, ASaveReplacesTheTargetAndLeavesOthersAlone) {
    std::string target = path("picture.img");
    writeFile(target, Bytes{'o', 'l', 'd'});
    writeFile(path(".picture.img.tmp"), Bytes{'s', 't', 'a', 'l', 'e'});   // someone else's
    ImageWindow* w = makeImage(4, 4, 1, noise(16, 9));
    ASSERT_EQ(saveImageFile(target.c_str(), w, SAVE_RAW), CODEC_OK);
    EXPECT_TRUE(readFile(target) == samplesOf(w));
    EXPECT_TRUE(readFile(path(".picture.img.tmp")) == (Bytes{'s', 't', 'a', 'l', 'e'}));
    EXPECT_EQ(listing(dir).size(), 2u);
}

TEST_F(ImageIoTest, AReplacedFileKeepsItsPermissions) {
    namespace fs = std::filesystem;
    std::string target = path("shared.img");
    writeFile(target, Bytes{'o', 'l', 'd'});
    auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write;
    fs::permissions(target, mode);
    ASSERT_EQ(saveImageFile(target.c_str(), makeImage(4, 4, 1, noise(16, 3)), SAVE_RAW), CODEC_OK);
    EXPECT_EQ(fs::status(target).permissions(), mode);
}

}  // namespace
