// The replay script of the headless back end, applied in this process.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// The script, the mouse state and the clock belong to the process, not to a test. The reset before
// each test gives the clock a known start, which the 21 ms expected below depends on, and the one
// after it leaves no queued steps behind.
struct ScriptTest : testing::Test {
    void SetUp() override { headlessReset(); }
    void TearDown() override { headlessReset(); }
    struct Seen {
        int x, y, buttons;
    };
    // One idle call applies one queued action, so the mouse read right after it shows the effect
    // of that action alone.
    Seen step() {
        platformIdle();
        Seen s{};
        platformReadMouse(&s.x, &s.y, &s.buttons);
        return s;
    }
    // Reads until no key is left. A later call therefore returns only the keys that arrived in
    // between, which lets a test tie a key to its step.
    std::vector<int> keys() {
        std::vector<int> k;
        for (int c = 0; platformReadKey(&c) == 0;) k.push_back(c);
        return k;
    }
};

TEST_F(ScriptTest, BadLinesAreRefusedWithTheirNumberAndQueueNothing) {
    // The cases cover an unknown action, too few and too many arguments, unknown button, colour
    // and key names, numbers with trailing letters or a minus sign, and text outside ASCII.
    const char* bad[] = {"jump 1 2",          "move 1",           "move a 2",        "move 1 2 3",
                         "press sideways",    "release left up",  "click 1",         "click 1 2 pink",
                         "drag 0 0 5",        "drag 0 0 5 5 0",   "key",             "key nokey",
                         "key a b",           "wait",             "wait -1",         "wait 2x",
                         "shot",              "screen a b",       "type caf\xc3\xa9"};
    for (const char* line : bad) {
        SCOPED_TRACE(line);
        std::string error;
        EXPECT_EQ(headlessLoadScript(std::string("move 1 1\n# fine\n") + line + "\n", &error), 1);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
        EXPECT_EQ(headlessPendingSteps(), 0u);
    }
    platformIdle();   // no script was taken: idling does not end anything
}

TEST_F(ScriptTest, OneActionPerIdleStepThenTheProgramIsClosed) {
    std::string error;
    ASSERT_EQ(headlessLoadScript("move 5 6\n"
                                 "click 10 20 right\n"
                                 "  # a comment, and a blank line\n"
                                 "\n"
                                 "drag 0 0 100 50 4   # trailing comment\n"
                                 "press middle\n"
                                 "release middle\n"
                                 "key enter\n"
                                 "type a #b\n"
                                 "wait 3\n",
                                 &error),
              0)
        << error;
    // The terms follow the script: a move is 1, a click 3 (move, press, release), a drag over 4
    // points 7 (start, press, 4 moves, release), press and release 2, a key 1, the typed text 4
    // characters and the wait 3, 21 in all.
    EXPECT_EQ(headlessPendingSteps(), 1u + 3 + 7 + 2 + 1 + 4 + 3);

    // One row per mouse step, 13 in all. Drag point k is 100 * k / 4, 50 * k / 4 in whole numbers,
    // so the halves are cut off: 12.5 becomes 12 and 37.5 becomes 37. Press and release without
    // coordinates keep the last position.
    const std::vector<std::vector<int>> expected = {
        {5, 6, 0},   {10, 20, 0},  {10, 20, MOUSE_RIGHT}, {10, 20, 0},         // move, click
        {0, 0, 0},   {0, 0, MOUSE_LEFT},                                       // drag: start, press
        {25, 12, MOUSE_LEFT}, {50, 25, MOUSE_LEFT}, {75, 37, MOUSE_LEFT}, {100, 50, MOUSE_LEFT},
        {100, 50, 0},                                                          // release
        {100, 50, MOUSE_MIDDLE}, {100, 50, 0}};
    for (size_t i = 0; i < expected.size(); i++) {
        SCOPED_TRACE(i);
        Seen s = step();
        EXPECT_EQ(s.x, expected[i][0]);
        EXPECT_EQ(s.y, expected[i][1]);
        EXPECT_EQ(s.buttons, expected[i][2]);
        EXPECT_TRUE(keys().empty());
    }
    step();
    EXPECT_EQ(keys(), std::vector<int>{13});
    // In typed text the # is a character like any other, whereas the drag line above ends at its
    // #. Each character takes a step of its own.
    for (int c : {'a', ' ', '#', 'b'}) {
        step();
        EXPECT_EQ(keys(), std::vector<int>{c});
    }
    for (int i = 0; i < 3; i++) {
        Seen s = step();
        EXPECT_EQ(s.x, 100);
        EXPECT_TRUE(keys().empty());
    }
    EXPECT_EQ(headlessPendingSteps(), 0u);
    EXPECT_EQ(platformMillis(), 21u);   // the virtual clock: 1 ms per idle step
    // The close comes on the idle call after the last action, not with it, so the program still
    // gets to handle that action.
    EXPECT_THROW(platformIdle(), HostClosed);
    platformIdle();   // closed once only
}

