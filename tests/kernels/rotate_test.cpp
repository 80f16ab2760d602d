// Mirroring, turning over, transposing and the quarter turn, each band alike.
#include <cstring>

#include "kernel_fixture.h"
#include "kernels/rotate.h"
#include "kernels/wide_instructions.h"
#include "store/store.h"

namespace {

struct Size {
    int32_t width, lines, bands;
};

// Around the 16 x 16 blocks and 64 x 64 tiles: ragged edges, single lines and
// columns, and sizes whose tiles fill exactly.
const Size SIZES[] = {{1, 1, 1}, {1, 7, 1}, {9, 1, 2}, {2, 2, 1}, {16, 16, 1}, {17, 33, 2},
                      {64, 128, 1}, {250, 130, 1}, {131, 70, 3}, {200, 1, 1}, {1000, 5, 2}};

// Bands lie one after the other, each with its lines in order, so line y of band b is line b x
// lines + y of the whole block.
uint8_t at(const Bytes& s, const Size& z, int32_t x, int32_t y, int32_t b) {
    return s[(static_cast<size_t>(b) * z.lines + y) * z.width + x];
}

// What each transform must give, by definition.
Bytes transposed(const Bytes& s, const Size& z) {
    // The result is z.lines wide and z.width high, so its column x is the source's line x and its
    // line y the source's column y.
    return makeSamples(z.lines, z.width, z.bands, [&](int32_t x, int32_t y, int32_t b) { return at(s, z, y, x, b); });
}
// A turn to the left: the source's last column becomes the first line of the result, read from the
// top down, so the top right sample ends at the top left.
Bytes quarterTurned(const Bytes& s, const Size& z) {
    return makeSamples(z.lines, z.width, z.bands,
                       [&](int32_t x, int32_t y, int32_t b) { return at(s, z, z.width - 1 - y, x, b); });
}
// Band 0 is mirrored in either case; without allBands the other bands must come through unchanged.
Bytes mirrored(const Bytes& s, const Size& z, bool allBands) {
    return makeSamples(z.width, z.lines, z.bands, [&](int32_t x, int32_t y, int32_t b) {
        return b == 0 || allBands ? at(s, z, z.width - 1 - x, y, b) : at(s, z, x, y, b);
    });
}
Bytes turnedOver(const Bytes& s, const Size& z) {
    // Line k of the whole block with line n - 1 - k: the bands' order too.
    const int32_t n = z.lines * z.bands;
    return makeSamples(z.width, n, 1, [&](int32_t x, int32_t k, int32_t) {
        return s[static_cast<size_t>(n - 1 - k) * z.width + x];
    });
}

}  // namespace

TEST_F(KernelTest, TransformsGiveTheirDefinitionOnEverySize) {
    for (const Size& z : SIZES) {
        SCOPED_TRACE(testing::Message() << z.width << " x " << z.lines << " x " << z.bands);
        const Bytes s = noise(z.width, z.lines, z.bands, static_cast<uint32_t>(z.width * 131 + z.lines));
        // Each transform works in place, so each gets a slot of its own with the same samples.
        const int32_t t = image(z.width, z.lines, z.bands, s), r = image(z.width, z.lines, z.bands, s);
        const int32_t h = image(z.width, z.lines, z.bands, s), v = image(z.width, z.lines, z.bands, s);
        ASSERT_EQ(transposeImage(&record(t)), 0);
        ASSERT_EQ(rotateQuarterTurn(&record(r)), 0);
        // The 0 asks for band 0 alone; the tests that pass 1 cover every band.
        ASSERT_EQ(mirrorLines(&record(h), 0), 0);
        ASSERT_EQ(flipLinesVertically(&record(v)), 0);
        // Only these two exchange width and height. Samples read back don't show the shape, so the
        // record is checked as well.
        for (int32_t slot : {t, r}) {
            EXPECT_EQ(record(slot).pixelsPerLine, z.lines);
            EXPECT_EQ(record(slot).lineCount, z.width);
            EXPECT_EQ(record(slot).bandCount, z.bands);
        }
        EXPECT_TRUE(samples(t) == transposed(s, z));
        EXPECT_TRUE(samples(r) == quarterTurned(s, z));
        EXPECT_TRUE(samples(h) == mirrored(s, z, false));
        EXPECT_TRUE(samples(v) == turnedOver(s, z));
        for (int32_t slot : {t, r, h, v}) closeWindowSlot(slot);
        // With all four slots closed nothing may remain in the store; a block left behind by one
        // of the transforms would keep storeNext above the base.
        EXPECT_EQ(storeNext, STORE_BASE);
    }
}

TEST_F(KernelTest, QuarterTurnOfTwoByTwo) {
    // Lines (p, q) and (r, s) become (q, s) and (p, r).
    const int32_t slot = image(2, 2, 1, {'p', 'q', 'r', 's'});
    ASSERT_EQ(rotateQuarterTurn(&record(slot)), 0);
    EXPECT_TRUE(samples(slot) == (Bytes{'q', 's', 'p', 'r'}));
}

