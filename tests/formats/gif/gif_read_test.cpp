// The GIF reader on small hand-made files: tables, extensions, code sizes,
// interlacing, data that ends early, files that must be refused, memory.
#include <algorithm>
#include <cstring>

#include "formats/gif.h"
#include "gif_fixture.h"
#include "store/store.h"

namespace {

const Bytes GREY4 = table({0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255});

struct Fixture {
    const char* name;
    Bytes file;
    int32_t width, lines;
    Bytes samples;   // after reading, normalisation included
};

}  // namespace

TEST_F(GifTest, HandMadeFilesReadWithTheirPixelsAndTables) {
    const Fixture cases[] = {
        // 256-entry table, minimum code size 2: codes below 4 are literals.
        // clear, 1, 6 (the string being defined: 1 1), 1, end (4 bits: the
        // decoder has widened after defining 7).
        {"code size below the table's bits",
         gifHeader("GIF87a", 2, 2, greyRamp()) + imageDescriptor(2, 2, 0, {}) + Bytes{2} +
             subBlocks(packCodes({{4, 3}, {1, 3}, {6, 3}, {1, 3}, {5, 4}})) + Bytes{';'},
         2, 2, {1, 1, 1, 1}},
        // No clear code first: a decoder starts with a fresh table anyway.
        {"no leading clear code",
         gifHeader("GIF87a", 3, 1, GREY4) + imageDescriptor(3, 1, 0, {}) + Bytes{2} +
             subBlocks(packCodes({{2, 3}, {3, 3}, {6, 3}, {5, 4}})) + Bytes{';'},
         3, 1, {2, 3, 2}},
        // Code size 11: the clear code is 2048 and codes start 12 bits wide.
        {"code size 11",
         gifHeader("GIF87a", 2, 1, greyRamp()) + imageDescriptor(2, 1, 0, {}) + Bytes{11} +
             subBlocks(packCodes({{2048, 12}, {7, 12}, {200, 12}, {2049, 12}})) + Bytes{';'},
         2, 1, {7, 200}},
        // Graphic control, comment and application extensions before the
        // image; the screen descriptor's size is not the image's.
        {"GIF89a with extensions",
         gifHeader("GIF89a", 9, 9, GREY4) + Bytes{'!', 0xF9, 4, 0, 10, 0, 0, 0} +
             Bytes{'!', 0xFE, 5, 'h', 'e', 'l', 'l', 'o', 3, 'a', 'b', 'c', 0} +
             Bytes{'!', 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0} +
             imageDescriptor(2, 2, 0, {}) + literalStream({3, 0, 1, 2}, 2) + Bytes{';'},
         2, 2, {3, 0, 1, 2}},
        // Data that goes on past the last pixel is not read.
        {"more codes than pixels",
         gifHeader("GIF87a", 2, 1, GREY4) + imageDescriptor(2, 1, 0, {}) + literalStream({1, 2, 3, 3, 3}, 2) +
             Bytes{';'},
         2, 1, {1, 2}},
        // A zero-length first block: no pixel data at all.
        {"no data", gifHeader("GIF87a", 3, 1, GREY4) + imageDescriptor(3, 1, 0, {}) + Bytes{2, 0, ';'}, 3, 1, {0, 0, 0}},
    };
    for (const Fixture& c : cases) {
        SCOPED_TRACE(c.name);
        ImageWindow* window = freshWindow();
        ASSERT_EQ(loadGifBytes(c.file, window), CODEC_OK);
        EXPECT_EQ(window->pixelsPerLine, c.width);
        EXPECT_EQ(window->lineCount, c.lines);
        EXPECT_EQ(window->bandCount, 1);
        EXPECT_EQ(window->bitsPerSample, 8);
        EXPECT_TRUE(samplesOf(window) == c.samples);
    }
}

TEST_F(GifTest, SmallTablesFillTheFirstEntriesAndLocalTablesWin) {
    // The global table says red and blue; the local one, used, is
    // (200, 0, 0) and (0, 0, 200). 254 and 255 become black and white; the
    // entries between keep what the record held. Normalising then moves
    // black (254, the first darkest) to 0, so samples 0 read as 254.
    Bytes file = gifHeader("GIF87a", 2, 2, table({255, 0, 0, 0, 0, 255})) +
                 imageDescriptor(2, 2, 0, table({200, 0, 0, 0, 0, 200})) + literalStream({0, 1, 1, 0}, 2) + Bytes{';'};
    ImageWindow* window = freshWindow();
    std::memset(window->colours, 0x77, 768);
    ASSERT_EQ(loadGifBytes(file, window), CODEC_OK);
    EXPECT_EQ(window->colourKind, COLOURS_OWN);
    EXPECT_TRUE(samplesOf(window) == Bytes({254, 1, 1, 254}));
    const uint8_t* c = window->colours;
    EXPECT_TRUE(Bytes(c, c + 6) == Bytes({0, 0, 0, 0, 0, 200}));
    EXPECT_TRUE(Bytes(c + 3 * 254, c + 768) == Bytes({200, 0, 0, 255, 255, 255}));
    for (int i = 3 * 2; i < 3 * 254; i++) ASSERT_EQ(c[i], 0x77) << i;
}

