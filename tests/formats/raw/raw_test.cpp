// Headerless rasters through loadImage, and their writer.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "format_fixture.h"
#include "formats/image_io.h"
#include "formats/raw.h"
#include "store/store.h"

namespace {

// A raw file carries no geometry of its own, so each test puts width, lines and bands into the
// window before loadImage runs and then checks the block against them.
struct RawTest : FormatTest {
    // A fresh window with the geometry Import would give it.
    ImageWindow* rawWindow(int32_t width, int32_t lines, int32_t bands) {
        ImageWindow* w = freshWindow();
        w->bitsPerSample = 8;
        w->pixelsPerLine = width;
        w->lineCount = lines;
        w->bandCount = bands;
        w->colourKind = COLOURS_GREY;
        return w;
    }
};

TEST_F(RawTest, HeaderIsSkippedAndBandsReadInOrder) {
    struct Case {
        int32_t header, width, lines, bands;
    };
    // No header, the default 512, and one longer than scratchBuffer; a line
    // longer than scratchBuffer.
    const Case cases[] = {{0, 640, 480, 1}, {512, 33, 17, 3}, {40000, 20000, 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // The header length is also noise's second argument, so the three cases ask for different
        // samples. The header bytes are drawn separately, so a loader that starts at the wrong
        // offset shows up as a mismatch.
        Bytes samples = noise(int64_t{c.width} * c.lines * c.bands, static_cast<uint32_t>(c.header));
        Bytes file = noise(c.header, 99);
        file.insert(file.end(), samples.begin(), samples.end());
        file.insert(file.end(), 100, 0xEE);   // bytes after the image are ignored
        writeFile(path("in.img"), file);
        ImageWindow* w = rawWindow(c.width, c.lines, c.bands);
        ASSERT_EQ(loadImage(path("in.img").c_str(), w, LOAD_RAW, c.header), CODEC_OK);
        EXPECT_TRUE(samplesOf(w) == samples);
        closeWindowSlot(0);
    }
}

TEST_F(RawTest, AShortFileLeavesZerosForTheMissingSamples) {
    Bytes samples = noise(3000, 5);
    // The whole file would be 3512 bytes. The cuts leave an empty file, part of the header, the
    // header alone, and the header with 1234 of the 3000 samples.
    for (size_t cut : {size_t{0}, size_t{100}, size_t{512}, size_t{512 + 1234}}) {
        SCOPED_TRACE(cut);
        Bytes file = Bytes(512, 1);
        file.insert(file.end(), samples.begin(), samples.end());
        file.resize(cut);
        writeFile(path("short.img"), file);
        ImageWindow* w = rawWindow(100, 30, 1);
        ASSERT_EQ(loadImage(path("short.img").c_str(), w, LOAD_RAW, 512), CODEC_OK);
        Bytes got = samplesOf(w);
        // Both operands are unsigned, so a cut inside the header has to be caught before
        // subtracting: 100 - 512 would wrap to a huge count. A cut of 1746 gives 1234 samples
        // present and 1766 zeros.
        size_t present = cut > 512 ? cut - 512 : 0;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + static_cast<long>(present), samples.begin()));
        EXPECT_TRUE(std::all_of(got.begin() + static_cast<long>(present), got.end(), [](uint8_t v) { return v == 0; }));
        closeWindowSlot(0);
    }
}

// Refusals leave no block and give their status.
TEST_F(RawTest, RefusalsLeaveNoBlock) {
    writeFile(path("some.img"), Bytes(100, 3));
    struct Case {
        const char* name;
        const char* file;
        int32_t width, lines, bands;
        CodecStatus status;
    };
    // The existing file has exactly the 100 bytes that 10 x 10 x 1 needs, so those refusals come
    // from the geometry. 30000 x 30000 is 900000000 bytes. In the last case the first two factors
    // give 4e18, which still fits in a signed 64-bit integer, and the third takes the product past
    // it.
    const Case cases[] = {
        {"missing file", "none.img", 10, 10, 1, CODEC_COULD_NOT_READ},
        {"zero width", "some.img", 0, 10, 1, CODEC_TOO_SMALL},
        {"negative bands", "some.img", 10, 10, -1, CODEC_TOO_SMALL},
        {"larger than the store", "some.img", 30000, 30000, 1, CODEC_NO_MEMORY},
        {"larger than 64 bits", "some.img", 2000000000, 2000000000, 2000000000, CODEC_NO_MEMORY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageWindow* w = rawWindow(c.width, c.lines, c.bands);
        EXPECT_EQ(loadImage(path(c.file).c_str(), w, LOAD_RAW, 0), c.status);
        EXPECT_EQ(w->pixelStart, 0);
        // Checked before the slot is closed, so that closing cannot hide a block the refused load
        // left behind.
        EXPECT_EQ(storeNext, STORE_BASE);
        closeWindowSlot(0);
    }
}

TEST_F(RawTest, WriterSendsTheBlockAsItLies) {
    Bytes samples = photoLike(200, 100, 2, 6);   // 40000 bytes: two full pieces and a rest
    ImageWindow* w = makeImage(200, 100, 2, samples);
    std::FILE* f = std::fopen(path("out.img").c_str(), "wb");
    ASSERT_EQ(writeRawImage(f, w), CODEC_OK);
    // The writer leaves the stream open. Closing it flushes what stdio still buffers, which must
    // happen before the file is read back.
    std::fclose(f);
    EXPECT_TRUE(readFile(path("out.img")) == samples);
    // On Linux every write to this device fails for lack of space. The status is compared before
    // fclose, so the writer itself must notice the failure.
    f = std::fopen("/dev/full", "wb");
    EXPECT_EQ(writeRawImage(f, w), CODEC_COULD_NOT_WRITE);
    std::fclose(f);
}

}  // namespace