TEST_F(KernelTest, TwiceRestoresAndFourQuarterTurnsToo) {
    // Neither square nor a multiple of 16 or 64, so the blocks at the edges are ragged both ways,
    // and each turn exchanges 250 and 130.
    const Size z{250, 130, 2};
    const Bytes s = noise(z.width, z.lines, z.bands, 3);
    const int32_t slot = image(z.width, z.lines, z.bands, s);
    for (int i = 0; i < 2; i++) ASSERT_EQ(transposeImage(&record(slot)), 0);
    EXPECT_TRUE(samples(slot) == s);
    for (int i = 0; i < 2; i++) ASSERT_EQ(mirrorLines(&record(slot), 1), 0);
    EXPECT_TRUE(samples(slot) == s);
    // Turning over exchanges the two bands as well, and the second time puts them back.
    for (int i = 0; i < 2; i++) ASSERT_EQ(flipLinesVertically(&record(slot)), 0);
    EXPECT_TRUE(samples(slot) == s);
    for (int i = 0; i < 4; i++) ASSERT_EQ(rotateQuarterTurn(&record(slot)), 0);
    EXPECT_TRUE(samples(slot) == s);
    // Four exchanges of width and height must end at the width it started with.
    EXPECT_EQ(record(slot).pixelsPerLine, 250);
}

TEST_F(KernelTest, MirroringEveryBandOrBandZeroAlone) {
    // An odd width: the middle column, 16, stays in its place, as 32 - 16 = 16.
    const Size z{33, 5, 3};
    const Bytes s = noise(z.width, z.lines, z.bands, 9);
    const int32_t slot = image(z.width, z.lines, z.bands, s);
    ASSERT_EQ(mirrorLines(&record(slot), 1), 0);
    EXPECT_TRUE(samples(slot) == mirrored(s, z, true));
}

TEST_F(KernelTest, ANewBlockFollowsTheOthersDownTheStore) {
    // The transposed block is made above a later window's block; both end up
    // where the store's compaction puts them, with their samples.
    const Bytes a = noise(40, 30, 1, 1), b = noise(20, 10, 1, 2);
    // The first block takes 1200 bytes from the base and the second the 200 after it.
    const int32_t first = image(40, 30, 1, a), second = image(20, 10, 1, b);
    ASSERT_EQ(transposeImage(&record(first)), 0);
    // Giving up the first window's old block lets the second slide down to the base, and the
    // transposed block follows it at 200. Any pixelStart noted before the call is therefore out of
    // date, even for a window that was not transformed.
    EXPECT_EQ(record(second).pixelStart, STORE_BASE);
    EXPECT_EQ(record(first).pixelStart, STORE_BASE + 200);
    EXPECT_EQ(storeNext, STORE_BASE + 200 + 1200);
    EXPECT_TRUE(samples(second) == b);
    EXPECT_TRUE(samples(first) == transposed(a, Size{40, 30, 1}));
}

TEST_F(KernelTest, AFullStoreLeavesTheImageAsItWas) {
    // Room for one and a half million bytes: the image takes a million, and a new block of the
    // same size does not fit beside it.
    reopenStore(3 * 1000 * 1000 / 2);
    const Size z{1000, 1000, 1};
    const Bytes s = noise(z.width, z.lines, z.bands, 4);
    const int32_t slot = image(z.width, z.lines, z.bands, s);
    const ImageWindow before = record(slot);
    EXPECT_EQ(transposeImage(&record(slot)), 1);
    EXPECT_EQ(rotateQuarterTurn(&record(slot)), 1);
    EXPECT_EQ(std::memcmp(&record(slot), &before, sizeof before), 0);
    EXPECT_TRUE(samples(slot) == s);
    // The refused calls must not have kept any room in the store either.
    EXPECT_EQ(storeNext, STORE_BASE + 1000 * 1000);
}

TEST_F(KernelTest, TransformsRefuseARecordWithoutAnImage) {
    // All zero, so it has neither a size nor a block; each transform must answer 1 and not touch
    // any samples.
    ImageWindow none{};
    EXPECT_EQ(mirrorLines(&none, 1), 1);
    EXPECT_EQ(flipLinesVertically(&none), 1);
    EXPECT_EQ(transposeImage(&none), 1);
    EXPECT_EQ(rotateQuarterTurn(&none), 1);
}

TEST_F(KernelTest, FlipsGiveTheSameBytesOnEveryPath) {
    for (const Size& z : SIZES) {
        SCOPED_TRACE(testing::Message() << z.width << " x " << z.lines << " x " << z.bands);
        const Bytes s = noise(z.width, z.lines, z.bands, 21);
        // First index: without and with wide instructions; second: mirrored and turned over.
        Bytes out[2][2];
        for (int wide : {0, 1}) {
            // The setting outlasts the test. The loop ends with 1, so wide instructions stay
            // allowed for whatever runs next.
            allowWideInstructions(wide);
            const int32_t h = image(z.width, z.lines, z.bands, s), v = image(z.width, z.lines, z.bands, s);
            ASSERT_EQ(mirrorLines(&record(h), 1), 0);
            ASSERT_EQ(flipLinesVertically(&record(v)), 0);
            out[wide][0] = samples(h);
            out[wide][1] = samples(v);
            closeWindowSlot(h);
            closeWindowSlot(v);
        }
        EXPECT_TRUE(out[0][0] == out[1][0]);
        EXPECT_TRUE(out[0][1] == out[1][1]);
        // Equal results could be wrong in the same way, so one is also held against the
        // definition.
        EXPECT_TRUE(out[1][0] == mirrored(s, z, true));
    }
}
