// PNG against its peers: what Pillow and ImageMagick write in every colour
// type, depth and interlacing we read with the pixels Pillow decodes; what
// we write both read as it stands; damaged and hostile files give their
// message and leave nothing behind.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "format_fixture.h"
#include "formats/image_io.h"
#include "hostile_files.h"
#include "peer_image.h"
#include "store/store.h"
#include "test_support.h"

namespace {

constexpr int32_t W = 37, H = 23;   // odd, so no row fills whole bytes at depths below 8

using PngTest = FormatTest;

// A 6 x 6 x 6 cube in the first 216 entries: black first, white last.
Bytes cubeTable() {
    Bytes t(768, 0);
    for (int i = 0; i < 216; i++) {
        t[3 * i] = static_cast<uint8_t>(51 * (i % 6));
        t[3 * i + 1] = static_cast<uint8_t>(51 * (i / 6 % 6));
        t[3 * i + 2] = static_cast<uint8_t>(51 * (i / 36));
    }
    return t;
}

// The planes the peers start from, in files of the test's directory:
// grey, RGB, RGBA, grey and alpha, two sets of palette indices, 16-bit grey.
void writeSources(const std::string& dir) {
    Bytes rgba = photoLike(W, H, 4, 7);
    Bytes grey(rgba.begin(), rgba.begin() + W * H), alpha(rgba.begin() + 3 * W * H, rgba.end());
    writeFile(dir + "/grey", grey);
    writeFile(dir + "/rgb", Bytes(rgba.begin(), rgba.begin() + 3 * W * H));
    writeFile(dir + "/rgba", rgba);
    writeFile(dir + "/la", grey + alpha);
    Bytes cube = noise(W * H, 3, 216), sixteen = noise(W * H, 5, 16);
    writeFile(dir + "/cube", cube);
    writeFile(dir + "/cube.pal", cubeTable());
    writeFile(dir + "/sixteen", sixteen);
    writeFile(dir + "/sixteen.pal", cubeTable());
    writeFile(dir + "/wide", grey + noise(W * H, 9));
    // 8-bit grey as ImageMagick's source for its lower depths and interlacing.
    ASSERT_EQ(runCommand("cd '" + dir + "' && convert -size 37x23 -depth 8 gray:grey grey.pgm && "
                         "convert -size 37x23 -depth 8 rgb:rgb rgb.ppm"), 0);
}

struct PeerPng {
    const char* name;
    const char* command;   // run in the directory; writes out.png
    int32_t bands;
    bool palette;
};

const PeerPng PEER_PNGS[] = {
    {"pillow grey", "{pil} L grey out.png", 1, false},
    {"pillow grey and alpha", "{pil} LA la out.png", 2, false},
    {"pillow RGB", "{pil} RGB rgb out.png compress_level=9", 3, false},
    {"pillow RGBA", "{pil} RGBA rgba out.png", 4, false},
    {"pillow palette", "{pil} P cube out.png", 1, true},
    {"pillow palette of 4 bits", "{pil} P sixteen out.png bits=4", 1, true},
    {"pillow 1 bit", "{pil} 1 grey out.png", 1, false},
    {"pillow 16-bit grey", "{pil} I;16 wide out.png", 1, false},
    {"magick grey of 2 bits", "convert grey.pgm -depth 2 -define png:color-type=0 -define png:bit-depth=2 out.png", 1,
     false},
    {"magick grey of 4 bits, interlaced",
     "convert grey.pgm -depth 4 -define png:color-type=0 -define png:bit-depth=4 -interlace PNG out.png", 1, false},
    {"magick 1 bit, interlaced", "convert grey.pgm -threshold 50% -define png:bit-depth=1 -interlace PNG out.png", 1,
     false},
    {"magick RGB, interlaced", "convert rgb.ppm -interlace PNG out.png", 3, false},
    {"magick RGB of 16 bits", "convert rgb.ppm -evaluate multiply 1.003 -depth 16 png48:out.png", 3, false},
    {"magick RGBA of 16 bits, interlaced",
     "convert rgb.ppm -alpha set -channel A -fx 'i/w' +channel -depth 16 -interlace PNG png64:out.png", 4, false},
    {"magick grey and alpha of 16 bits",
     "convert grey.pgm -alpha set -channel A -fx 'j/h' +channel -depth 16 -define png:color-type=4 out.png", 2,
     false},
    {"magick palette, interlaced", "convert rgb.ppm -colors 100 -interlace PNG png8:out.png", 1, true},
};

// Each pixel's colour through the window's table, for one band.
Bytes coloursOf(const Bytes& samples, const uint8_t* table) {
    Bytes rgb;
    for (uint8_t v : samples) rgb.insert(rgb.end(), table + 3 * v, table + 3 * v + 3);
    return rgb;
}

// A file through libpng's own writer with every row in one filter, from
// pixels (samples together, 16-bit ones high byte first). 0 when written.
int writeWithLibpng(const std::string& path, int32_t bands, int depth, int filter, int interlace,
                    const Bytes& pixels) {
    static constexpr int COLOUR_TYPES[5] = {0, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                            PNG_COLOR_TYPE_RGB_ALPHA};
    static constexpr int FILTERS[5] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG,
                                       PNG_FILTER_PAETH};
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 1;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return 1;
    }
    png_init_io(png, f);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, FILTERS[filter]);
    png_set_IHDR(png, info, W, H, depth, COLOUR_TYPES[bands], interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    size_t rowBytes = size_t{W} * bands * depth / 8;
    std::vector<png_bytep> rows(H);
    for (int32_t y = 0; y < H; y++) rows[y] = const_cast<png_bytep>(pixels.data() + y * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 ? 0 : 1;
}

// Every other band of four rows in steps of 32, where Paeth's neighbours
// often lie equally near and its order of ties decides.
Bytes tiedPlanes(Bytes planes) {
    for (size_t i = 0; i < planes.size(); i++)
        if (i / W % H / 4 % 2 == 0) planes[i] &= 0xe0;
    return planes;
}

// Bands (one after another) as pixels of depth 8 or 16; a 16-bit sample
// takes the band's byte high and noise low, which the reader must drop.
Bytes pixelsOf(const Bytes& planes, int32_t bands, int depth) {
    Bytes low = noise(int64_t{W} * H * bands, 29), out;
    for (int32_t i = 0; i < W * H; i++)
        for (int32_t b = 0; b < bands; b++) {
            out.push_back(planes[b * W * H + i]);
            if (depth == 16) out.push_back(low[i * bands + b]);
        }
    return out;
}

// Each row's filter type in one of our files, its IDAT chunks joined and
// inflated; *chunks counts the IDAT chunks. Empty when the data is not
// rowBytes + 1 bytes a line.
Bytes rowFilters(const Bytes& file, size_t rowBytes, int32_t lines, int* chunks) {
    Bytes data, rows((rowBytes + 1) * lines);
    *chunks = 0;
    for (size_t at = 8; at + 12 <= file.size();) {
        size_t length = size_t{file[at]} << 24 | size_t{file[at + 1]} << 16 | size_t{file[at + 2]} << 8 | file[at + 3];
        if (at + 12 + length > file.size()) return {};
        if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) {
            data.insert(data.end(), file.begin() + at + 8, file.begin() + at + 8 + length);
            ++*chunks;
        }
        at += 12 + length;
    }
    uLongf made = rows.size();
    if (uncompress(rows.data(), &made, data.data(), data.size()) != Z_OK || made != rows.size()) return {};
    Bytes filters;
    for (int32_t y = 0; y < lines; y++) filters.push_back(rows[(rowBytes + 1) * y]);
    return filters;
}

}  // namespace

