// The reader on hand-made files: the package's first layout, the corners of
// the format, and malformed files that must fail with their status and no
// block left behind.
#include <algorithm>
#include <cstring>
#include <string>

#include "store/store.h"
#include "test_support.h"
#include "tiff_fixture.h"

namespace {

constexpr CodecStatus BAD = CODEC_COULD_NOT_READ;
constexpr CodecStatus UNSUPPORTED = CODEC_UNSUPPORTED_TIFF;
constexpr CodecStatus NO_MEMORY = CODEC_NO_MEMORY;

// The package's first layout for 3 x 2 pixels, 2 bands: the header and
// directory, the colours as three 256-byte planes at 98, the pixels at 866.
const uint8_t OLD_LAYOUT_HEAD[98] = {
    'I', 'I', 42, 0,            // Intel order, 42
    8, 0, 0, 0,                 // the IFD at 8
    7, 0,                       // 7 entries
    0x00, 0x01, 3, 0, 1, 0, 0, 0, 3, 0, 0, 0,        // 256 ImageWidth SHORT 1: 3
    0x01, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,        // 257 ImageLength SHORT 1: 2
    0x02, 0x01, 3, 0, 1, 0, 0, 0, 8, 0, 0, 0,        // 258 BitsPerSample SHORT 1: 8
    0x11, 0x01, 1, 0, 12, 0, 0, 0, 0x62, 0x03, 0, 0, // 273 StripOffsets BYTE, count = 12 data bytes: 866
    0x15, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,        // 277 SamplesPerPixel SHORT 1: 2
    0x1c, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,        // 284 PlanarConfiguration SHORT 1: 2
    0x2d, 0x01, 3, 0, 0, 3, 0, 0, 98, 0, 0, 0,       // 301 ColorResponseCurves SHORT 768: at 98
    0, 0, 0, 0,                 // no next IFD
};
const uint8_t OLD_LAYOUT_PIXELS[12] = {1, 2, 3, 4, 5, 6, 250, 251, 252, 253, 254, 255};

// Entry i is (i, 255 - i, i / 2): 0 is the darkest and 255 the brightest,
// so normalising only makes those two black and white.
uint8_t oldColour(int i, int c) { return static_cast<uint8_t>(c == 0 ? i : c == 1 ? 255 - i : i / 2); }

Bytes oldLayoutFile() {
    Bytes f(OLD_LAYOUT_HEAD, OLD_LAYOUT_HEAD + sizeof OLD_LAYOUT_HEAD);
    for (int c = 0; c < 3; c++)
        for (int i = 0; i < 256; i++) f.push_back(oldColour(i, c));
    f.insert(f.end(), OLD_LAYOUT_PIXELS, OLD_LAYOUT_PIXELS + sizeof OLD_LAYOUT_PIXELS);
    return f;
}

// The first layout with the sizes given as LONG entries: width, length and
// SamplesPerPixel are entries 0, 1 and 4.
Bytes oldLayoutSized(uint32_t width, uint32_t length, uint32_t samples) {
    Bytes f = oldLayoutFile();
    const std::pair<size_t, uint32_t> sizes[] = {{0, width}, {1, length}, {4, samples}};
    for (auto [entry, value] : sizes) {
        size_t at = 10 + 12 * entry;
        f[at + 2] = 4;   // LONG
        f[at + 3] = 0;
        for (int i = 0; i < 4; i++) f[at + 8 + i] = static_cast<uint8_t>(value >> 8 * i);
    }
    return f;
}

// A valid 4 x 3 grey file, one strip at FIXTURE_DATA_AT.
std::vector<FixtureEntry> greyEntries() {
    return {{256, 3, {4}}, {257, 3, {3}}, {258, 3, {8}}, {259, 3, {1}}, {262, 3, {1}},
            {273, 4, {FIXTURE_DATA_AT}}, {277, 3, {1}}, {278, 3, {3}}, {279, 4, {12}}};
}
const Bytes GREY_PIXELS = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};

std::vector<FixtureEntry> with(std::vector<FixtureEntry> entries, FixtureEntry e) {
    for (FixtureEntry& old : entries)
        if (old.tag == e.tag) {
            old = e;
            return entries;
        }
    entries.push_back(e);
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.tag < b.tag; });
    return entries;
}

