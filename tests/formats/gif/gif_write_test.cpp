// The GIF87a writer: layout, code streams a strict decoder accepts, the code
// size, the table-full sequence, refused sizes and write errors; and reading
// back what it wrote.
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>

#include "formats/colour_table.h"
#include "formats/gif.h"
#include "gif_fixture.h"
#include "store/store.h"

namespace {

// A table of its own that is dark at 255 and bright at 0, so reading back
// has to move samples as well as entries.
Bytes reversedSepia() {
    Bytes t(768);
    for (int i = 0; i < 256; i++) {
        int v = 255 - i;
        t[3 * i] = static_cast<uint8_t>(v * 9 / 10 + 20);
        t[3 * i + 1] = static_cast<uint8_t>(v * 8 / 10 + 10);
        t[3 * i + 2] = static_cast<uint8_t>(v * 6 / 10);
    }
    return t;
}

// 1 + count pixels whose neighbouring pairs never repeat, so every pixel but
// the first ends a string and gives out one code.
Bytes distinctPairs(int count) {
    std::set<int> used;
    Bytes out{0};
    for (int i = 0; i < count; i++) {
        int previous = out.back(), b = (previous + 1) % 256;
        while (used.count(previous * 256 + b)) b = (b + 1) % 256;
        used.insert(previous * 256 + b);
        out.push_back(static_cast<uint8_t>(b));
    }
    return out;
}

struct RoundTrip {
    const char* name;
    int32_t width, lines, bands;
    int16_t bitsPerSample;
    std::function<Bytes(int64_t)> samples;   // for all bands
    int codeSize;                            // expected in the file
};

}  // namespace

