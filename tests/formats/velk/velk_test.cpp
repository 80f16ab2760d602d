// VELK files: round trips, the exact coded bytes, and damaged input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <set>

#include "format_fixture.h"
#include "formats/velk.h"
#include "store/store.h"
#include "test_support.h"

namespace {

uint16_t word(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

struct VelkTest : FormatTest {
    // Reads path into a fresh window; the reader's status.
    CodecStatus load(const std::string& file, ImageWindow** window) {
        *window = freshWindow();
        return readVelkImage(file.c_str(), *window);
    }
    // Writes with writeVelkImage; the writer's status.
    CodecStatus saveVelk(const std::string& file, const ImageWindow* window, int compressed) {
        std::FILE* f = std::fopen(file.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        CodecStatus status = writeVelkImage(f, window, compressed);
        std::fclose(f);
        return status;
    }
    void expectRoundTrip(const ImageWindow* saved, const std::string& file) {
        ImageWindow* back = nullptr;
        ASSERT_EQ(load(file, &back), CODEC_OK);
        EXPECT_EQ(back->pixelsPerLine, saved->pixelsPerLine);
        EXPECT_EQ(back->lineCount, saved->lineCount);
        EXPECT_EQ(back->bandCount, saved->bandCount);
        EXPECT_EQ(back->bitsPerSample, saved->bitsPerSample);
        EXPECT_EQ(back->colourKind, COLOURS_OWN);
        EXPECT_EQ(0, std::memcmp(back->colours, saved->colours, 768));
        EXPECT_TRUE(samplesOf(back) == samplesOf(saved)) << file;
    }
};

Bytes constant(size_t n, uint8_t v) { return Bytes(n, v); }

// Two levels in stripes: runs far longer than 256 and differences that tie.
Bytes stripes(int32_t width, int32_t lines) {
    Bytes out;
    for (int32_t y = 0; y < lines; y++)
        for (int32_t x = 0; x < width; x++) out.push_back((x / 300 + y / 7) % 2 ? 40 : 41);
    return out;
}

// Flat stretches of random length and random value: runs pay, ranks do not.
Bytes segments(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out;
    while (out.size() < n) {
        size_t length = 5 + random() % 40;
        uint8_t value = static_cast<uint8_t>(random());
        for (size_t i = 0; i < length && out.size() < n; i++) out.push_back(value);
    }
    return out;
}

// Random values, each for one or two samples: runs pay, ranks do not, and
// the samples go as they are (U = 8).
Bytes heldValues(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out;
    while (out.size() < n) {
        uint8_t value = static_cast<uint8_t>(random());
        for (uint32_t k = random() % 4; k < 4 && out.size() < n; k += 2) out.push_back(value);
    }
    return out;
}

struct Image {
    const char* name;
    int32_t width, lines, bands;
    Bytes samples;
    int compression;   // what "VELK COMPRESSED" must come out as
};

std::vector<Image> roundTripImages() {
    return {
        {"one sample", 1, 1, 1, {77}, 1},
        {"photo", 64, 48, 1, photoLike(64, 48, 1, 1), 1},
        {"photo, three bands", 40, 30, 3, photoLike(40, 30, 3, 2), 1},
        {"two bands across scratchBuffer", 20000, 2, 2, photoLike(20000, 2, 2, 3), 1},
        {"noise", 57, 31, 2, noise(57 * 31 * 2, 4), 0},
        {"all equal", 300, 5, 1, constant(1500, 9), 1},
        {"stripes", 1201, 9, 1, stripes(1201, 9), 1},
        {"segments", 333, 20, 1, segments(6660, 5), 1},
    };
}

TEST_F(VelkTest, RawAndCodedRoundTripsKeepEveryBandAndTheTable) {
    for (const Image& image : roundTripImages()) {
        SCOPED_TRACE(image.name);
        ImageWindow* w = makeImage(image.width, image.lines, image.bands, image.samples);
        for (int compressed = 0; compressed <= 1; compressed++) {
            std::string file = path(std::string(image.name) + (compressed ? ".coded" : ".raw"));
            ASSERT_EQ(saveVelk(file, w, compressed), CODEC_OK);
            Bytes bytes = readFile(file);
            EXPECT_EQ(word(bytes, 6), compressed ? image.compression : 0);
            if (word(bytes, 6) == 0) {
                EXPECT_EQ(bytes.size(), 1024 + image.samples.size());
            }
            expectRoundTrip(w, file);
        }
        for (int s = 0; s < MAX_WINDOWS; s++) closeWindowSlot(s);
    }
}

// The writer against a plain second coder of the same rules
// (velk_reference.py), byte for byte: width choice, rank order, bit packing.
TEST_F(VelkTest, CodedBytesMatchAnIndependentCoder) {
    struct Case {
        const char* name;
        int32_t width, lines, bands;
        Bytes samples;
        int16_t bits;
    };
    std::vector<Case> cases = {
        {"photo", 96, 64, 1, photoLike(96, 64, 1, 11), 8},
        {"photo, bands", 40, 30, 3, photoLike(40, 30, 3, 12), 8},
        {"noise", 50, 50, 1, noise(2500, 13), 8},
        {"noise claimed 16 bits", 50, 50, 1, noise(2500, 14), 16},
        {"all equal", 1000, 1, 1, constant(1000, 3), 8},
        {"stripes", 1201, 9, 1, stripes(1201, 9), 8},
        {"segments", 500, 8, 1, segments(4000, 15), 8},
        {"two values", 61, 13, 1, Bytes(), 8},
        {"values held a few samples", 80, 40, 1, heldValues(3200, 17), 8},
    };
    std::mt19937 random(16);
    for (int i = 0; i < 61 * 13; i++) cases[cases.size() - 2].samples.push_back(random() % 2 ? 100 : 101);
    int u8 = 0, runs = 0, unary = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageWindow* w = makeImage(c.width, c.lines, c.bands, c.samples);
        w->bitsPerSample = c.bits;
        std::string raw = path("in.vlk"), expected = path("expected.vlk"), ours = path("ours.vlk");
        ASSERT_EQ(saveVelk(raw, w, 0), CODEC_OK);
        ASSERT_EQ(runCommand("/usr/bin/python3 " VELK_SOURCE_DIR "/tests/formats/velk/velk_reference.py " + raw +
                             " " + expected),
                  0);
        ASSERT_EQ(saveVelk(ours, w, 1), CODEC_OK);
        Bytes mine = readFile(ours), theirs = readFile(expected);
        ASSERT_EQ(mine.size(), theirs.size());
        EXPECT_TRUE(mine == theirs);
        if (word(mine, 6) == 1) {
            u8 += word(mine, 1024) == 8;
            runs += word(mine, 1026) != 0;
            unary += word(mine, 1024) == 1;
        }
        closeWindowSlot(0);
    }
    // The cases reach the value widths and run modes that code differently.
    EXPECT_GT(u8, 0);
    EXPECT_GT(runs, 0);
    EXPECT_GT(unary, 0);
}

// Runs of every length and differences of every spread, at widths that do
// not divide into the writer's blocks: the group-length counts and the
// width choice meet many close calls, which the bytes show.
Bytes randomImage(std::mt19937* random, int64_t count) {
    const double meanRuns[] = {1.0, 1.3, 2, 3.5, 6, 15, 60, 400};
    std::geometric_distribution<int> runs(1 / meanRuns[(*random)() % 8]);
    int spread = 1 + static_cast<int>((*random)() % 40);
    bool jumps = (*random)() % 4 == 0;
    Bytes out;
    int v = static_cast<int>((*random)() % 256);
    while (static_cast<int64_t>(out.size()) < count) {
        for (int n = runs(*random); n >= 0 && static_cast<int64_t>(out.size()) < count; n--) out.push_back(static_cast<uint8_t>(v));
        v = jumps ? static_cast<int>((*random)() % 256) : (v + static_cast<int>((*random)() % (2 * spread + 1)) - spread) & 255;
    }
    return out;
}

TEST_F(VelkTest, RandomImagesMatchTheSecondCoder) {
    std::mt19937 random(40);
    std::string arguments;
    std::vector<ImageWindow*> windows;
    constexpr int IMAGES = 150;
    for (int i = 0; i < IMAGES; i++) {
        int32_t width = 1 + static_cast<int32_t>(random() % 300), lines = 1 + static_cast<int32_t>(random() % 6);
        int32_t bands = 1 + static_cast<int32_t>(random() % 3);
        ImageWindow* w = makeImage(width, lines, bands, randomImage(&random, int64_t{width} * lines * bands));
        std::string raw = path("in" + std::to_string(i) + ".vlk"), coded = path("ours" + std::to_string(i) + ".vlk");
        ASSERT_EQ(saveVelk(raw, w, 0), CODEC_OK);
        ASSERT_EQ(saveVelk(coded, w, 1), CODEC_OK);
        arguments += " " + raw + " " + path("expected" + std::to_string(i) + ".vlk");
        closeWindowSlot(0);
    }
    ASSERT_EQ(runCommand("/usr/bin/python3 " VELK_SOURCE_DIR "/tests/formats/velk/velk_reference.py" + arguments), 0);
    std::set<std::pair<int, int>> widths;
    for (int i = 0; i < IMAGES; i++) {
        Bytes mine = readFile(path("ours" + std::to_string(i) + ".vlk"));
        EXPECT_TRUE(mine == readFile(path("expected" + std::to_string(i) + ".vlk"))) << i;
        if (word(mine, 6) == 1) widths.insert({word(mine, 1024), word(mine, 1026)});
    }
    EXPECT_GT(widths.size(), 10u);   // many (U, N) pairs, so the choice is exercised
}

// Tiny images worked out by hand. Ranks: the zero difference (index 255)
// comes first; counts that tie keep the order the merge leaves, where at an
// equal key the upper half goes first, so the unused differences start with
// 507, 508, 509, 510, 503 (the lowest leaves of the upper halves).
struct Fixture {
    const char* name;
    int32_t width, lines;
    Bytes samples;
    uint16_t valueWidth, runWidth;
    std::vector<uint16_t> rankHead;
    Bytes stream;
};

std::vector<Fixture> fixtures() {
    return {
        // 10 10 10 12 | 12 12 9 9: differences 0 0 -2 0 0 3 0. Counts: 5 at
        // 255, 1 at 253 and 258; 258 ranks before 253 (the upper half wins
        // the tie). (U 1, N 0) costs 5 + 2 + 3 = 10 bits; (2, 2) also costs
        // 10 and loses, as the comparison is strict. Unary ranks
        // 0 0 2 0 0 1 0 = bits 0 0 110 0 0 10 0, LSB first: 0x8C, 0x00.
        {"unary", 4, 2, {10, 10, 10, 12, 12, 12, 9, 9}, 1, 0, {255, 258, 253, 507, 508, 509}, {0x8C, 0x00}},
        // 300 equal samples: one trailing run of 299. Run width 9 codes it in
        // one code (cost 9 bits, cheapest; 10 and up cost their width).
        // 299 = 0x12B in 9 bits: 0x2B, then bit 8 in the next byte.
        {"all equal, long run", 300, 1, Bytes(300, 7), 1, 9, {255, 507, 508, 509, 510, 503}, {0x2B, 0x01}},
        // 256 equal samples: a run of 255 (under 256, counted by length).
        // Width 8 costs 8 bits by the estimate; 255 is exactly m, so it is
        // one all-ones code and a zero code.
        {"count of exactly m", 16, 16, Bytes(256, 200), 1, 8, {255, 507, 508, 509, 510, 503}, {0xFF, 0x00}},
    };
}

TEST_F(VelkTest, CodedFilesHaveTheHandWorkedBytes) {
    for (const Fixture& f : fixtures()) {
        SCOPED_TRACE(f.name);
        ImageWindow* w = makeImage(f.width, f.lines, 1, f.samples);
        std::string file = path("fixture.vlk");
        ASSERT_EQ(saveVelk(file, w, 1), CODEC_OK);
        Bytes b = readFile(file);
        const Bytes header = {
            'V', 'E', 'L', 'K',                                            // signature
            100, 0,                                                        // version
            1, 0,                                                          // coded
            8, 0,                                                          // bits per sample
            static_cast<uint8_t>(f.width), static_cast<uint8_t>(f.width >> 8),   // pixels per line
            static_cast<uint8_t>(f.lines), 0,                              // lines
            1, 0,                                                          // bands
        };
        ASSERT_EQ(b.size(), 2051 + f.stream.size());
        EXPECT_TRUE(Bytes(b.begin(), b.begin() + 16) == header);
        EXPECT_TRUE(std::all_of(b.begin() + 16, b.begin() + 256, [](uint8_t v) { return v == 0; }));
        EXPECT_EQ(0, std::memcmp(b.data() + 256, w->colours, 768));
        EXPECT_EQ(word(b, 1024), f.valueWidth);
        EXPECT_EQ(word(b, 1026), f.runWidth);
        for (size_t r = 0; r < f.rankHead.size(); r++) EXPECT_EQ(word(b, 1028 + 2 * r), f.rankHead[r]) << r;
        EXPECT_EQ(b[2050], f.samples[0]);
        EXPECT_TRUE(Bytes(b.begin() + 2051, b.end()) == f.stream);
        expectRoundTrip(w, file);
        closeWindowSlot(0);
        closeWindowSlot(1);
    }
}

// Mostly a ramp, so the commonest difference is not zero, with a few flat
// steps and wide jumps: the width choice takes runs that cost far more than
// it reckons.
Bytes rampWithJumps(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    Bytes out;
    int v = 0;
    while (out.size() < n) {
        uint32_t r = random() % 1000;
        if (r < 790) v++;
        else if (r >= 797) v += static_cast<int>(random() % 109) - 54;
        out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

// Where the first sample and the stream would be longer than the samples the
// file is raw; every other image is coded exactly as the second coder codes
// it when told to code whatever the length.
TEST_F(VelkTest, CodingThatDoesNotPayIsWrittenRawAndNothingElseChanges) {
    std::vector<Image> images = roundTripImages();
    const size_t ramp = images.size();
    images.push_back({"ramp with jumps", 64, 64, 1, rampWithJumps(4096, 7), 0});
    std::mt19937 random(41);
    for (int i = 0; i < 60; i++) {
        int32_t width = 1 + static_cast<int32_t>(random() % 200), lines = 1 + static_cast<int32_t>(random() % 8);
        images.push_back({"random", width, lines, 1, randomImage(&random, int64_t{width} * lines), -1});
    }
    std::string arguments;
    for (size_t i = 0; i < images.size(); i++) {
        const Image& m = images[i];
        ImageWindow* w = makeImage(m.width, m.lines, m.bands, m.samples);
        ASSERT_EQ(saveVelk(path("raw" + std::to_string(i) + ".vlk"), w, 0), CODEC_OK);
        ASSERT_EQ(saveVelk(path("ours" + std::to_string(i) + ".vlk"), w, 1), CODEC_OK);
        arguments += " " + path("raw" + std::to_string(i) + ".vlk") + " " + path("coded" + std::to_string(i) + ".vlk");
        closeWindowSlot(0);
    }
    ASSERT_EQ(runCommand("/usr/bin/python3 " VELK_SOURCE_DIR "/tests/formats/velk/velk_reference.py --always-coded" +
                         arguments),
              0);
    int rawInstead = 0;
    for (size_t i = 0; i < images.size(); i++) {
        SCOPED_TRACE(std::string(images[i].name) + " " + std::to_string(i));
        Bytes ours = readFile(path("ours" + std::to_string(i) + ".vlk"));
        Bytes coded = readFile(path("coded" + std::to_string(i) + ".vlk"));
        const size_t samples = images[i].samples.size();
        // The first sample and the stream: what follows the widths and the rank table.
        const bool longer = word(coded, 6) == 1 && coded.size() - 1024 - 4 - 2 * 511 > samples;
        if (!longer) {
            EXPECT_TRUE(ours == coded);
            continue;
        }
        rawInstead++;
        EXPECT_TRUE(ours == readFile(path("raw" + std::to_string(i) + ".vlk")));
    }
    // The ramp would take 4111 bytes of coded data for 4096 samples.
    EXPECT_EQ(readFile(path("coded" + std::to_string(ramp) + ".vlk")).size(), 1024u + 4 + 2 * 511 + 4111);
    EXPECT_EQ(readFile(path("ours" + std::to_string(ramp) + ".vlk")).size(), 1024u + 4096);
    EXPECT_GE(rawInstead, 1);
}

// At 4096 x 4096 the 32-bit cost of unary ranks wraps negative; the sums are
// 64-bit, so noise stays raw.
TEST_F(VelkTest, LargeNoisyImageFallsBackToRaw) {
    ImageWindow* w = makeImage(4096, 4096, 1, noise(4096 * 4096, 21));
    std::string file = path("noise.vlk");
    ASSERT_EQ(saveVelk(file, w, 1), CODEC_OK);
    Bytes b = readFile(file);
    EXPECT_EQ(word(b, 6), 0);
    EXPECT_EQ(b.size(), 1024u + 4096 * 4096);
}

TEST_F(VelkTest, ReservedBytesSignatureAndVersionAreIgnored) {
    ImageWindow* w = makeImage(5, 3, 1, photoLike(5, 3, 1, 22));
    for (int compressed = 0; compressed <= 1; compressed++) {
        std::string file = path("reserved.vlk");
        ASSERT_EQ(saveVelk(file, w, compressed), CODEC_OK);
        Bytes b = readFile(file);
        std::memcpy(b.data(), "ABCD\x07\x00", 6);
        std::fill(b.begin() + 16, b.begin() + 256, 0xAA);
        writeFile(file, b);
        expectRoundTrip(w, file);
        closeWindowSlot(1);
    }
}

TEST_F(VelkTest, SizesAbove32767AreRefusedBeforeAnythingIsWritten) {
    const int32_t sizes[][3] = {{32768, 1, 1}, {1, 32768, 1}, {1, 1, 32768}};
    for (const auto& s : sizes) {
        ImageWindow w{};
        w.bitsPerSample = 8;
        w.pixelsPerLine = s[0];
        w.lineCount = s[1];
        w.bandCount = s[2];
        for (int compressed = 0; compressed <= 1; compressed++) {
            std::string file = path("big.vlk");
            EXPECT_EQ(saveVelk(file, &w, compressed), CODEC_TOO_LARGE);
            EXPECT_EQ(readFile(file).size(), 0u);
        }
    }
}

TEST_F(VelkTest, WriteErrorsAreFailures) {
    ImageWindow* flat = makeImage(300, 200, 1, constant(60000, 1));
    ImageWindow* photo = makeImage(300, 200, 1, photoLike(300, 200, 1, 23));
    for (const ImageWindow* w : {flat, photo}) {
        for (int compressed = 0; compressed <= 1; compressed++) {
            std::FILE* f = std::fopen("/dev/full", "wb");
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(writeVelkImage(f, w, compressed), CODEC_COULD_NOT_WRITE);
            std::fclose(f);
        }
    }
}

// Every way a file can fail: its status, no block, the store as it was.
TEST_F(VelkTest, MalformedFilesFailCleanly) {
    ImageWindow* w = makeImage(16, 8, 1, photoLike(16, 8, 1, 24));
    std::string raw = path("good.raw.vlk"), coded = path("good.coded.vlk");
    ASSERT_EQ(saveVelk(raw, w, 0), CODEC_OK);
    ASSERT_EQ(saveVelk(coded, w, 1), CODEC_OK);
    const Bytes rawBytes = readFile(raw), codedBytes = readFile(coded);
    ASSERT_EQ(word(codedBytes, 6), 1);
    struct Damage {
        const char* name;
        const Bytes* base;
        size_t at;
        std::vector<uint8_t> put;   // bytes written at `at`
        size_t keep;                // then the file cut to this length (0: whole)
    };
    const std::vector<Damage> damages = {
        {"compression 2", &rawBytes, 6, {2, 0}, 0},
        {"compression 0xFFFF", &codedBytes, 6, {0xFF, 0xFF}, 0},
        {"value width 0", &codedBytes, 1024, {0, 0}, 0},
        {"value width 9", &codedBytes, 1024, {9, 0}, 0},
        {"run width 17", &codedBytes, 1026, {17, 0}, 0},
        {"run width 0xFFFF", &codedBytes, 1026, {0xFF, 0xFF}, 0},
        {"width 0", &rawBytes, 10, {0, 0}, 0},
        {"lines negative", &rawBytes, 12, {0xFF, 0xFF}, 0},
        {"bands 0", &codedBytes, 14, {0, 0}, 0},
        {"bands -32768", &rawBytes, 14, {0x00, 0x80}, 0},
        {"empty", &rawBytes, 0, {}, 1},
        {"header cut", &rawBytes, 0, {}, 200},
        {"colour table cut", &rawBytes, 0, {}, 700},
        {"coding parameters cut", &codedBytes, 0, {}, 1500},
        {"first sample missing", &codedBytes, 0, {}, 2050},
    };
    int32_t before = storeNext;
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        Bytes b = *d.base;
        std::copy(d.put.begin(), d.put.end(), b.begin() + static_cast<long>(d.at));
        if (d.keep != 0) b.resize(d.keep == 1 ? 0 : d.keep);
        writeFile(path("bad.vlk"), b);
        ImageWindow* back = nullptr;
        EXPECT_EQ(load(path("bad.vlk"), &back), CODEC_COULD_NOT_READ);
        EXPECT_EQ(back->pixelStart, 0);
        EXPECT_EQ(storeNext, before);
        closeWindowSlot(1);
    }
    ImageWindow* back = nullptr;
    EXPECT_EQ(load(path("missing.vlk"), &back), CODEC_COULD_NOT_READ);
}

TEST_F(VelkTest, ABlockTheStoreCannotHoldIsRefused) {
    ImageWindow* w = makeImage(200, 100, 1, photoLike(200, 100, 1, 25));
    std::string raw = path("raw.vlk"), coded = path("coded.vlk");
    ASSERT_EQ(saveVelk(raw, w, 0), CODEC_OK);
    ASSERT_EQ(saveVelk(coded, w, 1), CODEC_OK);
    // The largest sizes the header holds, 32767 cubed, in a file of 1 KB.
    std::string largest = path("largest.vlk");
    Bytes b = readFile(raw);
    b.resize(1024);
    for (size_t at : {10, 12, 14}) b[at] = 0xFF, b[at + 1] = 0x7F;
    writeFile(largest, b);
    resizeStore(10000);
    for (const std::string& file : {raw, coded, largest}) {
        ImageWindow* back = nullptr;
        EXPECT_EQ(load(file, &back), CODEC_NO_MEMORY);
        EXPECT_EQ(back->pixelStart, 0);
        EXPECT_EQ(storeNext, STORE_BASE);
        closeWindowSlot(0);
    }
}

// Data that ends early: the samples read so far, zeros after them, and the
// file counts as read.
TEST_F(VelkTest, TruncatedPixelDataGivesWhatWasThereThenZeros) {
    struct Case {
        const char* name;
        Bytes samples;
    };
    const std::vector<Case> cases = {
        {"ranks", photoLike(100, 60, 1, 26)},
        {"runs", stripes(100, 60)},
        {"runs and values", segments(6000, 27)},
    };
    for (const Case& c : cases) {
        ImageWindow* w = makeImage(100, 60, 1, c.samples);
        for (int compressed = 0; compressed <= 1; compressed++) {
            SCOPED_TRACE(std::string(c.name) + (compressed ? " coded" : " raw"));
            std::string file = path("cut.vlk");
            ASSERT_EQ(saveVelk(file, w, compressed), CODEC_OK);
            Bytes b = readFile(file);
            size_t data = compressed ? 2051 : 1024;
            b.resize(data + (b.size() - data) / 2);
            writeFile(file, b);
            ImageWindow* back = nullptr;
            ASSERT_EQ(load(file, &back), CODEC_OK);
            Bytes got = samplesOf(back);
            ASSERT_EQ(got.size(), c.samples.size());
            size_t same = 0;
            while (same < got.size() && got[same] == c.samples[same]) same++;
            if (!compressed) {
                EXPECT_EQ(same, b.size() - 1024);
            }
            EXPECT_GT(same, got.size() / 8);
            EXPECT_LT(same, got.size());
            EXPECT_TRUE(std::all_of(got.begin() + static_cast<long>(same), got.end(), [](uint8_t v) { return v == 0; }));
            closeWindowSlot(1);
        }
        closeWindowSlot(0);
    }
}

// Streams no writer makes: ranks past the table, counts past the image. The
// reader stops there, keeps the block in bounds, and ends.
TEST_F(VelkTest, NonsenseStreamsStayInBounds) {
    ImageWindow* w = makeImage(2000, 1000, 1, photoLike(2000, 1000, 1, 28));
    std::string file = path("nonsense.vlk");
    ASSERT_EQ(saveVelk(file, w, 1), CODEC_OK);
    Bytes base = readFile(file);
    base.resize(2051);
    struct Case {
        uint16_t u, n;
        size_t ones;   // bytes of 0xFF as the stream
    };
    const Case cases[] = {{1, 0, 100}, {7, 0, 5000}, {3, 2, 5000}, {1, 1, 1 << 20}, {8, 16, 1 << 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u << "," << c.n);
        Bytes b = base;
        b[1024] = static_cast<uint8_t>(c.u);
        b[1026] = static_cast<uint8_t>(c.n);
        b.insert(b.end(), c.ones, 0xFF);
        writeFile(file, b);
        ImageWindow* back = nullptr;
        ASSERT_EQ(load(file, &back), CODEC_OK);
        Bytes got = samplesOf(back);
        ASSERT_EQ(got.size(), 2000000u);
        EXPECT_EQ(got[0], base[2050]);
        closeWindowSlot(1);
    }
}

// Mutations of valid files under the sanitizers: every read ends, either
// failing with no block or giving exactly the header's size.
TEST_F(VelkTest, FuzzedFilesNeverEscapeTheBlock) {
    resizeStore(int64_t{1} << 24);
    std::vector<Bytes> seeds;
    const Bytes images[] = {photoLike(40, 25, 2, 30), segments(2000, 31), stripes(40, 50), noise(2000, 32)};
    for (const Bytes& image : images) {
        ImageWindow* w = makeImage(40, 25, 2, image);
        for (int compressed = 0; compressed <= 1; compressed++) {
            ASSERT_EQ(saveVelk(path("seed.vlk"), w, compressed), CODEC_OK);
            seeds.push_back(readFile(path("seed.vlk")));
        }
        closeWindowSlot(0);
    }
    std::mt19937 random(33);
    std::string file = path("fuzz.vlk");
    for (int round = 0; round < 4000; round++) {
        Bytes b = seeds[random() % seeds.size()];
        int edits = 1 + static_cast<int>(random() % 6);
        for (int e = 0; e < edits; e++) {
            // Aim most edits at the header and coding parameters, where a byte
            // changes the meaning of everything after it.
            size_t at = random() % 4 == 0 ? random() % b.size() : random() % std::min<size_t>(b.size(), 2060);
            switch (random() % 4) {
                case 0: b[at] = static_cast<uint8_t>(random()); break;
                case 1: b[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
                case 2: b.resize(at); break;
                default: b.insert(b.begin() + static_cast<long>(at), static_cast<uint8_t>(random())); break;
            }
            if (b.empty()) break;
        }
        writeFile(file, b);
        ImageWindow* back = nullptr;
        CodecStatus status = load(file, &back);
        if (status == CODEC_OK) {
            int64_t size = int64_t{back->pixelsPerLine} * back->lineCount * back->bandCount;
            ASSERT_EQ(back->pixelEnd - back->pixelStart, size);
        } else {
            ASSERT_TRUE(status == CODEC_COULD_NOT_READ || status == CODEC_NO_MEMORY) << round << ": " << status;
            ASSERT_EQ(back->pixelStart, 0);
        }
        closeWindowSlot(0);
        ASSERT_EQ(storeNext, STORE_BASE);
    }
}

}  // namespace
