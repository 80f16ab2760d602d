// velk-batch runs: info, conversions among VELK, raw, GIF and TIFF (with
// ImageMagick reading what we write and writing what we read), exit codes
// and messages, standard input and output, short files, many files at once,
// and saves that must not replace what they write through.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "hostile_files.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;




// Smooth, with every value from 0 to 255 somewhere.
Bytes gradient(int width, int lines, int bands) {
    Bytes out;
    for (int b = 0; b < bands; b++)
        for (int y = 0; y < lines; y++)
            for (int x = 0; x < width; x++) out.push_back(static_cast<uint8_t>((x * 255 / (width - 1) + y * 3 + b * 85) % 256));
    return out;
}

struct BatchTest : testing::Test {
    std::string dir, out, err;
    void SetUp() override { dir = makeTestDirectory("batch"); }
    std::string at(const std::string& leaf) { return dir + "/" + leaf; }
    // velk-batch with the arguments (run by runner); its exit status,
    // output in out and err.
    int batch(const std::string& arguments, const std::string& runner = "") {
        int status =
            runCommand("cd " + dir + " && " + runner + VELK_BATCH_PATH " " + arguments + " >stdout.txt 2>stderr.txt");
        out = readText(at("stdout.txt"));
        err = readText(at("stderr.txt"));
        return status;
    }
    int shell(const std::string& command) { return runCommand("cd " + dir + " && " + command + " 2>/dev/null"); }
};

// One line a file, in the order given; one that fails does not stop the
// others, and makes the exit status 1.
TEST_F(BatchTest, InfoDescribesEachFile) {
    writeFile(at("in.img"), gradient(64, 48, 3));
    ASSERT_EQ(batch("convert in.img in.vlk --raw 0,64,48,3"), 0) << err;
    ASSERT_EQ(shell("convert -size 30x20 gradient: peer.gif"), 0);
    ASSERT_EQ(batch("info in.vlk missing.vlk peer.gif"), 1);
    EXPECT_EQ(out,
              "in.vlk: VELK 64 x 48, 3 bands, 8 bits, colour kind 255 (own table)\n"
              "peer.gif: GIF 30 x 20, 1 band, 8 bits, colour kind 255 (own table)\n");
    EXPECT_EQ(err, "ERROR... automatic file detection failed.\nvelk-batch: missing.vlk: No such file or directory\n");
    ASSERT_EQ(batch("info --raw 16,8,8,2 in.img"), 0) << err;
    EXPECT_EQ(out, "in.img: raw 8 x 8, 2 bands, 8 bits, colour kind 2 (grey)\n");
    // --from raw alone reads as Import's dialog opens: 512, 640, 480, 1.
    writeFile(at("import.img"), Bytes(512 + 640 * 480, 9));
    ASSERT_EQ(batch("info --from raw import.img"), 0) << err;
    EXPECT_EQ(out, "import.img: raw 640 x 480, 1 band, 8 bits, colour kind 2 (grey)\n");
    EXPECT_EQ(err, "");
    ASSERT_EQ(batch("--version"), 0);
    EXPECT_EQ(out.rfind("velk-batch ", 0), 0u) << out;
}

// raw -> VELK -> coded VELK -> raw keeps every sample, with options before,
// between and after the names.
TEST_F(BatchTest, ConversionsAmongVelkAndRawKeepTheSamples) {
    Bytes samples = gradient(300, 200, 2);
    Bytes file(100, 0xAB);
    file.insert(file.end(), samples.begin(), samples.end());
    writeFile(at("in.bin"), file);
    ASSERT_EQ(batch("--raw=100,300,200,2 convert in.bin plain.vlk"), 0) << err;
    ASSERT_EQ(batch("convert plain.vlk --to velk-compressed coded.vlk"), 0) << err;
    ASSERT_EQ(batch("convert --from velk coded.vlk back.img"), 0) << err;
    ASSERT_EQ(batch("convert coded.vlk back.raw"), 0) << err;
    EXPECT_EQ(readFile(at("plain.vlk")).size(), 1024 + samples.size());
    EXPECT_LT(readFile(at("coded.vlk")).size(), samples.size() / 2);
    EXPECT_TRUE(readFile(at("back.img")) == samples);
    EXPECT_TRUE(readFile(at("back.raw")) == samples);
    EXPECT_EQ(err, "");
}

