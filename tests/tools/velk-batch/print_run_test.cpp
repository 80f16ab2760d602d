// velk-batch run print: the stream of an image ImageMagick wrote, against
// the plain loop of print_reference.h from the generator's first value (each
// run is a fresh process); the preview as ImageMagick reads it, and printed
// in its turn; the refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "print_reference.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct PrintBatchTest : testing::Test {
    std::string dir, err;
    void SetUp() override { dir = makeTestDirectory("print-run"); }
    std::string at(const std::string& leaf) { return dir + "/" + leaf; }
    // Keeps the stderr of the latest run in err, for the failure messages and for the text checks
    // in the refusals test.
    int run(const std::string& arguments) {
        const int status = runCommand("cd " + dir + " && '" VELK_BATCH_PATH "' " + arguments + " 2>stderr.txt");
        err = readText(at("stderr.txt"));
        return status;
    }
    // A TIFF of the samples, written by ImageMagick.
    void writeTiff(const std::string& leaf, int width, int lines, const Bytes& samples) {
        writeFile(at(leaf + ".gray"), samples);
        // Full paths are needed because convert, unlike velk-batch in run(), is not started inside
        // dir. A failed ASSERT returns from this helper only; the calling test goes on, and its
        // next run then works without a proper TIFF.
        ASSERT_EQ(runCommand("convert -size " + std::to_string(width) + "x" + std::to_string(lines) + " -depth 8 gray:" +
                             at(leaf + ".gray") + " " + at(leaf)),
                  0);
    }
};

struct Size {
    int width, lines, previewLines;
};
// Both previews are 1920 wide, but the height does not simply follow the width: 640 x 480 gives
// 1440 lines, a factor of 3 each way, while 1000 x 100 gives 213 lines where the width's factor of
// 1.92 would give 192.
constexpr Size SIZES[] = {{640, 480, 1440}, {1000, 100, 213}};

}  // namespace

TEST_F(PrintBatchTest, PrinterFileIsTheStreamAndThePreviewPrintsAsIt) {
    for (const Size& size : SIZES) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.lines);
        const Bytes band = noiseBytes(static_cast<size_t>(size.width) * size.lines, 5);
        writeTiff("in.tif", size.width, size.lines, band);
        ASSERT_EQ(run("run print --printer out.prn in.tif"), 0) << err;
        // A process that never calls srand starts rand as if seeded with 1, which is the state of
        // each fresh velk-batch run. Seeding has to be repeated in each pass, right before the
        // reference stream is made, because the pass before has already drawn values in this
        // process.
        std::srand(1);
        EXPECT_TRUE(readFile(at("out.prn")) == referencePrintStream(size.width, size.lines, band));

        ASSERT_EQ(run("run --preview preview.tif print in.tif"), 0) << err;
        ASSERT_EQ(runCommand("identify -format '%w %h %[channels]' " + at("preview.tif") + " >" + at("size.txt")), 0);
        EXPECT_EQ(readText(at("size.txt")), "1920 " + std::to_string(size.previewLines) + " gray");
        // The preview is now the input, and its stream has to match the original's byte for byte.
        // A preview that was merely similar to the print would fail here.
        ASSERT_EQ(run("run print --printer=again.prn preview.tif"), 0) << err;
        EXPECT_TRUE(readFile(at("again.prn")) == readFile(at("out.prn")));
    }
}

TEST_F(PrintBatchTest, RefusalsAndFailures) {
    writeTiff("in.tif", 200, 50, noiseBytes(200 * 50, 2));
    struct Case {
        const char* arguments;
        int status;
        const char* said;
    };
    // Status 2 marks arguments turned down as usage errors, status 1 a run that started and
    // failed. /dev/full is the Linux device that opens normally and fails writes for lack of
    // space, so it reaches the write error; the missing directory reaches the failure to open.
    const Case cases[] = {
        {"run print in.tif", 2, "print wants --printer FILE or --preview PICTURE"},
        {"run print --printer out.prn in.tif out.gif", 2, "run print takes IN alone"},
        {"run print --printer= in.tif", 2, "bad value"},
        {"run scale --preview p.tif in.tif out.gif", 2, "--preview is not an option of that command"},
        {"run print --printer /dev/full in.tif", 1,
         "ERROR... the image could not be sent to the printer.\nvelk-batch: /dev/full: No space left on device\n"},
        {"run print --printer no/such/dir/out.prn in.tif", 1, "velk-batch: no/such/dir/out.prn: No such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(run(c.arguments), c.status);
        // Looks for the text anywhere in stderr, so these entries may be fragments of a longer
        // message.
        EXPECT_NE(err.find(c.said), std::string::npos) << err;
    }
}
