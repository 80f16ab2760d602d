// What the writer makes: it reads back whole, libtiff takes it without a
// word, and the sizes and write errors it cannot handle are refused.
#include <cstdio>
#include <cstring>

#include "display/palette.h"
#include "formats/tiff.h"
#include "store/store.h"
#include "test_support.h"
#include "tiff_fixture.h"

namespace {

// Entry 0 white and 255 black, the middle colours of its own: the reader
// hands it back as a palette with the two exchanged, every pixel's colour kept.
void makeOwnTable(uint8_t* colours) {
    // Middle entry i is (i, 255 - i, 128): red alone tells any two of them apart, and blue 128
    // keeps them from matching white or black, so a pixel that lands on a wrong entry shows a
    // wrong colour.
    for (int i = 0; i < 256; i++) {
        colours[3 * i] = static_cast<uint8_t>(i);
        colours[3 * i + 1] = static_cast<uint8_t>(255 - i);
        colours[3 * i + 2] = 128;
    }
    std::memset(colours, 255, 3);
    // 765 is 3 * 255, the offset of the last entry.
    std::memset(colours + 765, 0, 3);
}

// One image to write and read back; colourKind chooses the table it gets and also which of the two
// comparisons in the test applies.
struct RoundTrip {
    const char* name;
    int32_t width, lines, bands;
    int16_t colourKind;
};

// 70000 is past 65535, the most a SHORT can hold; the five-band case goes beyond the three samples
// of RGB.
constexpr RoundTrip ROUND_TRIPS[] = {
    {"grey", 37, 23, 1, COLOURS_GREY},
    {"spectrum", 37, 23, 1, COLOURS_SPECTRUM},
    {"own", 37, 23, 1, COLOURS_OWN},
    {"two", 19, 7, 2, COLOURS_GREY},
    {"rgb", 37, 23, 3, COLOURS_GREY},
    {"five", 11, 5, 5, COLOURS_GREY},
    {"wide", 70000, 2, 1, COLOURS_GREY},   // LONG width
};

// Fills the table to agree with colourKind; a kind that is neither grey nor spectrum gets the
// table from makeOwnTable.
void setColours(ImageWindow* w) {
    if (w->colourKind == COLOURS_GREY) makeGreyRamp(w->colours);
    else if (w->colourKind == COLOURS_SPECTRUM) makeSpectrum(w->colours);
    else makeOwnTable(w->colours);
}

}  // namespace

TEST_F(TiffTest, EveryBandAndOneBandsTableComeBackAndLibtiffHasNothingToSay) {
    std::string dir = makeTestDirectory("tiff");
    for (const RoundTrip& c : ROUND_TRIPS) {
        SCOPED_TRACE(c.name);
        ImageWindow w = makeSampledImage(c.width, c.lines, c.bands, c.colourKind, photoSample);
        setColours(&w);
        std::string path = dir + "/" + c.name + ".tif";
        ASSERT_EQ(writeTiffFile(path, w), CODEC_OK);

        ReadResult r = readTiffFile(path);
        ASSERT_EQ(r.status, CODEC_OK);
        EXPECT_EQ(r.window.pixelsPerLine, c.width);
        EXPECT_EQ(r.window.lineCount, c.lines);
        EXPECT_EQ(r.window.bandCount, c.bands);
        EXPECT_EQ(r.window.bitsPerSample, 8);
        Bytes written = imageBytes(w), read = imageBytes(r.window);
        // The loop below indexes both arrays by the same i, so equal sizes have to be certain
        // first.
        ASSERT_EQ(read.size(), written.size());
        // The reader may renumber a palette, so the samples are compared through their tables and
        // not as bytes. With the own table, a sample written as 0 is white and has to come back as
        // 255, where white now sits.
        if (c.bands == 1 && c.colourKind != COLOURS_GREY) {
            // A palette: every pixel shows its colour, under a normalised table.
            EXPECT_EQ(r.window.colourKind, COLOURS_OWN);
            for (size_t i = 0; i < read.size(); i++)
                ASSERT_EQ(std::memcmp(w.colours + 3 * written[i], r.window.colours + 3 * read[i], 3), 0) << i;
            const uint8_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
            EXPECT_EQ(std::memcmp(r.window.colours, black, 3), 0);
            EXPECT_EQ(std::memcmp(r.window.colours + 765, white, 3), 0);
        } else {
            EXPECT_EQ(r.window.colourKind, COLOURS_GREY);
            EXPECT_TRUE(read == written);
        }
        // The checks above want black at entry 0 and white at 255. The spectrum has to come back
        // byte for byte as well, so this holds only because its table already has that order.
        if (c.colourKind == COLOURS_SPECTRUM) {
            EXPECT_EQ(std::memcmp(r.window.colours, w.colours, 768), 0);
        }

        std::string err = path + ".err";
        // With -D tiffinfo also reads and decodes the pixel data, not just the tags. Warnings go
        // to standard error without changing the exit status, so both are checked.
        EXPECT_EQ(runCommand("tiffinfo -D '" + path + "' > /dev/null 2> '" + err + "'"), 0);
        EXPECT_EQ(readFile(err).size(), 0u) << std::string(readFile(err).begin(), readFile(err).end());
        releaseImage(&r.window);
        releaseImage(&w);
    }
}

