// velk-batch runs: info, conversions among VELK, raw, GIF and TIFF (with
// ImageMagick reading what we write and writing what we read), exit codes.
#include <gtest/gtest.h>

#include <sys/stat.h>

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
    // velk-batch with the arguments; its exit status, output in out and err.
    int batch(const std::string& arguments) {
        int status = runCommand("cd " + dir + " && " VELK_BATCH_PATH " " + arguments + " >stdout.txt 2>stderr.txt");
        out = readText(at("stdout.txt"));
        err = readText(at("stderr.txt"));
        return status;
    }
    int shell(const std::string& command) { return runCommand("cd " + dir + " && " + command + " 2>/dev/null"); }
};

TEST_F(BatchTest, InfoDescribesTheFile) {
    writeFile(at("in.img"), gradient(64, 48, 3));
    ASSERT_EQ(batch("convert in.img in.vlk --raw 0,64,48,3"), 0) << err;
    ASSERT_EQ(batch("info in.vlk"), 0) << err;
    EXPECT_EQ(out,
              "format: VELK\n"
              "size: 64 x 48\n"
              "bands: 3\n"
              "bits per sample: 8\n"
              "colour kind: 255 (own table)\n");
    ASSERT_EQ(batch("info --raw 16,8,8,2 in.img"), 0) << err;
    EXPECT_EQ(out,
              "format: raw\n"
              "size: 8 x 8\n"
              "bands: 2\n"
              "bits per sample: 8\n"
              "colour kind: 2 (grey)\n");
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
    EXPECT_EQ(readFile(at("plain.vlk")).size(), 1024 + samples.size());
    EXPECT_LT(readFile(at("coded.vlk")).size(), samples.size() / 2);
    EXPECT_TRUE(readFile(at("back.img")) == samples);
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
    struct Case {
        const char* arguments;
        int status;
        const char* message;   // the first line of standard error
    };
    const Case cases[] = {
        {"", 2, "velk-batch: no command"},
        {"show junk.bin", 2, "velk-batch: unknown command show"},
        {"info", 2, "velk-batch: info takes one FILE"},
        {"convert junk.bin", 2, "velk-batch: convert takes IN and OUT"},
        {"info junk.bin --colour", 2, "velk-batch: unknown option --colour"},
        {"convert junk.bin out.vlk --from", 2, "velk-batch: missing value after --from"},
        {"convert junk.bin out.vlk --from webp", 2, "velk-batch: unknown input format webp"},
        {"convert junk.bin out.vlk --to webp", 2, "velk-batch: unknown output format webp"},
        {"convert junk.bin out.webp", 2, "velk-batch: no output format for out.webp"},
        {"convert junk.bin out.vlk --raw 1,2,3", 2, "velk-batch: --raw wants HEADER,PIXELS,LINES,BANDS, not 1,2,3"},
        {"convert junk.bin out.vlk --from raw", 2, "velk-batch: --raw and --from raw go together"},
        {"convert junk.bin out.vlk --from gif --raw 0,1,1,1", 2, "velk-batch: --raw and --from raw go together"},
        {"info missing.vlk", 1, "ERROR... automatic file detection failed."},
        {"convert junk.bin out.vlk", 1, "ERROR... automatic file detection failed."},
        {"convert bad.vlk out.vlk", 1, "ERROR... could not read image file."},
        {"convert --from velk junk.bin out.vlk", 1, "ERROR... could not read image file."},
        {"convert junk.bin out.vlk --raw 0,0,5,1", 1, "ERROR... image specified is too small."},
        {"convert junk.bin old.vlk --raw 0,40000,1,1", 1, "ERROR... image size too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(batch(c.arguments), c.status);
        EXPECT_EQ(err.substr(0, err.find('\n')), c.message);
        if (c.status == 2) {
            EXPECT_NE(err.find("usage: velk-batch"), std::string::npos);
        } else {
            EXPECT_EQ(err.find('\n'), err.size() - 1);   // one message, nothing more
        }
    }
    // No output was made, and the old file survived the failed conversion.
    EXPECT_TRUE(readFile(at("out.vlk")).empty());
    EXPECT_TRUE(readFile(at("old.vlk")) == (Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(batch("--help"), 0);
    EXPECT_NE(out.find("usage: velk-batch"), std::string::npos);
}

// A file that names an image no store holds, and input that is no file:
// refused with the message (and for a FIFO the reason), never waited on,
// never described.
TEST_F(BatchTest, HostileInputIsRefused) {
    writeFile(at("wraps.tif"), wrappingTiff());
    writeFile(at("bands.tif"), manyBandsTiff());
    ASSERT_EQ(mkfifo(at("pipe.gif").c_str(), 0600), 0);
    struct Case {
        const char* arguments;
        const char* err;
    };
    const Case cases[] = {
        {"info wraps.tif", "ERROR... insufficient memory to perform task.\n"},
        {"convert wraps.tif out.tif", "ERROR... insufficient memory to perform task.\n"},
        {"info bands.tif", "ERROR... insufficient memory to perform task.\n"},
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

}  // namespace