TEST_F(PngTest, WeReadWhatPillowAndImageMagickWriteAsPillowDecodesIt) {
    writeSources(dir);
    for (const PeerPng& p : PEER_PNGS) {
        SCOPED_TRACE(p.name);
        std::string out = path("out.png");
        std::remove(out.c_str());
        ASSERT_EQ(runPeerCommand(dir, p.command, W, H), 0);
        ImageWindow* w = freshWindow();
        ASSERT_TRUE(loadsAs(out, w, LOAD_PNG, W, H, p.bands));
        EXPECT_EQ(w->colourKind, p.palette ? COLOURS_OWN : COLOURS_GREY);
        Bytes table, peer = pillowBands(out, &table);
        if (p.palette) {
            // Normalised: the same colours, whatever the order of the entries.
            ASSERT_EQ(table.size(), 768u);
            EXPECT_TRUE(coloursOf(samplesOf(w), w->colours) == coloursOf(peer, table.data()));
        } else {
            EXPECT_TRUE(samplesOf(w) == peer);
        }
        closeWindowSlot(static_cast<int32_t>(w - windowRecord));
    }
}

// Each of the five filters alone over every whole-pixel size (1 to 8
// bytes), plain and interlaced, where each pass's short rows start afresh.
TEST_F(PngTest, EveryFilterAtEveryPixelSizeReadsAsLibpngWroteIt) {
    struct Kind {
        int32_t bands;
        int depth;
    };
    const Kind kinds[] = {{1, 8}, {1, 16}, {2, 8}, {3, 8}, {4, 8}, {3, 16}, {2, 16}, {4, 16}};
    const char* filters[] = {"None", "Sub", "Up", "Average", "Paeth"};
    for (const Kind& k : kinds)
        for (int filter = 0; filter < 5; filter++)
            for (int interlace = 0; interlace < 2; interlace++) {
                SCOPED_TRACE(std::to_string(k.bands) + " bands of " + std::to_string(k.depth) + " bits, " +
                             filters[filter] + (interlace ? ", interlaced" : ""));
                Bytes planes = tiedPlanes(photoLike(W, H, k.bands, 31 + filter));
                std::string out = path("filtered.png");
                ASSERT_EQ(writeWithLibpng(out, k.bands, k.depth, filter, interlace, pixelsOf(planes, k.bands, k.depth)),
                          0);
                ImageWindow* w = freshWindow();
                ASSERT_TRUE(loadsAs(out, w, LOAD_PNG, W, H, k.bands));
                EXPECT_TRUE(samplesOf(w) == planes);
                closeWindowSlot(static_cast<int32_t>(w - windowRecord));
            }
}

