// GIFs against real peers: ImageMagick, Pillow and giflib read what we write,
// and we read what they write, with the same colour at every pixel.
#include <cstring>

#include "gif_fixture.h"

namespace {

// 200 colours spread over the cube, black at 0 and white at 1, so that
// normalising on reading moves entries but changes no colour shown.
Bytes palette200() {
    // The 768 zero bytes make entry 0 black, and entries 200 to 255 black as well, so samples have
    // to stay below 200 for black to have a single index.
    Bytes t(768, 0);
    // Red stays at or below 250 and blue at or above 8, so none of these entries can be a second
    // white or black. Entry 2, for example, is (74, 182, 114).
    for (int i = 2; i < 200; i++) {
        t[3 * i] = static_cast<uint8_t>(i * 37 % 251);
        t[3 * i + 1] = static_cast<uint8_t>(i * 91 % 241);
        t[3 * i + 2] = static_cast<uint8_t>(i * 53 % 239 + 8);
    }
    t[3] = t[4] = t[5] = 255;
    return t;
}

// Indices below 200 with some black and white among them.
Bytes indices200(int32_t width, int32_t lines, uint32_t seed) {
    Bytes b = gifPhotoLike(width, lines, seed);
    // Every 97th sample is forced to black or white by its parity: sample 0 gives 0, 97 gives 1,
    // 194 gives 0. The others are scaled, 255 to 199 and 128 to 99, so no index reaches 200.
    for (size_t i = 0; i < b.size(); i++) b[i] = static_cast<uint8_t>(i % 97 == 0 ? i % 2 : b[i] * 199 / 255);
    return b;
}

// The index is promoted to int before the multiplication, so 3 * 255 does not wrap. The table must
// hold three bytes for every index that occurs; a six-byte table allows only 0 and 1.
Bytes expand(const Bytes& indices, const Bytes& colours) {
    Bytes rgb;
    for (uint8_t i : indices) rgb.insert(rgb.end(), colours.begin() + 3 * i, colours.begin() + 3 * i + 3);
    return rgb;
}

// Arguments are width, height, mode, interlace flag and output name. A sixth argument, whatever
// its text, adds a comment block. The script reads 'pixels', and in mode P also 'palette', from
// the directory it runs in.
const char* const PILLOW_WRITER =
    "import sys\n"
    "from PIL import Image\n"
    "w, h, mode, interlace = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], sys.argv[4] == '1'\n"
    "im = Image.frombytes(mode, (w, h), open('pixels', 'rb').read())\n"
    "if mode == 'P': im.putpalette(list(open('palette', 'rb').read()))\n"
    "extra = {'comment': b'made by Pillow'} if len(sys.argv) > 6 else {}\n"
    "im.save(sys.argv[5], interlace=interlace, optimize=False, **extra)\n";

// A giflib text description: a screen map and an image, which may have a
// local map, be interlaced and follow a graphic control extension.
std::string gifbuildText(int32_t width, int32_t lines, const Bytes& screenMap, const Bytes& localMap,
                         int interlaced, int control, const Bytes& pixels) {
    // Each entry is named by a letter, the first 'a', the second 'b', and the raster below uses
    // the same letters. This suits small tables only: after 26 entries the names run past 'z'.
    auto map = [](const Bytes& t) {
        std::string s;
        for (size_t i = 0; i < t.size() / 3; i++)
            s += "rgb " + std::to_string(t[3 * i]) + " " + std::to_string(t[3 * i + 1]) + " " +
                 std::to_string(t[3 * i + 2]) + " is " + static_cast<char>('a' + i) + "\n";
        return s + "end\n";
    };
    std::string s = "screen width " + std::to_string(width) + "\nscreen height " + std::to_string(lines) + "\n";
    s += "screen map\n" + map(screenMap) + "\n";
    // The control block has to come before the image, because it applies to the image that follows
    // it.
    if (control) s += "graphics control\ndisposal mode 0\ndelay 5\nend\n\n";
    s += "image\nimage left 0\nimage top 0\n";
    if (interlaced) s += "image interlaced\n";
    if (!localMap.empty()) s += "image map\n" + map(localMap);
    s += "image bits " + std::to_string(width) + " by " + std::to_string(lines) + "\n";
    for (int32_t y = 0; y < lines; y++) {
        // Pixel 3 is written as 'd'. With a local map present the letter refers to that map, so
        // pixels must be below its entry count.
        for (int32_t x = 0; x < width; x++) s += static_cast<char>('a' + pixels[static_cast<size_t>(y * width + x)]);
        s += "\n";
    }
    return s;
}

}  // namespace

