// JPEG against its peers: what Pillow and ImageMagick write (grey, colour,
// baseline, progressive, chroma halved or not) we read with the pixels
// libjpeg-turbo decodes in Pillow; what we write both decode as we do, at the
// quality asked; four-colour, damaged and hostile files give their message
// and leave nothing behind.
#include <cstring>
#include <string>

#include "format_fixture.h"
#include "formats/image_io.h"
#include "hostile_files.h"
#include "peer_image.h"
#include "store/store.h"
#include "test_support.h"

namespace {

// The sides leave 5 columns and 7 rows over from 8 x 8 blocks (37 = 4 * 8 + 5, 23 = 2 * 8 + 7).
// writeSources spells the same sizes out as 37, 23 and 851 (37 * 23) in its shell command, so a
// change here must be made there too.
constexpr int32_t W = 37, H = 23;   // odd, so no side fills whole blocks

using JpegTest = FormatTest;

// One file for a peer to write: name labels a failure, and bands is the count our reader must
// report for it.
struct PeerJpeg {
    const char* name;
    const char* command;   // run in the directory; writes out.jpg
    int32_t bands;
};

const PeerJpeg PEER_JPEGS[] = {
    {"pillow grey", "{pil} L grey out.jpg", 1},
    {"pillow colour", "{pil} RGB rgb out.jpg quality=90", 3},
    {"pillow colour, progressive", "{pil} RGB rgb out.jpg progressive=1 quality=75", 3},
    {"pillow colour, 4:4:4", "{pil} RGB rgb out.jpg subsampling=0 quality=95", 3},
    {"pillow colour, 4:2:2, optimised", "{pil} RGB rgb out.jpg subsampling=1 optimize=1", 3},
    {"magick grey, progressive", "convert grey.pgm -interlace JPEG out.jpg", 1},
    {"magick colour", "convert rgb.ppm -quality 60 out.jpg", 3},
    {"magick colour, progressive, restart markers", "convert rgb.ppm -interlace JPEG -define jpeg:restart-interval=1 out.jpg", 3},
};

// Leaves raw planes with no header: rgb holds its three bands one after another, and grey is
// simply the first of them.
void writeSources(const std::string& dir) {
    Bytes rgb = photoLike(W, H, 3, 21);
    writeFile(dir + "/grey", Bytes(rgb.begin(), rgb.begin() + W * H));
    writeFile(dir + "/rgb", rgb);
    // ImageMagick is given a PGM, so the raw grey bytes get a header first. As rgb is stored by
    // planes, Python cuts it into three runs of 851 bytes (k = 1 takes bytes 851 to 1701) and
    // merges them into interleaved pixels.
    ASSERT_EQ(runCommand("cd '" + dir + "' && convert -size 37x23 -depth 8 gray:grey grey.pgm && "
                         "/usr/bin/python3 -c \"from PIL import Image; Image.merge('RGB', [Image.frombytes('L', "
                         "(37, 23), open('rgb', 'rb').read()[k * 851:(k + 1) * 851]) for k in range(3)])"
                         ".save('rgb.ppm')\""),
              0);
}

// magickRgba's terms for what Pillow decoded as bands.
Bytes rgbaOfBands(const Bytes& bands, int32_t count) {
    size_t plane = bands.size() / count;
    Bytes rgba;
    for (size_t i = 0; i < plane; i++) {
        // A single band is repeated as red, green and blue. With three bands of 851 bytes, pixel 5
        // takes bytes 5, 856 and 1707.
        for (int c = 0; c < 3; c++) rgba.push_back(bands[(count == 3 ? c : 0) * plane + i]);
        // JPEG carries no alpha, so every pixel counts as opaque.
        rgba.push_back(255);
    }
    return rgba;
}

}  // namespace

TEST_F(JpegTest, WeReadWhatPillowAndImageMagickWriteAsLibjpegTurboDecodesIt) {
    writeSources(dir);
    for (const PeerJpeg& p : PEER_JPEGS) {
        SCOPED_TRACE(p.name);
        std::string out = path("out.jpg");
        // Without this, a command that wrote nothing could pass on the file left by the one before
        // it.
        std::remove(out.c_str());
        ASSERT_EQ(runPeerCommand(dir, p.command, W, H), 0);
        ImageWindow* w = freshWindow();
        ASSERT_TRUE(loadsAs(out, w, LOAD_JPEG, W, H, p.bands));
        EXPECT_EQ(w->colourKind, COLOURS_GREY);
        Bytes table;
        // Equality is exact, with no tolerance for rounding in the decoder. The table is asked for
        // only because pillowBands takes one.
        EXPECT_TRUE(samplesOf(w) == pillowBands(out, &table));
        // The slot number is the window's place in windowRecord.
        closeWindowSlot(static_cast<int32_t>(w - windowRecord));
    }
}

