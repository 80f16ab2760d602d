// Against the real peers: ImageMagick, Pillow and libtiff's tools read what we
// write with the same pixels and colours, and what they write we read.
#include <cctype>
#include <cstring>
#include <sstream>
#include <string>

#include "display/palette.h"
#include "store/store.h"
#include "test_support.h"
#include "tiff_fixture.h"

namespace {

constexpr int32_t W = 37, H = 23;   // odd, so rows and strips never line up with anything

const char* PILLOW = "/usr/bin/python3";

// Pillow in and out: "read FILE OUT" writes the image as RGB bytes;
// "write MODE W H PIXELS PALETTE OUT COMPRESSION" saves raw bytes as a TIFF.
const char* PILLOW_SCRIPT = R"(import sys
from PIL import Image
if sys.argv[1] == 'read':
    im = Image.open(sys.argv[2])
    open(sys.argv[3], 'wb').write(im.convert('RGB').tobytes())
else:
    mode, w, h = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
    im = Image.frombytes(mode, (w, h), open(sys.argv[5], 'rb').read())
    if mode == 'P':
        im.putpalette(open(sys.argv[6], 'rb').read())
    c = sys.argv[8]
    im.save(sys.argv[7], compression=None if c == 'none' else c)
)";

std::string quote(const std::string& s) { return "'" + s + "'"; }

void run(const std::string& command) {
    ASSERT_EQ(runCommand(command + " 2>&1"), 0) << command;
}

// How each sample of band 0 (and the others for RGB) looks as RGB.
Bytes expectedRgb(const ImageWindow& w) {
    Bytes pixels = imageBytes(w), rgb;
    size_t plane = size_t(w.pixelsPerLine) * w.lineCount;
    for (size_t i = 0; i < plane; i++) {
        if (w.bandCount == 3) {
            for (int b = 0; b < 3; b++) rgb.push_back(pixels[b * plane + i]);
        } else {
            for (int c = 0; c < 3; c++) rgb.push_back(w.colours[3 * pixels[i] + c]);
        }
    }
    return rgb;
}

// A 6 x 6 x 6 cube: black and white are in it, each once.
void cubeColour(int index, uint8_t* rgb) {
    rgb[0] = static_cast<uint8_t>(51 * (index % 6));
    rgb[1] = static_cast<uint8_t>(51 * (index / 6 % 6));
    rgb[2] = static_cast<uint8_t>(51 * (index / 36));
}

uint8_t cubeIndex(int32_t, int32_t x, int32_t y) { return static_cast<uint8_t>((x * 5 + y * 11) % 216); }

struct PeerSource {
    std::string dir;
    Bytes grey;      // W x H
    Bytes rgb;       // W x H x 3, chunky
    Bytes indices;   // W x H palette indices
    Bytes palette;   // 256 x 3
    Bytes cubeRgb;   // the indices' colours, chunky
};

PeerSource makeSources(const std::string& dir) {
    PeerSource s;
    s.dir = dir;
    for (int32_t y = 0; y < H; y++)
        for (int32_t x = 0; x < W; x++) {
            s.grey.push_back(photoSample(0, x, y));
            for (int b = 0; b < 3; b++) s.rgb.push_back(photoSample(b, x, y));
            s.indices.push_back(cubeIndex(0, x, y));
            uint8_t c[3];
            cubeColour(s.indices.back(), c);
            s.cubeRgb.insert(s.cubeRgb.end(), c, c + 3);
        }
    s.palette.assign(768, 0);
    for (int i = 0; i < 216; i++) cubeColour(i, &s.palette[3 * i]);
    writeFile(dir + "/src.gray", s.grey);
    writeFile(dir + "/src.rgb", s.rgb);
    writeFile(dir + "/src.index", s.indices);
    writeFile(dir + "/src.pal", s.palette);
    writeFile(dir + "/src.cube", s.cubeRgb);
    writeFile(dir + "/pillow.py", Bytes(PILLOW_SCRIPT, PILLOW_SCRIPT + std::strlen(PILLOW_SCRIPT)));
    return s;
}

// What a file made by a peer must read as.
enum Expect { GREY, INVERTED, RGB, PALETTE };

struct PeerFile {
    const char* name;
    const char* command;   // {dir}: the sources' directory, {out}: the file
    Expect expect;
};

const std::string SIZE = std::to_string(W) + "x" + std::to_string(H);