std::vector<FixtureEntry> without(std::vector<FixtureEntry> entries, uint16_t tag) {
    std::erase_if(entries, [tag](const FixtureEntry& e) { return e.tag == tag; });
    return entries;
}

Bytes grey(std::vector<FixtureEntry> entries, Bytes data = GREY_PIXELS) { return buildTiff(false, entries, data); }

void patch32(Bytes* f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) (*f)[at + i] = static_cast<uint8_t>(v >> 8 * i);
}

// 100000 planes of 4 x 3 whose BitsPerSample claims a value for each: the
// directory's three values stand at the offset, the file ends long before
// 200000 bytes of them.
Bytes manyBitsClaimed() {
    Bytes f = grey(with(with(with(greyEntries(), {277, 4, {100000}}), {284, 3, {2}}), {258, 3, {8, 8, 8}}),
                   Bytes(12, 0));
    patch32(&f, 10 + 12 * 2 + 4, 100000);   // entry 2 is BitsPerSample: its count
    return f;
}

// 60000 planes of 1 x 1 (a 60000-byte block the store can hold), all 8
// bits, whose StripOffsets claims a strip each at an offset the file holds
// but with values running far past its end.
Bytes manyStripsClaimed() {
    std::vector<FixtureEntry> entries =
        with(with(with(greyEntries(), {256, 3, {1}}), {257, 3, {1}}), {277, 3, {60000}});
    entries = with(with(entries, {284, 3, {2}}), {258, 3, {8}});
    Bytes f = grey(entries, Bytes(12, 0));
    patch32(&f, 10 + 12 * 5 + 4, 60000);   // entry 5 is StripOffsets: its count
    patch32(&f, 10 + 12 * 5 + 8, 200);     // its values at 200, inside the file
    return f;
}

Bytes withSecondImage(Bytes f) {
    // A 1 x 1 image behind the first: never the one read.
    size_t next = 10 + 12 * greyEntries().size();
    patch32(&f, next, static_cast<uint32_t>(f.size()));
    Bytes second = buildTiff(false, with(with(greyEntries(), {256, 3, {1}}), {257, 3, {1}}), {});
    f.insert(f.end(), second.begin() + 8, second.begin() + 10 + 12 * 9 + 4);
    return f;
}

}  // namespace

TEST_F(TiffTest, ThePackagesFirstLayoutReadsWithItsColours) {
    std::string path = makeTestDirectory("tiff") + "/old.tif";
    writeFile(path, oldLayoutFile());
    ReadResult r = readTiffFile(path);
    ASSERT_EQ(r.status, CODEC_OK);
    EXPECT_EQ(r.window.pixelsPerLine, 3);
    EXPECT_EQ(r.window.lineCount, 2);
    EXPECT_EQ(r.window.bandCount, 2);
    EXPECT_EQ(r.window.bitsPerSample, 8);
    EXPECT_EQ(r.window.colourKind, COLOURS_OWN);
    EXPECT_TRUE(imageBytes(r.window) == Bytes(OLD_LAYOUT_PIXELS, OLD_LAYOUT_PIXELS + 12));
    for (int i = 1; i < 255; i++)
        for (int c = 0; c < 3; c++) ASSERT_EQ(r.window.colours[3 * i + c], oldColour(i, c)) << i;
    const uint8_t ends[6] = {0, 0, 0, 255, 255, 255};
    EXPECT_EQ(std::memcmp(r.window.colours, ends, 3), 0);
    EXPECT_EQ(std::memcmp(r.window.colours + 765, ends + 3, 3), 0);
}