TEST_F(JpegTest, PillowAndImageMagickDecodeWhatWeWriteAsWeDo) {
    for (int32_t bands : {1, 3}) {
        Bytes source = photoLike(W, H, bands, 23);
        size_t previous = 0;
        // The qualities must rise strictly, as each file has to be larger than the one before;
        // previous starts again at 0 for each band count.
        for (int quality : {30, DEFAULT_JPEG_QUALITY, 100}) {
            SCOPED_TRACE(std::to_string(bands) + " bands at quality " + std::to_string(quality));
            ImageWindow* w = makeImage(W, H, bands, source);
            makeGreyRamp(w->colours);
            w->colourKind = COLOURS_GREY;
            std::string out = path("ours.jpg");
            ASSERT_EQ(saveImageFile(out.c_str(), w, SAVE_JPEG, quality), CODEC_OK);
            size_t size = readFile(out).size();
            EXPECT_GT(size, previous) << "a higher quality keeps more";
            previous = size;
            ImageWindow* back = freshWindow();
            // The format comes from detectFormat rather than LOAD_JPEG, so our own files must also
            // be recognised.
            ASSERT_EQ(loadImage(out.c_str(), back, detectFormat(out.c_str()), 0), CODEC_OK);
            // Fatal on purpose: the loop below indexes source by the size of ours, which is sound
            // only while the band counts agree.
            ASSERT_EQ(back->bandCount, bands);
            Bytes ours = samplesOf(back), table;
            EXPECT_TRUE(pillowBands(out, &table) == ours) << "Pillow";
            EXPECT_TRUE(magickRgba(out) == rgbaOfBands(ours, bands)) << "ImageMagick";
            // Lossy, but near: the photo-like source within a few levels.
            int worst = 0;
            for (size_t i = 0; i < ours.size(); i++) worst = std::max(worst, std::abs(ours[i] - source[i]));
            // The largest difference allowed in any sample is 7 at quality 100 and 63 at the lower
            // two.
            EXPECT_LT(worst, quality == 100 ? 8 : 64);
        }
    }
}

TEST_F(JpegTest, BandCountsJpegCannotHoldAreRefusedAndNothingIsWritten) {
    for (int32_t bands : {2, 4}) {
        ImageWindow* w = makeImage(8, 4, bands, noise(8 * 4 * bands, 1));
        std::string out = path("bands.jpg");
        // Old contents stand in the file beforehand, so a save that opened or emptied it before
        // checking the bands would show.
        writeFile(out, Bytes{'o', 'l', 'd'});
        EXPECT_EQ(saveImageFile(out.c_str(), w, SAVE_JPEG), CODEC_JPEG_BANDS);
        EXPECT_TRUE(readFile(out) == (Bytes{'o', 'l', 'd'}));
    }
    EXPECT_STREQ(codecMessage(CODEC_JPEG_BANDS), "ERROR... JPEG files hold 1 or 3 bands.");
}

TEST_F(JpegTest, FourColourDamagedAndHostileFilesGiveTheirMessageAndLeaveNoBlock) {
    std::vector<HostileFile> files = hostileJpegFiles();
    std::string cmyk = path("cmyk.jpg");
    ASSERT_EQ(runCommand("/usr/bin/python3 -c \"from PIL import Image; Image.new('CMYK', (9, 7), (10, 20, 30, 40))"
                         ".save('" + cmyk + "')\""), 0);
    // Joins the list so that it goes through the same checks as the damaged files, with its own
    // expected code.
    files.push_back({"Pillow's CMYK", readFile(cmyk), CODEC_CMYK_JPEG});
    expectEachReadsAsListed(files, LOAD_JPEG, "hostile.jpg");
    EXPECT_STREQ(codecMessage(CODEC_CMYK_JPEG), "ERROR... CMYK JPEG files are not supported.");
}

// Files several times the reader's buffer of the file (Pillow's baseline,
// ImageMagick's progressive): coded data and the segments it skips run
// across its refills; cut short after a few refills, damage and no block.
TEST_F(JpegTest, FilesLargerThanTheReadBufferDecodeAsPillowDoesOrGiveDamage) {
    constexpr int32_t BIG_W = 640, BIG_H = 480;
    writeFile(path("noise"), noise(int64_t{BIG_W} * BIG_H * 3, 5));
    Bytes segment = {0xff, 0xe9, 0xff, 0xff};   // an application segment of the longest length
    // The length field, 0xffff, counts its own two bytes but not the two of the marker, so the
    // whole segment takes 2 + 65535 = 65537 bytes.
    segment.resize(2 + 0xffff, 0x5a);
    for (const char* command : {"{pil} RGB noise big.jpg quality=100 subsampling=0",
                                "{pil} RGB noise big.ppm && convert big.ppm -quality 100 -interlace JPEG big.jpg"}) {
        SCOPED_TRACE(command);
        ASSERT_EQ(runPeerCommand(dir, command, BIG_W, BIG_H), 0);
        Bytes coded = readFile(path("big.jpg"));
        // The start-of-image marker, two bytes, must stay first. The four segments, 262148 bytes
        // together, go between it and the rest of the file.
        Bytes file(coded.begin(), coded.begin() + 2);
        for (int k = 0; k < 4; k++) file = file + segment;
        file.insert(file.end(), coded.begin() + 2, coded.end());
        writeFile(path("big.jpg"), file);
        ImageWindow* w = freshWindow();
        ASSERT_TRUE(loadsAs(path("big.jpg"), w, LOAD_JPEG, BIG_W, BIG_H, 3));
        Bytes table;
        EXPECT_TRUE(samplesOf(w) == pillowBands(path("big.jpg"), &table));
        closeWindowSlot(static_cast<int32_t>(w - windowRecord));

        writeFile(path("cut.jpg"), Bytes(file.begin(), file.begin() + file.size() * 3 / 4));
        // Noted before the load, so that an equal value afterwards shows the failed load kept no
        // space in the store.
        int32_t next = storeNext;
        w = freshWindow();
        EXPECT_EQ(loadImage(path("cut.jpg").c_str(), w, LOAD_JPEG, 0), CODEC_DAMAGED_JPEG);
        EXPECT_EQ(w->pixelStart, 0);
        EXPECT_EQ(storeNext, next);
        closeWindowSlot(static_cast<int32_t>(w - windowRecord));
    }
}
