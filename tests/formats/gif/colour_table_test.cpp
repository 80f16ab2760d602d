// normaliseColourTable: the darkest entry to 0, the brightest to 255, as a
// permutation of samples and entries that keeps every other colour shown.
#include <cstring>
#include <functional>
#include <set>

#include "formats/colour_table.h"
#include "gif_fixture.h"

namespace {

void setEntry(Bytes& t, int i, uint8_t r, uint8_t g, uint8_t b) {
    t[3 * i] = r;
    t[3 * i + 1] = g;
    t[3 * i + 2] = b;
}

// Entries that are neither black nor white, all differ, and grow brighter
// with the index (red + green + blue = 200 + i).
Bytes mid() {
    Bytes t(768);
    for (int i = 0; i < 256; i++) setEntry(t, i, static_cast<uint8_t>(40 + i / 2), 100, static_cast<uint8_t>(60 + (i + 1) / 2));
    return t;
}

struct Case {
    const char* name;
    std::function<void(Bytes&)> edit;
    int darkest, brightest;   // entries whose samples must become 0 and 255
};

}  // namespace

TEST_F(GifTest, NormalisingIsAPermutationThatKeepsTheOtherColours) {
    const Case cases[] = {
        {"darkest and brightest inside", [](Bytes& t) { setEntry(t, 17, 1, 2, 3); setEntry(t, 99, 250, 250, 251); },
         17, 99},
        {"white at 0, black at 255", [](Bytes& t) { setEntry(t, 0, 255, 255, 255); setEntry(t, 255, 0, 0, 0); }, 255, 0},
        // The rule that maps values one at a time merges samples here.
        {"white at 0, black at 1, grey at 255",
         [](Bytes& t) { setEntry(t, 0, 255, 255, 255); setEntry(t, 1, 0, 0, 0); setEntry(t, 255, 128, 128, 128); }, 1, 0},
        {"darkest at 255", [](Bytes& t) { setEntry(t, 255, 0, 0, 1); setEntry(t, 9, 240, 240, 240); }, 255, 9},
        {"brightest at 0", [](Bytes& t) { setEntry(t, 0, 240, 240, 240); setEntry(t, 30, 3, 3, 3); }, 30, 0},
        {"ties: first darkest, last brightest",
         [](Bytes& t) {
             setEntry(t, 40, 0, 0, 0);
             setEntry(t, 50, 0, 0, 0);
             setEntry(t, 60, 200, 200, 200);
             setEntry(t, 70, 200, 200, 200);
         },
         40, 70},
        {"equal sums, different colours", [](Bytes& t) { setEntry(t, 5, 0, 9, 0); setEntry(t, 6, 9, 0, 0); }, 5, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes colours = mid();
        c.edit(colours);
        // Two bands: every value, and every value backwards.
        Bytes samples(512);
        for (int v = 0; v < 256; v++) samples[v] = static_cast<uint8_t>(v), samples[511 - v] = static_cast<uint8_t>(v);
        ImageWindow* window = makeImage(256, 1, 2, samples, colours);
        normaliseColourTable(window);
        Bytes after = samplesOf(window);
        std::set<uint8_t> distinct(after.begin(), after.begin() + 256);
        EXPECT_EQ(distinct.size(), 256u);
        EXPECT_EQ(after[c.darkest], 0);
        EXPECT_EQ(after[c.brightest], 255);
        for (int v = 0; v < 256; v++) {
            ASSERT_EQ(after[511 - v], after[v]) << "band 1 follows band 0 at " << v;
            if (v == c.darkest || v == c.brightest) continue;
            ASSERT_EQ(0, std::memcmp(window->colours + 3 * after[v], &colours[3 * v], 3)) << "value " << v;
        }
        EXPECT_TRUE(Bytes(window->colours, window->colours + 3) == Bytes({0, 0, 0}));
        EXPECT_TRUE(Bytes(window->colours + 765, window->colours + 768) == Bytes({255, 255, 255}));
        closeWindowSlot(0);
    }
}

TEST_F(GifTest, NormalisingLeavesStandardAndAlreadyNormalTablesAlone) {
    Bytes blackWhite = mid();
    setEntry(blackWhite, 0, 0, 0, 0);
    setEntry(blackWhite, 255, 255, 255, 255);
    setEntry(blackWhite, 3, 0, 0, 0);   // darker ties elsewhere change nothing
    Bytes odd = mid();
    Bytes samples = noise(300, 1);
    for (int16_t kind : {COLOURS_OWN, COLOURS_GREY, COLOURS_SPECTRUM}) {
        const Bytes& colours = kind == COLOURS_OWN ? blackWhite : odd;
        ImageWindow* window = makeImage(30, 10, 1, samples, colours);
        window->colourKind = kind;
        normaliseColourTable(window);
        EXPECT_TRUE(samplesOf(window) == samples) << kind;
        EXPECT_EQ(0, std::memcmp(window->colours, colours.data(), 768)) << kind;
        closeWindowSlot(0);
    }
}