const PeerFile PEER_FILES[] = {
    {"im-grey", "convert -size {size} -depth 8 gray:{dir}/src.gray {out}", GREY},
    {"im-rgb", "convert -size {size} -depth 8 rgb:{dir}/src.rgb {out}", RGB},
    {"im-rgb-planar", "convert -size {size} -depth 8 rgb:{dir}/src.rgb -interlace plane {out}", RGB},
    {"im-rgb-lzw", "convert -size {size} -depth 8 rgb:{dir}/src.rgb -compress lzw {out}", RGB},
    {"im-rgb-zip", "convert -size {size} -depth 8 rgb:{dir}/src.rgb -compress zip {out}", RGB},
    {"im-grey-packbits", "convert -size {size} -depth 8 gray:{dir}/src.gray -compress rle {out}", GREY},
    {"im-palette", "convert -size {size} -depth 8 rgb:{dir}/src.cube -type palette {out}", PALETTE},
    {"pil-grey", "{pil} write L {w} {h} {dir}/src.gray - {out} none", GREY},
    {"pil-rgb-lzw", "{pil} write RGB {w} {h} {dir}/src.rgb - {out} tiff_lzw", RGB},
    {"pil-rgb-deflate", "{pil} write RGB {w} {h} {dir}/src.rgb - {out} tiff_adobe_deflate", RGB},
    {"pil-grey-packbits", "{pil} write L {w} {h} {dir}/src.gray - {out} packbits", GREY},
    {"pil-palette", "{pil} write P {w} {h} {dir}/src.index {dir}/src.pal {out} none", PALETTE},
    {"pil-palette-lzw", "{pil} write P {w} {h} {dir}/src.index {dir}/src.pal {out} tiff_lzw", PALETTE},
    {"cp-lzw-contig-strips", "{rgb} && tiffcp -c lzw -p contig -r 5 {out}.in {out}", RGB},
    {"cp-lzw-predictor-separate", "{rgb} && tiffcp -c lzw:2 -p separate -r 4 {out}.in {out}", RGB},
    {"cp-zip-predictor-contig", "{rgb} && tiffcp -c zip:2 -p contig -r 3 {out}.in {out}", RGB},
    {"cp-packbits-big-endian", "{rgb} && tiffcp -B -c packbits -p separate -r 6 {out}.in {out}", RGB},
    {"cp-none-big-endian-contig", "{rgb} && tiffcp -B -c none -p contig -r 1 {out}.in {out}", RGB},
    {"cp-grey-lzw-predictor-big-endian", "{grey} && tiffcp -B -c lzw:2 -r 7 {out}.in {out}", GREY},
    // raw2tiff stores its bytes with their bits reversed (FillOrder 2).
    {"raw2tiff-min-is-white", "raw2tiff -w {w} -l {h} -d byte -p miniswhite -r 8 {dir}/src.gray {out}", INVERTED},
    {"raw2tiff-grey-none", "raw2tiff -w {w} -l {h} -d byte -c none {dir}/src.gray {out}", GREY},
    {"raw2tiff-rgb-band-interleaved-zip",
     "raw2tiff -w {w} -l {h} -b 3 -d byte -p rgb -c zip -r 2 {dir}/src.rgb {out}", RGB},
};

std::string expand(std::string text, const PeerSource& s, const std::string& out) {
    const std::pair<std::string, std::string> keys[] = {
        {"{rgb}", "convert -size {size} -depth 8 rgb:{dir}/src.rgb tiff:{out}.in"},
        {"{grey}", "convert -size {size} -depth 8 gray:{dir}/src.gray tiff:{out}.in"},
        {"{pil}", std::string(PILLOW) + " {dir}/pillow.py"},
        {"{size}", SIZE},
        {"{w}", std::to_string(W)},
        {"{h}", std::to_string(H)},
        {"{dir}", s.dir},
        {"{out}", out},
    };
    for (const auto& [key, value] : keys)
        for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
    return text;
}

Bytes chunkyToPlanar(const Bytes& chunky, int bands) {
    size_t plane = chunky.size() / bands;
    Bytes planar(chunky.size());
    for (size_t i = 0; i < plane; i++)
        for (int b = 0; b < bands; b++) planar[b * plane + i] = chunky[i * bands + b];
    return planar;
}

}  // namespace

TEST_F(TiffTest, ImageMagickAndPillowReadWhatWeWrite) {
    std::string dir = makeTestDirectory("peers");
    PeerSource s = makeSources(dir);
    struct Ours {
        const char* name;
        int32_t bands;
        int16_t colourKind;
    };
    for (Ours o : {Ours{"grey", 1, COLOURS_GREY}, Ours{"spectrum", 1, COLOURS_SPECTRUM}, Ours{"own", 1, COLOURS_OWN},
                   Ours{"rgb", 3, COLOURS_GREY}}) {
        SCOPED_TRACE(o.name);
        ImageWindow w = makeSampledImage(W, H, o.bands, o.colourKind, o.colourKind == COLOURS_OWN ? cubeIndex : photoSample);
        if (o.colourKind == COLOURS_GREY) makeGreyRamp(w.colours);
        else if (o.colourKind == COLOURS_SPECTRUM) makeSpectrum(w.colours);
        else std::memcpy(w.colours, s.palette.data(), 768);
        std::string path = dir + "/" + o.name + ".tif";
        ASSERT_EQ(writeTiffFile(path, w), CODEC_OK);
        Bytes expected = expectedRgb(w);
        run("convert " + quote(path) + " -depth 8 rgb:" + quote(path + ".im.rgb"));
        EXPECT_TRUE(readFile(path + ".im.rgb") == expected) << "ImageMagick";
        run(std::string(PILLOW) + " " + quote(dir + "/pillow.py") + " read " + quote(path) + " " +
            quote(path + ".pil.rgb"));
        EXPECT_TRUE(readFile(path + ".pil.rgb") == expected) << "Pillow";
        releaseImage(&w);
    }
}