// What we write, ImageMagick reads with the same pixels; what it writes, we
// read and write back with the same colours.
TEST_F(BatchTest, GifAndTiffGoBothWaysWithImageMagick) {
    writeFile(at("grey.img"), gradient(80, 60, 1));
    writeFile(at("rgb.img"), gradient(80, 60, 3));
    ASSERT_EQ(batch("convert grey.img grey.gif --raw 0,80,60,1"), 0) << err;
    ASSERT_EQ(batch("convert grey.img grey.tif --raw 0,80,60,1"), 0) << err;
    ASSERT_EQ(batch("convert rgb.img rgb.tiff --raw 0,80,60,3"), 0) << err;
    for (const char* name : {"grey.gif", "grey.tif"}) {
        ASSERT_EQ(shell(std::string("convert ") + name + " -depth 8 gray:" + name + ".gray"), 0) << name;
        EXPECT_TRUE(readFile(at(std::string(name) + ".gray")) == readFile(at("grey.img"))) << name;
    }
    ASSERT_EQ(shell("convert rgb.tiff -depth 8 rgb:rgb.rgb"), 0);
    Bytes planar = readFile(at("rgb.img")), chunky = readFile(at("rgb.rgb"));
    ASSERT_EQ(chunky.size(), planar.size());
    for (size_t i = 0; i < 80 * 60; i++)
        for (size_t b = 0; b < 3; b++) ASSERT_EQ(chunky[3 * i + b], planar[b * 80 * 60 + i]) << i;

    ASSERT_EQ(shell("convert -size 70x50 plasma:fractal -seed 4 -colors 40 peer.gif"), 0);
    ASSERT_EQ(shell("convert -size 70x50 gradient:red-blue -depth 8 peer.tif"), 0);
    for (const char* name : {"peer.gif", "peer.tif"}) {
        SCOPED_TRACE(name);
        std::string vlk = std::string(name) + ".vlk", back = std::string(name) + ".back.tif";
        ASSERT_EQ(batch(std::string("convert ") + name + " --to velk-compressed " + vlk), 0) << err;
        ASSERT_EQ(batch("convert " + vlk + " " + back), 0) << err;
        ASSERT_EQ(shell(std::string("convert ") + name + " -depth 8 rgb:a.rgb"), 0);
        ASSERT_EQ(shell("convert " + back + " -depth 8 rgb:b.rgb"), 0);
        EXPECT_TRUE(readFile(at("a.rgb")) == readFile(at("b.rgb")));
        EXPECT_EQ(shell("identify " + back + " | grep -q 70x50"), 0);
    }
}

