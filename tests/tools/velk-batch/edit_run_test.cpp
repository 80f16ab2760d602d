// velk-batch run grey and clear: Color -> B&W and Clear from the command line,
// on lines far wider than any fixed working buffer; the grey held to the mean
// of the colours Pillow reads from the same file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct EditRunTest : testing::Test {
    std::string dir, err;
    void SetUp() override { dir = makeTestDirectory("edit-run"); }
    std::string at(const std::string& leaf) { return dir + "/" + leaf; }
    int batch(const std::string& arguments) {
        const int status = runCommand("cd " + dir + " && " VELK_BATCH_PATH " " + arguments + " 2>stderr.txt");
        err = readText(at("stderr.txt"));
        return status;
    }
    int python(const std::string& program) {
        std::ofstream(at("peer.py")) << program;
        return runCommand("cd " + dir + " && /usr/bin/python3 peer.py");
    }
};

}  // namespace

TEST_F(EditRunTest, GreyIsTheMeanOfEachPixelsColourAsPillowReadsIt) {
    // 256 colours with black first and white last, on lines of 20000.
    ASSERT_EQ(python("import random\n"
                     "from PIL import Image\n"
                     "random.seed(7)\n"
                     "pal = [0, 0, 0] + [random.randrange(256) for _ in range(254 * 3)] + [255, 255, 255]\n"
                     "im = Image.new('P', (20000, 3))\n"
                     "im.putpalette(pal)\n"
                     "im.putdata([random.randrange(256) for _ in range(60000)])\n"
                     "im.save('in.gif', optimize=False)\n"
                     "back = Image.open('in.gif')\n"
                     "p = back.getpalette()\n"
                     "grey = bytes((p[3 * i] + p[3 * i + 1] + p[3 * i + 2]) // 3 for i in back.getdata())\n"
                     "open('want.img', 'wb').write(grey)\n"),
              0);
    ASSERT_EQ(batch("run grey in.gif out.img"), 0) << err;
    EXPECT_TRUE(readFile(at("out.img")) == readFile(at("want.img")));
    // A VELK file brings its table as the image's own: the grey ramp, taken
    // again to the same values.
    ASSERT_EQ(batch("run grey in.gif out.vlk"), 0) << err;
    ASSERT_EQ(batch("run grey out.vlk again.img"), 0) << err;
    EXPECT_TRUE(readFile(at("again.img")) == readFile(at("want.img")));
    // A raw image is grey from the start: refused, nothing written.
    writeFile(at("in.img"), Bytes(100, 9));
    EXPECT_EQ(batch("run grey in.img refused.img --raw 0,10,10,1"), 1);
    EXPECT_EQ(err, "ERROR... no image to convert or image already converted.\nvelk-batch: in.img\n");
    EXPECT_TRUE(readFile(at("refused.img")).empty());
}

TEST_F(EditRunTest, ClearWritesTheValueOverBandZeroOnly) {
    const Bytes s = noiseBytes(size_t{20000} * 3 * 2, 8);
    writeFile(at("in.img"), s);
    struct Case {
        const char* options;
        uint8_t value;
    };
    for (const Case& c : {Case{"", 255}, Case{"--value 17", 17}, Case{"--value=0", 0}}) {
        SCOPED_TRACE(c.options);
        ASSERT_EQ(batch(std::string("run clear in.img out.img --raw 0,20000,3,2 ") + c.options), 0) << err;
        Bytes want = s;
        std::fill(want.begin(), want.begin() + 60000, c.value);
        EXPECT_TRUE(readFile(at("out.img")) == want);
    }
}

TEST_F(EditRunTest, AValueThatIsNoPixelValueIsAUsageError) {
    writeFile(at("in.img"), Bytes(100, 9));
    for (const char* options : {"clear --value 256", "clear --value -1", "clear --value 1x", "clear --value=",
                                "clear --value 0017", "grey --value 3"}) {
        SCOPED_TRACE(options);
        EXPECT_EQ(batch(std::string("run ") + options + " in.img out.img --raw 0,10,10,1"), 2);
        EXPECT_TRUE(readFile(at("out.img")).empty());
    }
}