TEST_F(TiffTest, LayoutIsBaselineIntelPlanarOneStripPerBand) {
    std::string dir = makeTestDirectory("tiff");
    ImageWindow w = makeSampledImage(5, 3, 3, COLOURS_GREY, photoSample);
    ASSERT_EQ(writeTiffFile(dir + "/rgb.tif", w), CODEC_OK);
    Bytes f = readFile(dir + "/rgb.tif");
    // The header takes 8 bytes and the pixels 5 * 3 * 3 = 45. The size is asserted first because
    // the lines below index the start and step back 45 from the end.
    ASSERT_GE(f.size(), 8u + 45u);
    EXPECT_EQ(f[0], 'I');
    EXPECT_EQ(f[1], 'I');
    EXPECT_EQ(f[2] | f[3] << 8, 42);
    // The planes are the file's last bytes, in band order, as in the block.
    Bytes pixels = imageBytes(w);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), f.end() - 45));
    std::string dump = dir + "/dump.txt";
    ASSERT_EQ(runCommand("tiffdump '" + dir + "/rgb.tif' > '" + dump + "'"), 0);
    Bytes text = readFile(dump);
    std::string s(text.begin(), text.end());
    // Each string is tag name, number, type, count and values as tiffdump prints them. A band is 5
    // * 3 = 15 bytes, and 3 rows per strip is the full height, hence three strips of 15. The
    // offsets are left open after the count, as they depend on where the writer puts the planes.
    for (const char* field : {"Compression (259) SHORT (3) 1<1>", "Photometric (262) SHORT (3) 1<2>",
                              "PlanarConfig (284) SHORT (3) 1<2>", "StripOffsets (273) LONG (4) 3<",
                              "StripByteCounts (279) LONG (4) 3<15 15 15>", "RowsPerStrip (278) SHORT (3) 1<3>",
                              "BitsPerSample (258) SHORT (3) 3<8 8 8>", "SamplesPerPixel (277) SHORT (3) 1<3>"})
        EXPECT_NE(s.find(field), std::string::npos) << field << "\n" << s;
    releaseImage(&w);
}

// 65536 bands is one more than a SHORT can count, while the 1 x 1 size keeps the image itself
// small.
TEST_F(TiffTest, SizesTheFormatCannotHoldAreRefusedBeforeWriting) {
    std::string dir = makeTestDirectory("tiff");
    // SamplesPerPixel is a SHORT.
    ImageWindow w = makeSampledImage(1, 1, 65536, COLOURS_GREY, photoSample);
    std::string path = dir + "/bands.tif";
    EXPECT_EQ(writeTiffFile(path, w), CODEC_TOO_LARGE);
    // Nothing may reach the file before the refusal, not even a header.
    EXPECT_EQ(readFile(path).size(), 0u);
    releaseImage(&w);
}

TEST_F(TiffTest, AFullDiskIsAWriteFailure) {
    ImageWindow w = makeSampledImage(64, 64, 1, COLOURS_GREY, photoSample);
    std::FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // /dev/full opens normally and fails on writing. Since stdio buffers, the error may show only
    // at a flush, and the status is taken before fclose, so writeTiffImage has to find it itself.
    EXPECT_EQ(writeTiffImage(full, &w), CODEC_COULD_NOT_WRITE);
    std::fclose(full);
    releaseImage(&w);
}