TEST_F(ScriptTest, MovesAreClampedToTheBounds) {
    // The bounds are given as lowest and highest x, then lowest and highest y. The lowest y is 16,
    // so the 3 in the first move is raised to 16.
    platformSetMouseBounds(0, 639, 16, 479);
    std::string error;
    ASSERT_EQ(headlessLoadScript("move -50 3\nmove 900 900\n", &error), 0);
    Seen s = step();
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 16);
    s = step();
    EXPECT_EQ(s.x, 639);
    EXPECT_EQ(s.y, 479);
}

TEST(ScriptKeys, NamesGiveTheKeyboardsCharacters) {
    struct Case {
        const char* name;
        int character;
    };
    // Keys without a character, such as arrows and function keys, give 0, and unknown names give
    // -1, so the two must be told apart. Case is ignored in names but kept for single letters.
    // With ctrl a letter gives its place in the alphabet: c is 3, Z is 26.
    const Case cases[] = {{"a", 'a'},        {"Z", 'Z'},      {"#", '#'},     {"enter", 13},  {"Tab", 9},
                          {"backspace", 8},  {"delete", 127}, {"escape", 27}, {"space", 32},  {"up", 0},
                          {"left", 0},       {"home", 0},     {"end", 0},     {"f1", 0},      {"F12", 0},
                          {"ctrl+c", 3},     {"ctrl+Z", 26},  {"f13", -1},    {"", -1},       {"return", -1},
                          {"ctrl+1", -1}};
    for (const Case& c : cases) EXPECT_EQ(headlessKeyByName(c.name), c.character) << c.name;
}

TEST_F(ScriptTest, ScreenDumpAndShotWriteTheirFiles) {
    std::string dir = makeTestDirectory("dump");
    uint8_t* fb = platformFramebuffer();
    // 251 does not divide the line width: 640 % 251 is 138, so each line starts at another index
    // and a picture shifted by a line would be noticed.
    for (int i = 0; i < SCREEN_BYTES; i++) fb[i] = static_cast<uint8_t>(i % 251);
    uint8_t dac[768];
    // DAC values have 6 bits, hence the range 0 to 63. The step of 5 gives the three parts of a
    // colour different values.
    for (int i = 0; i < 768; i++) dac[i] = static_cast<uint8_t>((i * 5) % 64);
    platformWriteDac(dac);
    std::string error;
    // The third path lies in a directory that does not exist, yet the script loads: paths are
    // tried only when their step runs.
    ASSERT_EQ(headlessLoadScript("screen " + dir + "/s.raw\nshot " + dir + "/s.png\nshot " + dir +
                                     "/missing/s.png\n",
                                 &error),
              0);
    step();
    std::ifstream in(dir + "/s.raw", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(raw.size(), static_cast<size_t>(SCREEN_BYTES + 768));
    EXPECT_EQ(raw.compare(0, SCREEN_BYTES, reinterpret_cast<const char*>(fb), SCREEN_BYTES), 0);
    EXPECT_EQ(raw.compare(SCREEN_BYTES, 768, reinterpret_cast<const char*>(dac), 768), 0);

    step();
    EXPECT_EQ(headlessScriptFailed(), 0);
    std::vector<uint8_t> rgb(SHOT_BYTES);
    headlessScreenRgb(rgb.data());
    // Pixel 1000 has index 1000 % 251 = 247, whose red is 741 * 5 % 64 = 57. Widened, that is 228
    // | 3 = 231. Repeating the top two bits at the bottom makes 63 come out as 255.
    int v = dac[3 * fb[1000]];
    EXPECT_EQ(rgb[3 * 1000], (v << 2) | (v >> 4));
    // The PNG as another program reads it: pixel (x, y) is the DAC colour of
    // the index there, widened from 6 bits.
    std::string check = "/usr/bin/python3 -c \"import sys\nfrom PIL import Image\n"
                        "raw = open(sys.argv[1], 'rb').read(); im = Image.open(sys.argv[2]).convert('RGB')\n"
                        "assert im.size == (640, 480)\n"
                        "w = lambda v: (v << 2) | (v >> 4)\n"
                        "px = im.load(); bad = 0\n"
                        "for y in range(0, 480, 7):\n"
                        "  for x in range(640):\n"
                        "    i = raw[y * 640 + x]; d = raw[307200 + 3 * i: 307200 + 3 * i + 3]\n"
                        "    bad += px[x, y] != tuple(w(c) for c in d)\n"
                        "sys.exit(1 if bad else 0)\" " +
                        dir + "/s.raw " + dir + "/s.png";
    // This needs python3 with Pillow at that path; without them the command fails and so does the
    // test.
    EXPECT_EQ(runCommand(check), 0);

    // A shot that cannot be written sets the failure flag and does not throw.
    step();
    EXPECT_EQ(headlessScriptFailed(), 1);
}

}  // namespace