TEST_F(GifTest, WhiteAtZeroAndBlackAt255SwapInTableAndSamples) {
    Bytes colours = greyRamp();
    std::reverse(colours.begin(), colours.end());   // entry 0 white, 255 black
    Bytes file = gifHeader("GIF87a", 4, 1, colours) + imageDescriptor(4, 1, 0, {}) +
                 literalStream({0, 255, 9, 0}, 8) + Bytes{';'};
    ImageWindow* window = freshWindow();
    ASSERT_EQ(loadGifBytes(file, window), CODEC_OK);
    EXPECT_TRUE(samplesOf(window) == Bytes({255, 0, 9, 255}));
    EXPECT_TRUE(Bytes(window->colours, window->colours + 3) == Bytes({0, 0, 0}));
    EXPECT_TRUE(Bytes(window->colours + 765, window->colours + 768) == Bytes({255, 255, 255}));
}

TEST_F(GifTest, AFileWithoutTablesReadsGrey) {
    Bytes file = gifHeader("GIF87a", 2, 1, {}) + imageDescriptor(2, 1, 0, {}) + literalStream({1, 200}, 8) + Bytes{';'};
    ImageWindow* window = freshWindow();
    ASSERT_EQ(loadGifBytes(file, window), CODEC_OK);
    EXPECT_EQ(window->colourKind, COLOURS_GREY);
    EXPECT_TRUE(samplesOf(window) == Bytes({1, 200}));
    EXPECT_EQ(window->colours[3 * 200 + 1], 200);
}