TEST_F(GifTest, WrittenFilesDecodeStrictlyAndReadBackAsBandZeroWithTheNormalisedTable) {
    const RoundTrip cases[] = {
        {"photo", 301, 207, 1, 8, [](int64_t) { return gifPhotoLike(301, 207, 1); }, 8},
        {"three bands keep band 0", 64, 40, 3, 8, [](int64_t n) { return noise(n, 2); }, 8},
        {"solid 640 x 480", 640, 480, 1, 8, [](int64_t n) { return Bytes(n, 77); }, 8},
        {"noise fills the table often", 1000, 37, 1, 8, [](int64_t n) { return noise(n, 3); }, 8},
        {"1 bit", 97, 13, 1, 1, [](int64_t n) { return noise(n, 4, 2); }, 2},
        {"4 bits", 50, 20, 1, 4, [](int64_t n) { return noise(n, 5, 16); }, 4},
        {"4 bits claimed, 8 used", 50, 20, 1, 4,
         [](int64_t n) {
             Bytes b = noise(n, 6, 16);
             b[999] = 200;
             return b;
         },
         8},
        {"16 bits claimed", 40, 10, 1, 16, [](int64_t n) { return noise(n, 7); }, 8},
        {"0 bits claimed", 40, 10, 1, 0, [](int64_t n) { return noise(n, 8, 4); }, 2},
        {"wider than any working buffer", 20000, 2, 1, 8, [](int64_t n) { return noise(n, 9, 3); }, 8},
        {"one pixel", 1, 1, 1, 8, [](int64_t) { return Bytes{5}; }, 8},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        int64_t band = int64_t{c.width} * c.lines;
        Bytes samples = c.samples(band * c.bands);
        ImageWindow* source = makeImage(c.width, c.lines, c.bands, samples, reversedSepia());
        source->bitsPerSample = c.bitsPerSample;
        std::string file = path(std::string(c.name) + ".gif");
        ASSERT_EQ(saveGif(file, source), 0);

        Bytes bytes = readFile(file);
        ASSERT_GT(bytes.size(), 793u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");
        EXPECT_EQ(bytes[6] | bytes[7] << 8, c.width);
        EXPECT_EQ(bytes[8] | bytes[9] << 8, c.lines);
        EXPECT_EQ(bytes[10], 0xF7);
        EXPECT_EQ(0, std::memcmp(&bytes[13], source->colours, 768));
        EXPECT_EQ(bytes[781], ',');
        EXPECT_EQ(bytes[790], 0x07);
        EXPECT_EQ(bytes[791], c.codeSize);
        StrictDecode strict = strictDecode(bytes);
        ASSERT_EQ(strict.error, "");
        EXPECT_TRUE(strict.pixels == Bytes(samples.begin(), samples.begin() + band));
        for (size_t b = 0; b + 1 < strict.blockLengths.size(); b++) ASSERT_EQ(strict.blockLengths[b], 255u);

        ImageWindow* expected = makeImage(c.width, c.lines, 1, Bytes(samples.begin(), samples.begin() + band),
                                          reversedSepia());
        normaliseColourTable(expected);
        ImageWindow* read = freshWindow();
        ASSERT_EQ(loadGif(file, read), 0);
        EXPECT_EQ(read->pixelsPerLine, c.width);
        EXPECT_EQ(read->lineCount, c.lines);
        EXPECT_EQ(read->bandCount, 1);
        EXPECT_EQ(read->bitsPerSample, 8);
        EXPECT_EQ(read->colourKind, COLOURS_OWN);
        EXPECT_TRUE(samplesOf(read) == samplesOf(expected));
        EXPECT_EQ(0, std::memcmp(read->colours, expected->colours, 768));
        for (int s = 0; s < MAX_WINDOWS; s++) closeWindowSlot(s);
    }
}

// Every length from 1 to 400 pixels at three code sizes crosses each width
// change, including an end code that falls just where the decoder widens.
TEST_F(GifTest, EveryShortStreamIsExactlyWhatADecoderReads) {
    for (int bits : {2, 3, 8}) {
        for (int n = 1; n <= 400; n++) {
            Bytes samples = noise(n, static_cast<uint32_t>(n * 31 + bits), 1 << bits);
            ImageWindow* source = makeImage(n, 1, 1, samples, greyRamp());
            source->bitsPerSample = static_cast<int16_t>(bits);
            std::string file = path("short.gif");
            ASSERT_EQ(saveGif(file, source), 0);
            StrictDecode strict = strictDecode(readFile(file));
            ASSERT_EQ(strict.error, "") << bits << " bits, " << n << " pixels";
            ASSERT_TRUE(strict.pixels == samples) << bits << " bits, " << n << " pixels";
            closeWindowSlot(0);
        }
    }
}

// Runs are matched in steps rather than pixel by pixel; the codes must still
// be those of the plain greedy match, whatever mix of runs and detail.
TEST_F(GifTest, CodesAreThoseOfThePlainGreedyMatch) {
    auto image = [](int32_t width, int32_t lines, std::function<uint8_t(int32_t, int32_t)> pixel) {
        Bytes samples(size_t(width) * lines);
        for (int32_t y = 0; y < lines; y++)
            for (int32_t x = 0; x < width; x++) samples[size_t(y) * width + x] = pixel(x, y);
        return samples;
    };
    Bytes detail = noise(1500 * 40, 99);
    struct Case {
        const char* name;
        int32_t width, lines;
        Bytes samples;
    };
    const Case cases[] = {
        {"tiles", 600, 90, image(600, 90, [](int32_t x, int32_t y) { return uint8_t((x / 97) * 31 + (y / 13) * 7); })},
        {"one value, runs across lines", 333, 200, Bytes(333 * 200, 5)},
        {"runs of every length", 4000, 12,
         image(4000, 12, [](int32_t x, int32_t y) { return uint8_t((x * x / 50 + y) % 3 == 0 ? 9 : (x + y) % 250); })},
        {"runs between noise", 1500, 40,
         image(1500, 40, [&](int32_t x, int32_t y) { return (x / 40) % 2 ? uint8_t{200} : detail[y * 1500 + x]; })},
        // Lines of detail take the pixel path first; the run path's tables
        // are first needed halfway down.
        {"runs only below detail", 1500, 40,
         image(1500, 40, [&](int32_t x, int32_t y) { return y < 20 ? detail[y * 1500 + x] : uint8_t(x / 60 * 9); })},
        {"two values", 700, 70, noise(700 * 70, 5, 2)},
        // Runs of 120 of each value in turn fill the table within runs.
        {"runs fill the table", 3000, 40,
         image(3000, 40, [](int32_t x, int32_t y) { return uint8_t((y * 3000 + x) / 120 % 256); })},
        {"photo", 512, 64, gifPhotoLike(512, 64, 3)},
        // Steps just inside and just outside 16 of the byte before, where the
        // dictionary's short rows end.
        {"steps at the edge of the near bytes", 900, 50, image(900, 50, [](int32_t x, int32_t y) {
             constexpr int STEPS[6] = {-17, -16, -15, 14, 15, 16};
             int v = 0;
             for (int32_t i = 0; i <= x; i++) v += STEPS[(i * 7 + y * 3 + i / 5) % 6];
             return uint8_t(v);
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageWindow* source = makeImage(c.width, c.lines, 1, c.samples, greyRamp());
        ASSERT_EQ(saveGif(path("greedy.gif"), source), 0);
        StrictDecode strict = strictDecode(readFile(path("greedy.gif")));
        ASSERT_EQ(strict.error, "");
        EXPECT_TRUE(strict.pixels == c.samples);
        EXPECT_TRUE(strict.codes == referenceCodes(c.samples, 8));
        closeWindowSlot(0);
    }
}

TEST_F(GifTest, ATableFilledByTheLastPixelEndsWithoutAnEmptyString) {
    // 3839 pixels give out codes 258..4095: the last pixel fills the table.
    // One more pixel starts a string after the clear code.
    for (int extra : {0, 1, 2}) {
        SCOPED_TRACE(extra);
        Bytes samples = distinctPairs(3838 + extra);
        int32_t n = static_cast<int32_t>(samples.size());
        ImageWindow* source = makeImage(n, 1, 1, samples, greyRamp());
        std::string file = path("full" + std::to_string(extra) + ".gif");
        ASSERT_EQ(saveGif(file, source), 0);
        StrictDecode strict = strictDecode(readFile(file));
        ASSERT_EQ(strict.error, "");
        EXPECT_TRUE(strict.pixels == samples);
        std::vector<uint32_t> tail(strict.codes.end() - 4 - extra, strict.codes.end());
        std::vector<uint32_t> expected = {samples[3837], samples[3838], 256};
        if (extra == 1) expected.push_back(samples[3839]);
        if (extra == 2) expected.push_back(samples[3839]), expected.push_back(samples[3840]);
        expected.push_back(257);
        EXPECT_EQ(tail, expected);
        Bytes colours = coloursOf(source);
        EXPECT_TRUE(magickColours(file) == colours);
        EXPECT_TRUE(pillowColours(file) == colours);
        EXPECT_TRUE(giflibColours(file) == colours);
        closeWindowSlot(0);
    }
}

TEST_F(GifTest, SizesAboveTheFormatsLimitAreRefusedBeforeWriting) {
    struct Size {
        int32_t width, lines;
        CodecStatus result;
    };
    for (Size s : {Size{65536, 1, CODEC_TOO_LARGE}, Size{1, 65536, CODEC_TOO_LARGE}, Size{65535, 2, CODEC_OK}}) {
        ImageWindow* source = makeImage(s.width, s.lines, 1, Bytes(size_t(s.width) * s.lines, 3), greyRamp());
        std::string file = path("big.gif");
        EXPECT_EQ(saveGif(file, source), s.result);
        if (s.result != CODEC_OK) EXPECT_TRUE(readFile(file).empty());
        else EXPECT_EQ(strictDecode(readFile(file)).error, "");
        closeWindowSlot(0);
    }
}

TEST_F(GifTest, AFailedWriteIsReportedAsFailure) {
    // Small enough to sit in the stream's buffer until the end, and large
    // enough to fail on the way.
    for (int32_t width : {8, 2000}) {
        ImageWindow* source = makeImage(width, 500, 1, noise(int64_t{width} * 500, 11), greyRamp());
        std::FILE* full = std::fopen("/dev/full", "wb");
        ASSERT_NE(full, nullptr);
        EXPECT_EQ(writeGifImage(full, source), CODEC_COULD_NOT_WRITE) << width;
        std::fclose(full);
        closeWindowSlot(0);
    }
}
