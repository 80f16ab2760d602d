// velk-batch run threshold: the table APPLY TO IMAGE gives, read back by
// Pillow from the GIF written, against the same rule worked out there from
// the table Pillow wrote in.
#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace {

// Writes in.gif (a palette image of every value with a table of its own)
// when asked to, else checks out.gif: every pixel shows each component 255
// where in.gif shows it strictly above its level, else 0.
constexpr const char* PEER = R"(
import sys
from PIL import Image
if sys.argv[1] == 'write':
    im = Image.new('P', (64, 4))
    im.putdata([i for i in range(256)])
    # Black first and white last, so that reading it changes nothing.
    table = [(i * 37 + 11 * c) % 256 for i in range(256) for c in range(3)]
    table[0:3], table[765:768] = [0, 0, 0], [255, 255, 255]
    im.putpalette(table)
    im.save('in.gif')
    sys.exit(0)
levels = [int(v) for v in sys.argv[2:5]]
src, out = Image.open('in.gif'), Image.open('out.gif')
base, got = src.getpalette(), out.getpalette()
# Compared as shown, pixel by pixel: a GIF's reader may reorder entries.
for a, b in zip(src.getdata(), out.getdata()):
    want = [255 if base[3 * a + c] > levels[c] else 0 for c in range(3)]
    if got[3 * b:3 * b + 3] != want: sys.exit('value %d shows %s, not %s' % (a, got[3 * b:3 * b + 3], want))
)";

struct ThresholdRunTest : testing::Test {
    std::string dir;
    void SetUp() override {
        dir = makeTestDirectory("threshold");
        writeFile(dir + "/peer.py", std::vector<uint8_t>(PEER, PEER + std::char_traits<char>::length(PEER)));
    }
    int run(const std::string& command) { return runCommand("cd " + dir + " && " + command + " 2>err.txt"); }
};

}  // namespace

TEST_F(ThresholdRunTest, TheTableIsTheWindowsApplyAtTheTypedLevels) {
    ASSERT_EQ(run("/usr/bin/python3 peer.py write"), 0);
    struct Case {
        std::string options;
        const char* levels;   // as held to 1..254
    };
    const Case cases[] = {
        {"", "128 128 128"},
        {"--red 0 --green 300 --blue 77", "1 254 77"},
        {"--blue=200 --red 5", "5 128 200"},
        {"--green ''", "128 1 128"},   // an empty field reads 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        std::remove((dir + "/out.gif").c_str());
        ASSERT_EQ(run(VELK_BATCH_PATH " run threshold " + c.options + " in.gif out.gif"), 0) << readText(dir + "/err.txt");
        EXPECT_EQ(run(std::string("/usr/bin/python3 peer.py check ") + c.levels), 0) << readText(dir + "/err.txt");
    }
}

TEST_F(ThresholdRunTest, LevelsAreWhatTheFieldsTake) {
    ASSERT_EQ(run("/usr/bin/python3 peer.py write"), 0);
    for (const char* bad : {"--red 1000", "--green 12a", "--blue -5", "--red 1.5"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(VELK_BATCH_PATH " run threshold " + std::string(bad) + " in.gif out.gif"), 2);
        EXPECT_NE(readText(dir + "/err.txt").find("velk-batch: bad value"), std::string::npos);
    }
    EXPECT_EQ(run(VELK_BATCH_PATH " run stretch --red 5 in.gif out.gif"), 2);
    EXPECT_NE(readText(dir + "/err.txt").find("--red is not an option of that command"), std::string::npos);
}