TEST_F(PngTest, PillowAndImageMagickReadWhatWeWriteAsItStands) {
    struct Ours {
        const char* name;
        int32_t bands;
        int16_t colourKind;
        const char* pillowMode;
    };
    const Ours ours[] = {
        {"grey", 1, COLOURS_GREY, "L"},      {"own table", 1, COLOURS_OWN, "P"}, {"grey and alpha", 2, COLOURS_GREY, "LA"},
        {"RGB", 3, COLOURS_GREY, "RGB"},     {"RGBA", 4, COLOURS_GREY, "RGBA"},
    };
    for (const Ours& o : ours) {
        SCOPED_TRACE(o.name);
        ImageWindow* w = makeImage(W, H, o.bands, o.bands == 1 && o.colourKind == COLOURS_OWN
                                                      ? noise(W * H, 11)
                                                      : photoLike(W, H, o.bands, 13));
        w->colourKind = o.colourKind;
        if (o.colourKind == COLOURS_GREY) makeGreyRamp(w->colours);
        std::string out = path(std::string(o.name) + ".png");
        ASSERT_EQ(saveImageFile(out.c_str(), w, SAVE_PNG), CODEC_OK);
        Bytes table, peer = pillowBands(out, &table);
        EXPECT_TRUE(peer == samplesOf(w)) << "Pillow";
        if (o.colourKind == COLOURS_OWN) {
            EXPECT_TRUE(table == Bytes(w->colours, w->colours + 768)) << "Pillow's table";
        }
        EXPECT_TRUE(magickRgba(out) == expectedRgba(*w)) << "ImageMagick";
        // And back through our reader (a palette: OwnTableRoundTripKeepsEveryColour).
        ImageWindow* back = freshWindow();
        ASSERT_EQ(loadImage(out.c_str(), back, detectFormat(out.c_str()), 0), CODEC_OK);
        EXPECT_EQ(back->bandCount, o.bands);
        if (o.colourKind != COLOURS_OWN) {
            EXPECT_TRUE(samplesOf(back) == samplesOf(w));
        }
    }
}

