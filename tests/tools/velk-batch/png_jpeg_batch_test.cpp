// velk-batch with PNG and JPEG: detected on input, chosen by extension or
// --to on output, --quality for JPEG, and the readers' and writers' refusals
// as one message each.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hostile_files.h"
#include "peer_image.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Samples are laid out band after band, each band line by line, the order in which the raw files
// are compared below. Values wrap at 256: x = 49, y = 29, b = 2 gives 245 + 87 + 140 = 472, stored
// as 216. The 70 between bands makes swapped bands show up.
Bytes ramps(int width, int lines, int bands) {
    Bytes out;
    for (int b = 0; b < bands; b++)
        for (int y = 0; y < lines; y++)
            for (int x = 0; x < width; x++) out.push_back(static_cast<uint8_t>(x * 5 + y * 3 + b * 70));
    return out;
}

// The name has to match exactly. When none does, the test is marked as failed but carries on with
// an empty file, so a renamed entry shows up as this message and not only as an odd refusal later.
Bytes named(const std::vector<HostileFile>& files, const std::string& name) {
    for (const HostileFile& f : files)
        if (f.name == name) return f.bytes;
    ADD_FAILURE() << "no hostile file " << name;
    return {};
}

struct PngJpegBatchTest : testing::Test {
    std::string dir, err;
    void SetUp() override { dir = makeTestDirectory("batch"); }
    std::string at(const std::string& leaf) { return dir + "/" + leaf; }
    // stdout goes to a file that only the info check reads; err holds the stderr of the latest run
    // alone.
    int batch(const std::string& arguments) {
        int status = runCommand("cd " + dir + " && " VELK_BATCH_PATH " " + arguments + " >stdout.txt 2>stderr.txt");
        err = readText(at("stderr.txt"));
        return status;
    }
};

TEST_F(PngJpegBatchTest, ExtensionsAndToChooseTheFormatAndQualityDefaultsToNinety) {
    Bytes samples = ramps(50, 30, 3);
    writeFile(at("in.img"), samples);
    // Raw files carry no dimensions, so --raw gives them here. The way back needs none, and as PNG
    // is lossless the samples have to return exactly.
    ASSERT_EQ(batch("convert in.img out.png --raw 0,50,30,3"), 0) << err;
    ASSERT_EQ(batch("convert out.png back.img"), 0) << err;
    EXPECT_TRUE(readFile(at("back.img")) == samples);
    Bytes table;
    EXPECT_TRUE(pillowBands(at("out.png"), &table) == samples);
    ASSERT_EQ(batch("convert out.png out.jpg"), 0) << err;
    // The name "ninety" has no extension, so --to alone decides the format. Its bytes must equal
    // those of out.jpg, written just above without --quality, which is what pins the default to
    // 90.
    ASSERT_EQ(batch("convert out.png --to jpeg --quality 90 ninety"), 0) << err;
    // Covers an upper-case extension and the --quality=N spelling together. out.JPEG and out.jpg
    // are both read afterwards, so the directory must be on a file system that tells upper from
    // lower case.
    ASSERT_EQ(batch("convert out.png out.JPEG --quality=20"), 0) << err;
    EXPECT_TRUE(readFile(at("out.jpg")) == readFile(at("ninety")));
    EXPECT_LT(readFile(at("out.JPEG")).size(), readFile(at("out.jpg")).size());
    ASSERT_EQ(batch("info out.jpg"), 0) << err;
    EXPECT_EQ(readText(at("stdout.txt")),
              "out.jpg: JPEG 50 x 30, 3 bands, 8 bits, colour kind 2 (grey)\n");
    // Reading a PNG and writing it again has to give the same bytes, which holds only while the
    // writer's output depends on nothing but the image.
    ASSERT_EQ(batch("convert --from png out.png --to png again"), 0) << err;
    EXPECT_TRUE(readFile(at("again")) == readFile(at("out.png")));
}

TEST_F(PngJpegBatchTest, RefusalsAreOneMessage) {
    writeFile(at("five.img"), ramps(8, 8, 5));
    writeFile(at("cut.png"), named(hostilePngFiles(), "cut in IDAT"));
    writeFile(at("cmyk.jpg"), named(hostileJpegFiles(), "CMYK"));
    struct Case {
        const char* arguments;
        int status;
        const char* err;   // the whole of it, the file named on its second line; nullptr: a usage message
    };
    // Five bands fit neither format, and those refusals exit with 1. The --quality cases use the
    // same five-band file yet must exit with 2, so the option has to be checked before the image
    // is refused.
    const Case cases[] = {
        {"convert five.img out.png --raw 0,8,8,5", 1, "ERROR... PNG files hold 1, 2, 3 or 4 bands.\nvelk-batch: out.png\n"},
        {"convert five.img out.jpg --raw 0,8,8,5", 1, "ERROR... JPEG files hold 1 or 3 bands.\nvelk-batch: out.jpg\n"},
        {"info cut.png", 1, "ERROR... damaged PNG file.\nvelk-batch: cut.png\n"},
        {"convert cmyk.jpg out.png", 1, "ERROR... CMYK JPEG files are not supported.\nvelk-batch: cmyk.jpg\n"},
        {"convert five.img out.jpg --raw 0,8,8,5 --quality 0", 2, nullptr},
        {"convert five.img out.jpg --raw 0,8,8,5 --quality 101", 2, nullptr},
        {"convert five.img out.jpg --raw 0,8,8,5 --quality high", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(batch(c.arguments), c.status);
        if (c.err != nullptr) EXPECT_EQ(err, c.err);
        else EXPECT_NE(err.find("--quality wants a number from 1 to 100"), std::string::npos) << err;
    }
    // Looked at once, after the whole loop: no case, whether refused by a reader, a writer or the
    // option check, may leave an output file behind.
    EXPECT_FALSE(std::filesystem::exists(at("out.png")));
    EXPECT_FALSE(std::filesystem::exists(at("out.jpg")));
}

}  // namespace