TEST_F(TiffTest, CornersOfTheFormatRead) {
    struct Case {
        const char* name;
        Bytes file;
        int32_t width;
        Bytes pixels;
    };
    Bytes bigEndian = buildTiff(true, with(greyEntries(), {279, 3, {12}}), GREY_PIXELS);
    Bytes wideShort =
        grey(with(with(with(greyEntries(), {256, 3, {40000}}), {257, 3, {1}}), {279, 4, {40000}}), Bytes(40000, 7));
    Bytes truncated = grey(greyEntries(), {10, 20, 30, 40, 50});
    Bytes zeros = {10, 20, 30, 40, 50, 0, 0, 0, 0, 0, 0, 0};
    Bytes inverted = GREY_PIXELS;
    for (uint8_t& v : inverted) v = static_cast<uint8_t>(255 - v);
    const Case cases[] = {
        {"big-endian SHORT sizes, SHORT byte count", bigEndian, 4, GREY_PIXELS},
        {"LONG width", grey(with(greyEntries(), {256, 4, {4}})), 4, GREY_PIXELS},
        {"SHORT width above 32767 is unsigned", wideShort, 40000, Bytes(40000, 7)},
        {"no RowsPerStrip", grey(without(greyEntries(), 278)), 4, GREY_PIXELS},
        {"RowsPerStrip 0", grey(with(greyEntries(), {278, 4, {0}})), 4, GREY_PIXELS},
        {"RowsPerStrip beyond the image", grey(with(greyEntries(), {278, 4, {1000}})), 4, GREY_PIXELS},
        {"no StripByteCounts", grey(without(greyEntries(), 279)), 4, GREY_PIXELS},
        {"strip ends early: zeros after", truncated, 4, zeros},
        {"empty strip", grey(with(greyEntries(), {279, 4, {0}})), 4, Bytes(12, 0)},
        {"white is zero", grey(with(greyEntries(), {262, 3, {0}})), 4, inverted},
        {"two images: the first", withSecondImage(grey(greyEntries())), 4, GREY_PIXELS},
        {"three strips of one row, BYTE counts",
         grey(with(with(with(greyEntries(), {278, 3, {1}}), {279, 1, {4, 4, 4}}),
                   {273, 4, {FIXTURE_DATA_AT + 8, FIXTURE_DATA_AT + 4, FIXTURE_DATA_AT}})),
         4, {90, 100, 110, 120, 50, 60, 70, 80, 10, 20, 30, 40}},
    };
    std::string dir = makeTestDirectory("tiff");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir + "/corner.tif", c.file);
        ReadResult r = readTiffFile(dir + "/corner.tif");
        ASSERT_EQ(r.status, CODEC_OK);
        EXPECT_EQ(r.window.pixelsPerLine, c.width);
        EXPECT_EQ(r.window.colourKind, COLOURS_GREY);
        EXPECT_TRUE(imageBytes(r.window) == c.pixels);
        releaseImage(&r.window);
    }
}

TEST_F(TiffTest, ChunkyWhiteIsZeroInvertsOnlyTheGreyBand) {
    std::string path = makeTestDirectory("tiff") + "/wz.tif";
    // 2 x 1 pixels of (grey, extra).
    writeFile(path, grey({{256, 3, {2}}, {257, 3, {1}}, {258, 3, {8, 8}}, {262, 3, {0}},
                         {273, 4, {FIXTURE_DATA_AT}}, {277, 3, {2}}, {279, 4, {4}}, {338, 3, {0}}},
                        {0, 7, 200, 9}));
    ReadResult r = readTiffFile(path);
    ASSERT_EQ(r.status, CODEC_OK);
    EXPECT_TRUE(imageBytes(r.window) == (Bytes{255, 55, 7, 9}));
}