// Rows take the filter whose bytes sum least, so these images' rows use all
// five, each undone by the peers as we made it; a palette's rows stay
// unfiltered. A file whose compressed rows pass one IDAT chunk reads whole.
TEST_F(PngTest, OurRowsTakeEveryFilterAPaletteNoneAndLongDataSeveralChunks) {
    struct Case {
        const char* name;
        int32_t width, lines, bands;
        Bytes samples;
        std::set<uint8_t> filters;
        int moreChunks;
    };
    // A photograph's rows never go unfiltered, so a few lines are blank.
    auto blankLines = [](Bytes planes, int32_t bands) {
        for (int32_t b = 0; b < bands; b++) std::fill_n(planes.begin() + b * 256 * 256 + 100 * 256, 4 * 256, 0);
        return planes;
    };
    const Case cases[] = {
        {"grey", 256, 256, 1, blankLines(photoLike(256, 256, 1, 41), 1), {0, 1, 2, 3, 4}, 0},
        {"RGBA", 256, 256, 4, blankLines(photoLike(256, 256, 4, 43), 4), {0, 1, 2, 3, 4}, 0},
        {"own table", 256, 256, 1, noise(256 * 256, 45), {0}, 0},
        {"grey noise past 1 MB", 1200, 1000, 1, noiseBytes(1200 * 1000, 47), {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageWindow* w = makeImage(c.width, c.lines, c.bands, c.samples);
        w->colourKind = std::strcmp(c.name, "own table") == 0 ? COLOURS_OWN : COLOURS_GREY;
        if (w->colourKind == COLOURS_GREY) makeGreyRamp(w->colours);
        std::string out = path("filters.png");
        ASSERT_EQ(saveImageFile(out.c_str(), w, SAVE_PNG), CODEC_OK);
        int chunks = 0;
        Bytes filters = rowFilters(readFile(out), size_t(c.width) * c.bands, c.lines, &chunks);
        ASSERT_EQ(filters.size(), size_t(c.lines));
        if (!c.filters.empty()) {
            std::set<uint8_t> used(filters.begin(), filters.end());
            EXPECT_TRUE(used == c.filters) << testing::PrintToString(std::vector<int>(used.begin(), used.end()));
        }
        EXPECT_EQ(chunks > 1, c.moreChunks == 1);
        Bytes table;
        EXPECT_TRUE(pillowBands(out, &table) == samplesOf(w)) << "Pillow";
        EXPECT_TRUE(magickRgba(out) == expectedRgba(*w)) << "ImageMagick";
        closeWindowSlot(static_cast<int32_t>(w - windowRecord));
    }
}

// A palette whose darkest entry is black and brightest white reads back
// with every pixel's colour kept, whichever entries the normalising moved.
TEST_F(PngTest, OwnTableRoundTripKeepsEveryColour) {
    Bytes table = cubeTable();
    ImageWindow* w = makeImage(W, H, 1, noise(W * H, 17, 216), table);
    std::string out = path("cube.png");
    ASSERT_EQ(saveImageFile(out.c_str(), w, SAVE_PNG), CODEC_OK);
    ImageWindow* back = freshWindow();
    ASSERT_EQ(loadImage(out.c_str(), back, LOAD_PNG, 0), CODEC_OK);
    EXPECT_EQ(back->colourKind, COLOURS_OWN);
    EXPECT_TRUE(coloursOf(samplesOf(back), back->colours) == coloursOf(samplesOf(w), table.data()));
}

TEST_F(PngTest, BandCountsPngCannotHoldAreRefusedAndNothingIsWritten) {
    ImageWindow* w = makeImage(8, 4, 5, noise(8 * 4 * 5, 1));
    std::string out = path("five.png");
    writeFile(out, Bytes{'o', 'l', 'd'});
    EXPECT_EQ(saveImageFile(out.c_str(), w, SAVE_PNG), CODEC_PNG_BANDS);
    EXPECT_TRUE(readFile(out) == (Bytes{'o', 'l', 'd'}));
    EXPECT_STREQ(codecMessage(CODEC_PNG_BANDS), "ERROR... PNG files hold 1, 2, 3 or 4 bands.");
}

TEST_F(PngTest, DamagedAndHostileFilesGiveTheirMessageAndLeaveNoBlock) {
    expectEachReadsAsListed(hostilePngFiles(), LOAD_PNG, "hostile.png");
}