TEST_F(GifTest, PeersReadWhatWeWriteWithTheSameColours) {
    struct Case {
        const char* name;
        int32_t width, lines;
        int16_t bitsPerSample;
        Bytes samples;
    };
    const Case cases[] = {
        {"photo", 257, 193, 8, indices200(257, 193, 1)},
        {"noise", 300, 200, 8, noise(300 * 200, 2, 200)},
        {"solid", 640, 480, 8, Bytes(640 * 480, 7)},
        {"1 bit", 71, 33, 1, noise(71 * 33, 3, 2)},
        {"4 bits", 64, 50, 4, noise(64 * 50, 4, 16)},
        {"wide", 3000, 3, 8, noise(3000 * 3, 5, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageWindow* source = makeImage(c.width, c.lines, 1, c.samples, palette200());
        source->bitsPerSample = c.bitsPerSample;
        std::string file = path(std::string(c.name) + ".gif");
        ASSERT_EQ(saveGif(file, source), 0);
        // The window's own colours are the reference, so each peer is compared with the source and
        // not with another peer.
        Bytes colours = coloursOf(source);
        EXPECT_TRUE(magickColours(file) == colours);
        EXPECT_TRUE(pillowColours(file) == colours);
        EXPECT_TRUE(giflibColours(file) == colours);
        // Frees slot 0 so that the next case's image can take it.
        closeWindowSlot(0);
    }
}

TEST_F(GifTest, WeReadWhatPeersWriteWithTheSameColours) {
    const int32_t w = 83, h = 61;
    Bytes indices = indices200(w, h, 9);
    Bytes palette = palette200();
    writeFile(path("pixels.rgb"), expand(indices, palette));
    writeFile(path("pixels"), indices);
    writeFile(path("palette"), palette);
    writeFile(path("writer.py"), Bytes(PILLOW_WRITER, PILLOW_WRITER + std::strlen(PILLOW_WRITER)));
    // Neither colour is black or white, so the reader has to show them unchanged even though it
    // places black and white in its table.
    Bytes twoColours = {200, 30, 30, 20, 20, 120};
    Bytes twoIndices = noise(w * h, 10, 2);
    writeFile(path("two.rgb"), expand(twoIndices, twoColours));
    Bytes grey = gifPhotoLike(w, h, 11);
    // Both ends of the grey range are present whatever the generator gives.
    grey[0] = 0, grey[1] = 255;
    writeFile(path("grey"), grey);
    Bytes four = {0, 0, 0, 255, 255, 255, 90, 10, 10, 10, 90, 10};
    // Differs from the screen map at all four indices, so a reader that picked the wrong table
    // would show a wrong colour at every pixel.
    Bytes local = {250, 200, 0, 0, 60, 120, 30, 30, 30, 140, 0, 140};
    Bytes fourIndices = noise(w * h, 12, 4);
    // The lambda keeps the text in a named string, so both iterators come from the same object.
    writeFile(path("local.txt"), [&] {
        std::string t = gifbuildText(w, h, four, local, 1, 1, fourIndices);
        return Bytes(t.begin(), t.end());
    }());
    writeFile(path("two.txt"), [&] {
        std::string t = gifbuildText(w, h, twoColours, {}, 0, 0, twoIndices);
        return Bytes(t.begin(), t.end());
    }());

    // Raw samples carry no header, so ImageMagick has to be told the size and depth.
    const std::string size = " -size " + std::to_string(w) + "x" + std::to_string(h) + " -depth 8 ";
    const std::string args = " " + std::to_string(w) + " " + std::to_string(h) + " ";
    struct Maker {
        const char* name;
        std::string command;
        int interlaced;
    };
    // The order matters: the grey case copies its samples over 'pixels', which both mode P cases
    // read, so it must come after them. Its trailing "c" is the sixth argument that turns the
    // comment on.
    const Maker makers[] = {
        {"magick.gif", "convert" + size + "rgb:pixels.rgb magick.gif", 0},
        {"magick-interlaced.gif", "convert" + size + "rgb:pixels.rgb -interlace GIF magick-interlaced.gif", 1},
        {"magick-two.gif", "convert" + size + "rgb:two.rgb magick-two.gif", 0},
        {"magick-grey.gif", "convert" + size + "gray:grey magick-grey.gif", 0},
        {"pillow.gif", "/usr/bin/python3 writer.py" + args + "P 0 pillow.gif", 0},
        {"pillow-interlaced.gif", "/usr/bin/python3 writer.py" + args + "P 1 pillow-interlaced.gif", 1},
        {"pillow-grey-89a.gif", "cp grey pixels && /usr/bin/python3 writer.py" + args + "L 0 pillow-grey-89a.gif c", 0},
        {"giflib-local-interlaced.gif", "gifbuild < local.txt > giflib-local-interlaced.gif", 1},
        {"giflib-two.gif", "gifbuild < two.txt > giflib-two.gif", 0},
    };
    for (const Maker& m : makers) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(runIn(dir, m.command), 0) << m.command;
        std::string file = path(m.name);
        // Bit 0x40 of the image descriptor marks interlacing. Checking it shows that the peer
        // honoured the option, so the interlaced cases do exercise that path.
        EXPECT_EQ(strictDecode(readFile(file)).imageFlags & 0x40, m.interlaced ? 0x40 : 0);
        // The reference is ImageMagick's reading of the finished file, not the input samples, so a
        // colour changed by the writing tool does not count against our reader.
        Bytes peer = magickColours(file);
        // Without this, two empty results would compare equal and pass for agreement.
        ASSERT_FALSE(peer.empty());
        EXPECT_TRUE(pillowColours(file) == peer);
        ImageWindow* window = freshWindow();
        ASSERT_EQ(loadGif(file, window), 0);
        EXPECT_EQ(window->pixelsPerLine, w);
        EXPECT_EQ(window->lineCount, h);
        EXPECT_TRUE(coloursOf(window) == peer);
    }
    // The files are what their names say.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(readFile(path("pillow-grey-89a.gif")).data()), 6), "GIF89a");
    // Byte 10 follows the signature, width and height. Mask 0x87 keeps the table-present bit and
    // the three size bits, where n means 2^(n+1) entries, so 0x80 is a table of 2.
    EXPECT_EQ(readFile(path("giflib-two.gif"))[10] & 0x87, 0x80);   // a global table of 2 entries
    EXPECT_EQ(readFile(path("magick-two.gif"))[10] & 0x87, 0x80);
    // 0x81 is a local table with size bits 1, so 2^2 = 4 entries. The mask leaves out the
    // interlace bit, which the loop has already checked.
    EXPECT_EQ(strictDecode(readFile(path("giflib-local-interlaced.gif"))).imageFlags & 0x87, 0x81);
}