// Row k of the file carries the value k; reading puts it at the row its
// pass gives.
TEST_F(GifTest, InterlacedRowsLandInPassOrderForEveryHeight) {
    struct Case {
        int32_t lines;
        Bytes fileRowOfImageRow;
    };
    const Case cases[] = {
        {1, {0}},
        {2, {0, 1}},
        {3, {0, 2, 1}},
        {5, {0, 3, 2, 4, 1}},
        {10, {0, 5, 3, 6, 2, 7, 4, 8, 1, 9}},   // file rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9
        {17, {0, 9, 5, 10, 3, 11, 6, 12, 1, 13, 7, 14, 4, 15, 8, 16, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const int32_t width = 3;
        Bytes pixels;
        for (int32_t k = 0; k < c.lines; k++) pixels.insert(pixels.end(), width, static_cast<uint8_t>(k + 1));
        Bytes file = gifHeader("GIF87a", width, c.lines, greyRamp()) + imageDescriptor(width, c.lines, 1, {}) +
                     literalStream(pixels, 8) + Bytes{';'};
        ImageWindow* window = freshWindow();
        ASSERT_EQ(loadGifBytes(file, window), CODEC_OK);
        Bytes expected;
        for (uint8_t k : c.fileRowOfImageRow) expected.insert(expected.end(), width, static_cast<uint8_t>(k + 1));
        EXPECT_TRUE(samplesOf(window) == expected);
    }
}

TEST_F(GifTest, DataEndingEarlyKeepsWhatWasReadAndZerosTheRest) {
    Bytes pixels;
    for (int i = 0; i < 60; i++) pixels.push_back(static_cast<uint8_t>(1 + i % 3));
    Bytes head = gifHeader("GIF87a", 6, 10, GREY4) + imageDescriptor(6, 10, 0, {});
    // Code size 8, one block of 9-bit codes (clear, 60 literals, end: 70
    // bytes), the terminator. 9 data bytes hold the clear code and 7 pixels.
    Bytes stream = literalStream(pixels, 8);
    struct Cut {
        const char* name;
        Bytes file;
        size_t pixelsKept;
    };
    const Cut cuts[] = {
        {"after the descriptor", head, 0},
        {"after the code size", head + Bytes{8}, 0},
        {"after 9 data bytes", head + Bytes(stream.begin(), stream.begin() + 2 + 9), 7},
        {"before the terminator", head + Bytes(stream.begin(), stream.end() - 1), 60},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.name);
        ImageWindow* window = freshWindow();
        ASSERT_EQ(loadGifBytes(c.file, window), CODEC_OK);
        Bytes expected(60, 0);
        std::copy(pixels.begin(), pixels.begin() + static_cast<long>(c.pixelsKept), expected.begin());
        EXPECT_TRUE(samplesOf(window) == expected);
    }
    // Interlaced: the rows that came are in place, the others zero.
    Bytes interlaced = gifHeader("GIF87a", 6, 10, GREY4) + imageDescriptor(6, 10, 1, {}) +
                       Bytes(stream.begin(), stream.begin() + 2 + 9);
    ImageWindow* window = freshWindow();
    ASSERT_EQ(loadGifBytes(interlaced, window), CODEC_OK);
    Bytes expected(60, 0);
    std::copy(pixels.begin(), pixels.begin() + 6, expected.begin());   // file row 0 -> row 0
    expected[8 * 6] = pixels[6];                                       // file row 1 -> row 8, one pixel
    EXPECT_TRUE(samplesOf(window) == expected);
}

TEST_F(GifTest, MalformedFilesFailOnceAndLeaveNoBlock) {
    Bytes head = gifHeader("GIF89a", 4, 4, GREY4);
    Bytes image = imageDescriptor(4, 4, 0, {});
    auto codes = [](int s, std::vector<Code> list) {
        return Bytes{static_cast<uint8_t>(s)} + subBlocks(packCodes(list));
    };
    auto chop = [](Bytes b, size_t n) {
        b.resize(b.size() - n);
        return b;
    };
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"signature only", Bytes{'G', 'I', 'F', '8', '9', 'a'}},
        {"table cut short", chop(head, 2)},
        {"trailer, no image", head + Bytes{';'}},
        {"unknown block", head + Bytes{'x'} + image + literalStream(Bytes(16, 1), 2)},
        {"extension without end", head + Bytes{'!', 0xFE, 5, 'a', 'b'}},
        {"descriptor cut short", head + chop(image, 4)},
        {"local table cut short", head + chop(imageDescriptor(4, 4, 0, GREY4), 1)},
        {"width 0", head + imageDescriptor(0, 4, 0, {}) + literalStream({}, 2)},
        {"height 0", head + imageDescriptor(4, 0, 0, {}) + literalStream({}, 2)},
        {"code size 0", head + image + codes(0, {{1, 1}, {2, 1}})},
        {"code size 1", head + image + codes(1, {{2, 2}, {1, 2}})},
        {"code size 12", head + image + codes(12, {{4096, 13}, {1, 13}})},
        {"first code is the next free one", head + image + codes(2, {{4, 3}, {6, 3}, {5, 3}})},
        {"code beyond the next free one", head + image + codes(2, {{4, 3}, {1, 3}, {7, 3}, {5, 3}})},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name);
        int32_t before = storeNext;
        ImageWindow* window = freshWindow();
        EXPECT_EQ(loadGifBytes(file, window), CODEC_COULD_NOT_READ);
        EXPECT_EQ(storeNext, before);
        EXPECT_EQ(window->pixelStart, 0);
        EXPECT_EQ(window->pixelEnd, 0);
    }
    ImageWindow* window = freshWindow();
    EXPECT_EQ(loadGif(path("no such file.gif"), window), CODEC_COULD_NOT_READ);
}

TEST_F(GifTest, AnImageTheStoreCannotHoldSaysSoAndLeavesNoBlock) {
    // The largest a GIF can name, and a small image in a smaller store.
    Bytes largest = gifHeader("GIF87a", 65535, 65535, GREY4) + imageDescriptor(65535, 65535, 0, {}) +
                    literalStream(Bytes(16, 1), 2) + Bytes{';'};
    Bytes small = gifHeader("GIF87a", 100, 100, GREY4) + imageDescriptor(100, 100, 0, {}) +
                  literalStream(Bytes(10000, 1), 2) + Bytes{';'};
    for (int i = 0; i < 2; i++) {
        if (i == 1) resizeStore(5000);
        ImageWindow* window = freshWindow();
        EXPECT_EQ(loadGifBytes(i == 0 ? largest : small, window), CODEC_NO_MEMORY);
        EXPECT_EQ(storeNext, STORE_BASE);
        EXPECT_EQ(window->pixelStart, 0);
    }
}
