// Format detection, loading by code, and saving through a file beside the
// target.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>

#include "format_fixture.h"
#include "formats/image_io.h"
#include "platform/platform.h"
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
        // The space set aside for the samples never lengthens the file.
        const uintmax_t exact = f.save == SAVE_RAW ? 70u * 40 : f.save == SAVE_VELK ? 1024u + 70 * 40 : 0;
        if (exact != 0) {
            EXPECT_EQ(std::filesystem::file_size(file), exact);
        }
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

// A reader that goes away fails the save (EPIPE); the program lives on.
TEST_F(ImageIoTest, AFifoWhoseReaderLeavesFailsTheSave) {
    std::string fifo = path("pipe.img");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ImageWindow* w = makeImage(1000, 1000, 1, noise(1000000, 3));
    auto reader = std::async(std::launch::async, [&] {
        int fd = open(fifo.c_str(), O_RDONLY);
        char one = 0;
        ssize_t got = read(fd, &one, 1);
        close(fd);
        return got;
    });
    EXPECT_EQ(saveImageFile(fifo.c_str(), w, SAVE_RAW), CODEC_COULD_NOT_WRITE);
    EXPECT_EQ(reader.get(), 1);
    EXPECT_STREQ(platformFileFailure(), "Broken pipe");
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
    EXPECT_STREQ(platformFileFailure(), "No such file or directory");
    expectUntouched();
}

// Read-only is the owner's write bit, whoever runs the program (root too).
TEST_F(FailedSave, AReadOnlyFileIsNotReplaced) {
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    EXPECT_EQ(saveImageFile(target.c_str(), makeImage(4, 4, 1, Bytes(16, 1)), SAVE_RAW), CODEC_COULD_NOT_WRITE);
    EXPECT_STREQ(platformFileFailure(), "Permission denied");
    expectUntouched();
}

// Leftovers of killed saves, under every name a save of this file has used,
// are someone else's: left alone, and never in the way.
TEST_F(ImageIoTest, ASaveReplacesTheTargetAndLeavesOthersAlone) {
    std::string target = path("picture.img");
    writeFile(target, Bytes{'o', 'l', 'd'});
    std::vector<std::string> leftovers = {".picture.img.tmp", ".picture.img." + std::to_string(getpid()) + "-0",
                                          ".picture.img.Ab3xYz"};
    for (int n = 1; n < 150; n++) leftovers.push_back(".picture.img." + std::to_string(n) + ".tmp");
    for (const std::string& name : leftovers) writeFile(path(name), Bytes{'s', 't', 'a', 'l', 'e'});
    ImageWindow* w = makeImage(4, 4, 1, noise(16, 9));
    ASSERT_EQ(saveImageFile(target.c_str(), w, SAVE_RAW), CODEC_OK);
    EXPECT_TRUE(readFile(target) == samplesOf(w));
    for (const std::string& name : leftovers) EXPECT_TRUE(readFile(path(name)) == (Bytes{'s', 't', 'a', 'l', 'e'})) << name;
    EXPECT_EQ(listing(dir).size(), leftovers.size() + 1);
}

// A link is saved to the file it ends at, which is replaced; the link stays
// a link, and a dangling one makes its target.
TEST_F(ImageIoTest, ASaveThroughALinkReplacesWhatItNames) {
    namespace fs = std::filesystem;
    writeFile(path("target.img"), Bytes{'o', 'l', 'd'});
    fs::create_directory(path("sub"));
    fs::create_symlink("../target.img", path("sub/link.img"));   // relative to its own directory
    fs::create_symlink("sub/link.img", path("chain.img"));       // through another link
    fs::create_symlink("made.img", path("dangling.img"));
    ImageWindow* w = makeImage(4, 4, 1, noise(16, 4));
    for (const char* name : {"sub/link.img", "chain.img", "dangling.img"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(saveImageFile(path(name).c_str(), w, SAVE_RAW), CODEC_OK);
        EXPECT_TRUE(fs::is_symlink(path(name)));
    }
    EXPECT_TRUE(readFile(path("target.img")) == samplesOf(w));
    EXPECT_TRUE(readFile(path("made.img")) == samplesOf(w));
    EXPECT_EQ(listing(dir), (std::vector<std::string>{"chain.img", "dangling.img", "made.img", "sub", "target.img"}));
    EXPECT_EQ(listing(path("sub")), std::vector<std::string>{"link.img"});
}

// A FIFO's reader gets the whole file, and a device stays a device: neither
// is replaced, and nothing is made beside them.
TEST_F(ImageIoTest, AFifoOrADeviceIsWrittenWhereItIs) {
    std::string fifo = path("pipe.img");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ImageWindow* w = makeImage(64, 64, 1, noise(4096, 2));
    auto reader = std::async(std::launch::async, [&] { return readFile(fifo); });
    ASSERT_EQ(saveImageFile(fifo.c_str(), w, SAVE_RAW), CODEC_OK);
    EXPECT_TRUE(reader.get() == samplesOf(w));
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    // A null device of our own, where the host lets it be made and opened.
    std::string device = path("null");
    int fd = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 ? open(device.c_str(), O_WRONLY) : -1;
    if (fd >= 0) {
        close(fd);
        ASSERT_EQ(saveImageFile(device.c_str(), w, SAVE_GIF), CODEC_OK);
        ASSERT_EQ(lstat(device.c_str(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
        std::remove(device.c_str());
    }
    EXPECT_EQ(listing(dir), std::vector<std::string>{"pipe.img"});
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

// Another user's file keeps its owner and group. Only root can make the new
// file theirs (velk-batch's tests cover a user who cannot: it is written in
// place).
TEST_F(ImageIoTest, AReplacedFileKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    std::string target = path("theirs.img");
    writeFile(target, Bytes{'o', 'l', 'd'});
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ImageWindow* w = makeImage(4, 4, 1, noise(16, 5));
    ASSERT_EQ(saveImageFile(target.c_str(), w, SAVE_RAW), CODEC_OK);
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_TRUE(readFile(target) == samplesOf(w));
}

}  // namespace