TEST_F(TiffTest, MalformedAndUnsupportedFilesFailOnceAndLeaveNoBlock) {
    struct Case {
        const char* name;
        Bytes file;
        CodecStatus status;
    };
    Bytes header = grey(greyEntries());
    Bytes notTiff = header, bigTiff = header, farIfd = header, cutIfd(header.begin(), header.begin() + 40);
    notTiff[0] = 'X';
    bigTiff[2] = 43;
    patch32(&farIfd, 4, 1000000);
    Bytes farArray = grey(with(with(greyEntries(), {278, 3, {1}}),
                               {273, 4, {FIXTURE_DATA_AT, FIXTURE_DATA_AT + 4, FIXTURE_DATA_AT + 8}}));
    patch32(&farArray, 10 + 12 * 5 + 8, 0xffffff00u);   // entry 5 is StripOffsets
    // 9-bit codes: clear (256), then 300, which is not defined yet.
    Bytes undefinedCode = {0x80, 0x4b, 0x00};
    const Case cases[] = {
        {"empty file", {}, BAD},
        {"not a TIFF", notTiff, BAD},
        {"BigTIFF", bigTiff, UNSUPPORTED},
        {"IFD beyond the file", farIfd, BAD},
        {"IFD cut short", cutIfd, BAD},
        {"no StripOffsets", grey(without(greyEntries(), 273)), BAD},
        {"no width", grey(without(greyEntries(), 256)), BAD},
        {"width 0", grey(with(greyEntries(), {256, 3, {0}})), BAD},
        {"SamplesPerPixel 0", grey(with(greyEntries(), {277, 3, {0}})), BAD},
        {"width of type RATIONAL", grey(with(greyEntries(), {256, 5, {4, 1}})), BAD},
        {"strip beyond the file", grey(with(greyEntries(), {273, 4, {99999}})), BAD},
        {"StripOffsets array beyond the file", farArray, BAD},
        {"fewer strips than rows need", grey(with(greyEntries(), {278, 3, {1}})), BAD},
        {"fewer byte counts than strips",
         grey(with(with(greyEntries(), {278, 3, {2}}), {273, 4, {FIXTURE_DATA_AT, FIXTURE_DATA_AT + 8}})), BAD},
        {"palette without ColorMap", grey(with(greyEntries(), {262, 3, {3}})), BAD},
        {"LZW code not yet defined", grey(with(greyEntries(), {259, 3, {5}}), undefinedCode), BAD},
        {"Deflate data not a zlib stream", grey(with(greyEntries(), {259, 3, {8}})), BAD},
        {"tiles", grey(with(without(greyEntries(), 273), {322, 3, {16}})), UNSUPPORTED},
        {"tiles beside strips", grey(with(greyEntries(), {324, 4, {FIXTURE_DATA_AT}})), UNSUPPORTED},
        {"JPEG", grey(with(greyEntries(), {259, 3, {7}})), UNSUPPORTED},
        {"CCITT group 3", grey(with(greyEntries(), {259, 3, {3}})), UNSUPPORTED},
        {"16 bits", grey(with(greyEntries(), {258, 3, {16}})), UNSUPPORTED},
        {"no BitsPerSample: 1 bit", grey(without(greyEntries(), 258)), UNSUPPORTED},
        {"one sample of 16 bits", grey(with(with(greyEntries(), {277, 3, {3}}), {258, 3, {8, 8, 16}})), UNSUPPORTED},
        {"PlanarConfiguration 3", grey(with(greyEntries(), {284, 3, {3}})), UNSUPPORTED},
        {"CMYK", grey(with(greyEntries(), {262, 3, {5}})), UNSUPPORTED},
        {"floating-point predictor", grey(with(with(greyEntries(), {259, 3, {5}}), {317, 3, {3}})), UNSUPPORTED},
        {"signed samples", grey(with(greyEntries(), {339, 3, {2}})), UNSUPPORTED},
        {"more than the store holds",
         grey(with(with(with(greyEntries(), {256, 3, {65535}}), {257, 3, {65535}}), {278, 3, {65535}})), NO_MEMORY},
        // Sizes whose product wraps in 64 bits, or whose 32-bit halves read
        // as negative numbers: found by fuzzing, each once taken for a small
        // block (a crash in the strip decoder, or "-65506 x 1431677601").
        {"first layout, 4294901790 x 1431677601 x 3", oldLayoutSized(4294901790u, 1431677601u, 3), NO_MEMORY},
        {"first layout, 2147418114 x 2097216 x 4096", oldLayoutSized(2147418114u, 2097216u, 4096), NO_MEMORY},
        {"first layout, 1 x 1 x 4294967295", oldLayoutSized(1, 1, 4294967295u), NO_MEMORY},
        {"4294967295 x 4294967295 x 65535",
         grey(with(with(with(greyEntries(), {256, 4, {4294967295u}}), {257, 4, {4294967295u}}), {277, 3, {65535}})),
         NO_MEMORY},
        // Nothing is allocated for what the header claims before it is
        // checked: 4294967295 bands once cost a 16 GiB table.
        {"1 x 1 x 4294967295", grey(with(greyEntries(), {277, 4, {4294967295u}})), NO_MEMORY},
        {"BitsPerSample values beyond the file", manyBitsClaimed(), BAD},
        {"strip table beyond the file", manyStripsClaimed(), BAD},
    };
    std::string dir = makeTestDirectory("tiff");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir + "/bad.tif", c.file);
        int32_t next = storeNext;
        ReadResult r = readTiffFile(dir + "/bad.tif");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.window.pixelStart, 0);
        EXPECT_EQ(storeNext, next);
    }
    ReadResult missing = readTiffFile(dir + "/no such file.tif");
    EXPECT_EQ(missing.status, BAD);
}