// Neither ImageMagick 6 (which puts the second plane of a planar grey file
// in green) nor Pillow (no mode for grey with unspecified extra samples)
// reads these; libtiff itself must find every band in its strip.
TEST_F(TiffTest, LibtiffFindsEveryBandOfGreyWithExtraSamples) {
    std::string dir = makeTestDirectory("peers");
    for (int32_t bands : {2, 4, 5}) {
        ImageWindow w = makeSampledImage(W, H, bands, COLOURS_GREY, photoSample);
        std::string path = dir + "/bands" + std::to_string(bands) + ".tif";
        ASSERT_EQ(writeTiffFile(path, w), CODEC_OK);
        run("tiffinfo -d " + quote(path) + " > " + quote(path + ".txt"));
        Bytes text = readFile(path + ".txt"), dumped;
        // The two-digit hex words after the first "Strip 0:" line, strip after strip.
        std::string t(text.begin(), text.end());
        std::istringstream words(t.substr(t.find("Strip 0:")));
        for (std::string word; words >> word;)
            if (word.size() == 2 && std::isxdigit(static_cast<unsigned char>(word[0])) &&
                std::isxdigit(static_cast<unsigned char>(word[1])))
                dumped.push_back(static_cast<uint8_t>(std::stoi(word, nullptr, 16)));
        EXPECT_TRUE(dumped == imageBytes(w)) << bands << " bands";
        releaseImage(&w);
    }
}

TEST_F(TiffTest, WeReadWhatImageMagickPillowAndLibtiffWrite) {
    std::string dir = makeTestDirectory("peers");
    PeerSource s = makeSources(dir);
    for (const PeerFile& p : PEER_FILES) {
        SCOPED_TRACE(p.name);
        std::string out = dir + "/" + p.name + ".tif";
        run(expand(p.command, s, out));
        ReadResult r = readTiffFile(out);
        ASSERT_EQ(r.status, CODEC_OK);
        EXPECT_EQ(r.window.pixelsPerLine, W);
        EXPECT_EQ(r.window.lineCount, H);
        Bytes got = imageBytes(r.window);
        if (p.expect == PALETTE) {
            ASSERT_EQ(r.window.bandCount, 1);
            EXPECT_EQ(r.window.colourKind, COLOURS_OWN);
            EXPECT_TRUE(expectedRgb(r.window) == s.cubeRgb);
        } else if (p.expect == RGB) {
            ASSERT_EQ(r.window.bandCount, 3);
            EXPECT_TRUE(got == chunkyToPlanar(s.rgb, 3));
        } else {
            ASSERT_EQ(r.window.bandCount, 1);
            EXPECT_EQ(r.window.colourKind, COLOURS_GREY);
            Bytes want = s.grey;
            if (p.expect == INVERTED)
                for (uint8_t& v : want) v = static_cast<uint8_t>(255 - v);
            EXPECT_TRUE(got == want);
        }
        releaseImage(&r.window);
    }
}

namespace {

// Flat tiles, a ramp and noise: long runs, the LZW table filling up within
// one strip, and strings of every kind.
uint8_t mixedSample(int32_t band, int32_t x, int32_t y) {
    if (y < 80) return static_cast<uint8_t>(band * 40 + (x / 64) * 17);
    if (y < 140) return static_cast<uint8_t>(x + y + band);
    return photoSample(band, x, y);
}

}  // namespace

// Our files recoded by tiffcp in every codec and arrangement, extra samples
// included, must read back as they were written.
TEST_F(TiffTest, TiffcpRecodingsOfOurFilesReadBack) {
    std::string dir = makeTestDirectory("peers");
    const char* recodings[] = {"-c lzw -r 200", "-c lzw:2 -p contig -r 7", "-c lzw:2 -p separate", "-c zip:2 -p contig",
                               "-c zip -p separate -r 33", "-c packbits -p contig -r 50", "-B -c lzw:2 -p contig"};
    for (int32_t bands : {1, 2, 3, 4}) {
        ImageWindow w = makeSampledImage(300, 200, bands, COLOURS_GREY, mixedSample);
        makeGreyRamp(w.colours);
        std::string ours = dir + "/ours" + std::to_string(bands) + ".tif";
        ASSERT_EQ(writeTiffFile(ours, w), CODEC_OK);
        for (const char* options : recodings) {
            SCOPED_TRACE(std::to_string(bands) + " bands, tiffcp " + options);
            std::string out = dir + "/recoded.tif";
            run("tiffcp " + std::string(options) + " " + quote(ours) + " " + quote(out));
            ReadResult r = readTiffFile(out);
            ASSERT_EQ(r.status, CODEC_OK);
            EXPECT_EQ(r.window.bandCount, bands);
            EXPECT_TRUE(imageBytes(r.window) == imageBytes(w));
            releaseImage(&r.window);
        }
        releaseImage(&w);
    }
}