TEST_F(BatchTest, ExitStatusSaysWhatWentWrong) {
    writeFile(at("junk.bin"), Bytes{'J', 'U', 'N', 'K', 0, 0});
    Bytes bad(1024, 0);
    std::copy_n("VELK", 4, bad.begin());
    bad[6] = 2;   // compression 2
    writeFile(at("bad.vlk"), bad);
    writeFile(at("old.vlk"), Bytes{'o', 'l', 'd'});
    writeFile(at("wide.bin"), Bytes(40000, 1));
    writeFile(at("readonly.vlk"), Bytes{'o', 'l', 'd'});
    chmod(at("readonly.vlk").c_str(), 0444);
    struct Case {
        const char* arguments;
        int status;
        const char* message;   // the first line of standard error
        const char* file;      // a failure's second line: the file and the host's reason
    };
    const Case cases[] = {
        {"", 2, "velk-batch: no command", ""},
        {"show junk.bin", 2, "velk-batch: unknown command show", ""},
        {"info", 2, "velk-batch: info takes FILE...", ""},
        {"convert junk.bin", 2, "velk-batch: convert takes IN and OUT, or IN... with --out-dir DIR", ""},
        {"info junk.bin --colour", 2, "velk-batch: unknown option --colour", ""},
        {"info junk.bin --strict=yes", 2, "velk-batch: no value goes with --strict", ""},
        {"convert junk.bin out.vlk --from", 2, "velk-batch: missing value after --from", ""},
        {"convert junk.bin out.vlk --from webp", 2, "velk-batch: unknown input format webp", ""},
        {"convert junk.bin out.vlk --to webp", 2, "velk-batch: unknown output format webp", ""},
        {"convert junk.bin out.webp", 2, "velk-batch: no output format for out.webp", ""},
        {"convert junk.bin out.vlk --raw 1,2,3", 2, "velk-batch: --raw wants HEADER,PIXELS,LINES,BANDS, not 1,2,3", ""},
        {"convert junk.bin out.vlk --from gif --raw 0,1,1,1", 2, "velk-batch: --raw and --from raw go together", ""},
        {"convert junk.bin -", 2, "velk-batch: standard output as OUT wants --to", ""},
        {"convert junk.bin --out-dir .", 2, "velk-batch: convert with --out-dir wants --to", ""},
        {"convert - --out-dir . --to gif", 2, "velk-batch: standard input goes with IN OUT, not --out-dir", ""},
        {"convert junk.bin out.vlk -j 0", 2, "velk-batch: -j wants a number of workers, not 0", ""},
        {"info missing.vlk", 1, "ERROR... automatic file detection failed.", "missing.vlk: No such file or directory"},
        {"info .", 1, "ERROR... automatic file detection failed.", ".: Is a directory"},
        {"convert junk.bin out.vlk", 1, "ERROR... automatic file detection failed.", "junk.bin"},
        {"convert bad.vlk out.vlk", 1, "ERROR... could not read image file.", "bad.vlk"},
        {"convert --from velk junk.bin out.vlk", 1, "ERROR... could not read image file.", "junk.bin"},
        {"convert --from tiff missing.tif out.vlk", 1, "ERROR... could not read image file.",
         "missing.tif: No such file or directory"},
        {"convert junk.bin out.vlk --raw 0,0,5,1", 1, "ERROR... image specified is too small.", "junk.bin"},
        {"convert junk.bin out.vlk --raw -1,5,5,1", 1, "ERROR... image specified is too small.", "junk.bin"},
        {"convert junk.bin out.vlk --raw 0,5,-5,1", 1, "ERROR... image specified is too small.", "junk.bin"},
        {"convert wide.bin old.vlk --raw 0,40000,1,1", 1, "ERROR... image size too large.", "old.vlk"},
        {"convert junk.bin no/such/out.vlk --raw 0,2,2,1", 1, "ERROR... could not create file.",
         "no/such/out.vlk: No such file or directory"},
        {"convert junk.bin readonly.vlk --raw 0,2,2,1", 1, "ERROR... could not write file.", "readonly.vlk: Permission denied"},
        {"convert junk.bin out.vlk --out-dir no/such --to tiff", 1, "ERROR... could not create file.",
         "no/such: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(batch(c.arguments), c.status);
        if (c.status == 2) {
            EXPECT_EQ(err.substr(0, err.find('\n')), c.message);
            EXPECT_NE(err.find("usage: velk-batch"), std::string::npos);
        } else {
            EXPECT_EQ(err, std::string(c.message) + "\nvelk-batch: " + c.file + "\n");
        }
    }
    // No output was made, and the old files survived the failed conversions.
    EXPECT_FALSE(std::filesystem::exists(at("out.vlk")));
    EXPECT_TRUE(readFile(at("old.vlk")) == (Bytes{'o', 'l', 'd'}));
    EXPECT_TRUE(readFile(at("readonly.vlk")) == (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(batch("--help"), 0);
    EXPECT_NE(out.find("usage: velk-batch"), std::string::npos);
}

// A file that names an image no store holds, and input that is no file:
// refused with the message and the file (for a FIFO with the reason),
// never waited on, never described.
TEST_F(BatchTest, HostileInputIsRefused) {
    writeFile(at("wraps.tif"), wrappingTiff());
    writeFile(at("bands.tif"), manyBandsTiff());
    ASSERT_EQ(mkfifo(at("pipe.gif").c_str(), 0600), 0);
    struct Case {
        const char* arguments;
        const char* err;
    };
    const Case cases[] = {
        {"info wraps.tif", "ERROR... insufficient memory to perform task.\nvelk-batch: wraps.tif\n"},
        {"convert wraps.tif out.tif", "ERROR... insufficient memory to perform task.\nvelk-batch: wraps.tif\n"},
        {"info bands.tif", "ERROR... insufficient memory to perform task.\nvelk-batch: bands.tif\n"},
        {"info pipe.gif", "ERROR... automatic file detection failed.\nvelk-batch: pipe.gif: not a regular file\n"},
        {"convert --from gif pipe.gif out.tif",
         "ERROR... could not read image file.\nvelk-batch: pipe.gif: not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(batch(c.arguments), 1);
        EXPECT_EQ(err, c.err);
        EXPECT_EQ(out, "");
    }
    EXPECT_FALSE(std::filesystem::exists(at("out.tif")));
}

// "-" reads standard input and writes standard output, through pipes; a
// name that leads to the process's standard output is written there too.
TEST_F(BatchTest, StandardInputAndOutput) {
    writeFile(at("grey.img"), gradient(80, 60, 1));
    ASSERT_EQ(batch("convert grey.img grey.gif --raw 0,80,60,1"), 0) << err;
    ASSERT_EQ(shell("cat grey.gif | " VELK_BATCH_PATH " convert - - --to tiff | cat > piped.tif"), 0);
    ASSERT_EQ(shell("convert piped.tif -depth 8 gray:piped.gray"), 0);
    EXPECT_TRUE(readFile(at("piped.gray")) == readFile(at("grey.img")));
    ASSERT_EQ(shell("cat grey.img | " VELK_BATCH_PATH " convert --from raw --raw 0,80,60,1 - back.gif"), 0);
    EXPECT_TRUE(readFile(at("back.gif")) == readFile(at("grey.gif")));
    ASSERT_EQ(shell("ln -s /proc/self/fd/1 out.link"), 0);
    ASSERT_EQ(shell(VELK_BATCH_PATH " convert grey.gif out.link --to raw | cat > linked.raw"), 0);
    EXPECT_TRUE(readFile(at("linked.raw")) == readFile(at("grey.img")));
    // Written through standard output's own descriptor: >> appends.
    writeFile(at("appended.raw"), Bytes{'h', 'e', 'a', 'd'});
    ASSERT_EQ(shell(VELK_BATCH_PATH " convert grey.gif out.link --to raw >> appended.raw"), 0);
    Bytes appended = {'h', 'e', 'a', 'd'}, grey = readFile(at("grey.img"));
    appended.insert(appended.end(), grey.begin(), grey.end());
    EXPECT_TRUE(readFile(at("appended.raw")) == appended);
    EXPECT_TRUE(std::filesystem::is_symlink(at("out.link")));
    ASSERT_EQ(batch("info - < grey.gif"), 0) << err;
    EXPECT_EQ(out, "standard input: GIF 80 x 60, 1 band, 8 bits, colour kind 255 (own table)\n");
}

// A file cut short reads with zeros for what it lacked and a warning that
// says how much; --strict makes it a failure with no OUT.
TEST_F(BatchTest, AShortFileIsReadWithAWarningOrRefusedWhenStrict) {
    const Bytes samples = gradient(100, 80, 1);
    writeFile(at("in.img"), samples);
    for (const char* to : {"in.vlk", "coded.vlk --to velk-compressed", "in.gif", "in.tif"})
        ASSERT_EQ(batch(std::string("convert in.img ") + to + " --raw 0,100,80,1"), 0) << to << err;
    ASSERT_EQ(batch("info in.vlk coded.vlk in.gif in.tif"), 0) << err;   // whole: no warning
    ASSERT_EQ(batch("info in.img --raw 0,100,80,1"), 0) << err;
    EXPECT_EQ(err, "");
    struct Case {
        const char* file;
        const char* options;
        size_t cut;         // bytes taken off the end
        int64_t missing;    // samples then missing; -1 when only some
    };
    const Case cases[] = {
        {"in.img", "--raw 0,100,80,1", 300, 300},
        {"in.vlk", "", 1234, 1234},
        {"coded.vlk", "", 800, -1},
        {"in.gif", "", 2000, -1},
        {"in.tif", "", 1000, 1000},   // the directory comes first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Bytes whole = readFile(at(c.file));
        writeFile(at(std::string("short-") + c.file), Bytes(whole.begin(), whole.end() - static_cast<long>(c.cut)));
        const std::string name = std::string("short-") + c.file;
        ASSERT_EQ(batch("convert " + name + " out.img " + c.options), 0) << err;
        const std::string prefix = "velk-batch: " + name + ": warning: the file ends early: ";
        ASSERT_EQ(err.rfind(prefix, 0), 0u) << err;
        const int64_t missing = std::stoll(err.substr(prefix.size()));
        EXPECT_EQ(err.substr(err.find(" of ")), " of 8000 samples missing, read as 0\n");
        Bytes read = readFile(at("out.img"));
        ASSERT_EQ(read.size(), samples.size());
        if (c.missing >= 0) {
            EXPECT_EQ(missing, c.missing);
            Bytes expected = samples;
            std::fill(expected.end() - c.missing, expected.end(), 0);
            EXPECT_TRUE(read == expected);
        } else {
            EXPECT_GT(missing, 0);
            EXPECT_LT(missing, 8000);
        }
        EXPECT_EQ(batch("convert " + name + " strict.img --strict " + c.options), 1);
        EXPECT_EQ(err, "ERROR... could not read image file.\nvelk-batch: " + name + ": the file ends early: " +
                           std::to_string(missing) + " of 8000 samples missing\n");
        EXPECT_FALSE(std::filesystem::exists(at("strict.img")));
    }
}

// Many files into a directory on several workers: each as a single run
// would write it, one failure not stopping the others, a summary at the end.
TEST_F(BatchTest, ManyFilesGoIntoADirectory) {
    std::filesystem::create_directories(at("sub"));
    std::filesystem::create_directories(at("out"));
    const char* inputs[] = {"p1.gif", "p2.gif", "p3.gif", "sub/p4.gif"};
    for (int i = 0; i < 4; i++)
        ASSERT_EQ(shell("convert -size 60x40 plasma:fractal -seed " + std::to_string(i) + " -colors 50 " + inputs[i]), 0);
    writeFile(at("junk.gif"), Bytes{'j', 'u', 'n', 'k'});
    EXPECT_EQ(batch("convert p1.gif p2.gif junk.gif p3.gif sub/p4.gif --out-dir out --to tiff -j 3"), 1);
    EXPECT_NE(err.find("ERROR... automatic file detection failed.\nvelk-batch: junk.gif\n"), std::string::npos) << err;
    EXPECT_EQ(err.substr(err.rfind("velk-batch: 5")), "velk-batch: 5 files, 4 written, 1 failed\n") << err;
    for (const char* name : {"p1", "p2", "p3", "p4"}) {
        SCOPED_TRACE(name);
        const std::string input = std::string(name == std::string("p4") ? "sub/" : "") + name + ".gif";
        ASSERT_EQ(batch("convert " + input + " single.tif"), 0) << err;
        EXPECT_TRUE(readFile(at("out/" + std::string(name) + ".tif")) == readFile(at("single.tif")));
    }
    EXPECT_FALSE(std::filesystem::exists(at("out/junk.tif")));
    // run without --to keeps each name and format.
    ASSERT_EQ(batch("run rotate --mode hflip p1.gif p2.gif --out-dir sub"), 0) << err;
    EXPECT_EQ(err, "velk-batch: 2 files, 2 written, 0 failed\n");
    ASSERT_EQ(batch("run rotate --mode hflip p2.gif single.gif"), 0) << err;
    EXPECT_TRUE(readFile(at("sub/p2.gif")) == readFile(at("single.gif")));
    EXPECT_EQ(batch("convert p1.gif sub/p1.gif --out-dir out --to raw"), 2);
    EXPECT_EQ(err.substr(0, err.find('\n')), "velk-batch: two inputs would both be written to out/p1.img");
}

// On a terminal the bar counts files, not percent of one file.
TEST_F(BatchTest, TheBarCountsFiles) {
    for (int i = 0; i < 3; i++) writeFile(at("f" + std::to_string(i) + ".img"), gradient(50, 40, 1));
    std::filesystem::create_directories(at("out"));
    ASSERT_EQ(shell("script -qec '" VELK_BATCH_PATH " convert f0.img f1.img f2.img --raw 0,50,40,1 --out-dir out "
                    "--to gif -j 2' typescript.txt >/dev/null"),
              0);
    const std::string shown = readText(at("typescript.txt"));
    EXPECT_NE(shown.find("] 3/3"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Saving GIF image"), std::string::npos) << shown;
    EXPECT_NE(shown.find("velk-batch: 3 files, 3 written, 0 failed"), std::string::npos) << shown;
}

// Runs a program as the unprivileged user nobody (the test running as root).
constexpr const char* AS_NOBODY = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// Killed while it writes, a save leaves nothing in the directory, and the
// old file is as it was.
TEST_F(BatchTest, AKilledSaveLeavesNothingBehind) {
    namespace fs = std::filesystem;
    writeFile(at("big.img"), noiseBytes(3000 * 3000, 8));
    writeFile(at("out.gif"), Bytes{'o', 'l', 'd'});
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) == 0)
            execl(VELK_BATCH_PATH, "velk-batch", "convert", "big.img", "out.gif", "--raw", "0,3000,3000,1", nullptr);
        _exit(127);
    }
    // Killed once it holds a file of the directory open that is not its input.
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    bool saving = false;
    for (int tries = 0; tries < 100000 && !saving; tries++) {
        std::error_code ec;
        for (fs::directory_iterator e(fds, ec), end; !ec && e != end; e.increment(ec)) {
            std::string held = fs::read_symlink(e->path(), ec).string();
            saving |= held.rfind(dir + "/", 0) == 0 && held != at("big.img");
        }
        if (!saving) usleep(100);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(saving) << "the save was never seen under way";
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"big.img", "out.gif"}));
    EXPECT_TRUE(readFile(at("out.gif")) == (Bytes{'o', 'l', 'd'}));
}

// Another user's file: one that user may write is written in place and
// stays theirs (the new file could not be given to them); one they may not
// write is refused; one they may not read says so.
TEST_F(BatchTest, AnotherUsersFilesAsTheyAllow) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to act as a second user";
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    if (runCommand(AS_NOBODY + std::string("test -w ") + dir) != 0)
        GTEST_SKIP() << "the test directory is out of the second user's reach";
    writeFile(at("in.img"), gradient(20, 10, 1));
    chmod(at("in.img").c_str(), 0644);
    for (const char* name : {"shared.gif", "theirs.gif", "secret.img"}) writeFile(at(name), Bytes{'o', 'l', 'd'});
    chmod(at("shared.gif").c_str(), 0666);
    chmod(at("theirs.gif").c_str(), 0644);
    chmod(at("secret.img").c_str(), 0600);
    ASSERT_EQ(batch("convert in.img shared.gif --raw 0,20,10,1", AS_NOBODY), 0) << err;
    ASSERT_EQ(batch("convert in.img mine.gif --raw 0,20,10,1"), 0) << err;
    EXPECT_TRUE(readFile(at("shared.gif")) == readFile(at("mine.gif")));
    struct stat st;
    ASSERT_EQ(stat(at("shared.gif").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    EXPECT_EQ(batch("convert in.img theirs.gif --raw 0,20,10,1", AS_NOBODY), 1);
    EXPECT_EQ(err, "ERROR... could not write file.\nvelk-batch: theirs.gif: Permission denied\n");
    EXPECT_TRUE(readFile(at("theirs.gif")) == (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(batch("convert secret.img out.gif --raw 0,1,1,1", AS_NOBODY), 1);
    EXPECT_EQ(err, "ERROR... could not read image file.\nvelk-batch: secret.img: Permission denied\n");
}

}  // namespace
