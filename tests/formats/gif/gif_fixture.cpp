/*
 * Passes images through the program's GIF writer and reader, and supplies other ways to judge the
 * result. The builders return byte strings that are joined into a whole file: header, descriptor,
 * then packed codes cut into sub-blocks. strictDecode goes the opposite way, collecting the
 * sub-blocks before it decodes their codes, while referenceCodes works out a code sequence
 * straight from the pixels. The peer functions run outside tools and return RGB bytes in the same
 * layout as coloursOf, so the two can be compared directly.
 */
#include "gif_fixture.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "formats/gif.h"
#include "store/store.h"
#include "test_support.h"

CodecStatus GifTest::saveGif(const std::string& file, const ImageWindow* window) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    CodecStatus status = writeGifImage(f, window);
    // Buffered bytes may be written only at this point, so a write error can show up here after
    // the codec has reported its status.
    EXPECT_EQ(std::fclose(f), 0);
    return status;
}

CodecStatus GifTest::loadGif(const std::string& file, ImageWindow* window) {
    return readGifImage(file.c_str(), window);
}

CodecStatus GifTest::loadGifBytes(const Bytes& bytes, ImageWindow* window) {
    // The name is fixed, so each call replaces the file of the one before.
    std::string file = path("fixture.gif");
    writeFile(file, bytes);
    return loadGif(file, window);
}

Bytes coloursOf(const ImageWindow* window) {
    int64_t count = int64_t{window->pixelsPerLine} * window->lineCount;
    const uint8_t* p = storeBytes(window->pixelStart);
    Bytes rgb(static_cast<size_t>(3 * count));
    // A sample is an entry number and an entry is three bytes: sample 5 copies bytes 15 to 17 of
    // the table.
    for (int64_t i = 0; i < count; i++) std::memcpy(&rgb[3 * i], window->colours + 3 * p[i], 3);
    return rgb;
}

static uint32_t nextRandom(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are
    // dropped.
    return *state >> 8;
}

Bytes gifPhotoLike(int32_t width, int32_t lines, uint32_t seed) {
    Bytes out(static_cast<size_t>(int64_t{width} * lines));
    uint32_t state = seed;
    for (int32_t y = 0; y < lines; y++) {
        for (int32_t x = 0; x < width; x++) {
            // The waves stay within 128 - 115 = 13 and 128 + 115 = 243, and the noise adds -6 to
            // 6, so values lie in 7..249 and the slopes are not flattened by clipping.
            double v = 128 + 70 * std::sin(x / 41.0 + y / 97.0) + 45 * std::cos(y / 23.0 - x / 180.0);
            v += static_cast<int>(nextRandom(&state) % 13) - 6;
            out[static_cast<size_t>(int64_t{y} * width + x)] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    return out;
}

// ---- hand-made files ----------------------------------------------------------

Bytes packCodes(const std::vector<Code>& codes) {
    Bytes out;
    uint64_t bits = 0;
    int count = 0;
    for (const Code& c : codes) {
        // A value must fit its width, or its upper bits would mix with the next code. The 3-bit
        // codes 4, 1, 5 add up to 4 + 8 + 320 = 0x14C, which goes out as 0x4C and then 0x01 for
        // the ninth bit.
        bits |= uint64_t{c.value} << count;
        count += c.width;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(bits));
            bits >>= 8;
            count -= 8;
        }
    }
    if (count > 0) out.push_back(static_cast<uint8_t>(bits));
    return out;
}

Bytes subBlocks(const Bytes& data, size_t blockSize) {
    Bytes out;
    // blockSize must be 1 to 255: the length is a single byte, and a length of 0 would end the
    // data. 600 bytes at 255 give blocks of 255, 255 and 90; empty data gives the terminator
    // alone.
    for (size_t i = 0; i < data.size(); i += blockSize) {
        size_t n = std::min(blockSize, data.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(i), data.begin() + static_cast<long>(i + n));
    }
    out.push_back(0);
    return out;
}

static uint8_t tableFlags(const Bytes& table) {
    if (table.empty()) return 0;
    // Finds the size field for 2^(bits+1) entries: 12 bytes are 4 entries, so bits stops at 1 and
    // the result is 0x81; 768 bytes give 0x87.
    int bits = 0;
    while ((3u << (bits + 1)) < table.size()) bits++;
    return static_cast<uint8_t>(0x80 | bits);
}

Bytes gifHeader(const char* signature, int width, int height, const Bytes& table) {
    Bytes out(signature, signature + 6);
    out = out + Bytes{static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8), static_cast<uint8_t>(height),
                      static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(tableFlags(table) | 0x70), 0, 0};
    return out + table;
}

Bytes imageDescriptor(int width, int height, int interlaced, const Bytes& localTable) {
    uint8_t flags = static_cast<uint8_t>(tableFlags(localTable) | (interlaced ? 0x40 : 0));
    Bytes out{',', 0, 0, 0, 0, static_cast<uint8_t>(width), static_cast<uint8_t>(width >> 8),
              static_cast<uint8_t>(height), static_cast<uint8_t>(height >> 8), flags};
    return out + localTable;
}

Bytes table(std::initializer_list<uint8_t> rgb) { return Bytes(rgb); }

// A clear code before every 2^s - 2 literals: a decoder widens when its next
// free code (2^s + 2 after a clear, one more for every code but the first)
// reaches 2^(s+1).
Bytes literalStream(const Bytes& pixels, int s) {
    uint32_t clear = 1u << s;
    std::vector<Code> codes;
    for (size_t i = 0; i < pixels.size(); i++) {
        // With s = 2 the clear code is 4 and comes before every second pixel. The next free code
        // is 6 after it and 7 after two literals, so it never reaches 8, where codes would grow to
        // 4 bits. s must be at least 2 and pixels below 2^s.
        if (i % (clear - 2) == 0) codes.push_back({clear, s + 1});
        codes.push_back({pixels[i], s + 1});
    }
    codes.push_back({clear + 1, s + 1});
    return Bytes{static_cast<uint8_t>(s)} + subBlocks(packCodes(codes));
}

// ---- an independent decoder ----------------------------------------------------

static size_t skipTable(uint8_t flags) { return (flags & 0x80) ? size_t{3} << ((flags & 7) + 1) : 0; }

// The string of a code, by its prefix chain.
static Bytes stringOf(uint32_t code, uint32_t clear, const std::vector<uint32_t>& prefix, const Bytes& suffix) {
    // The chain yields the last byte first, hence the reversal at the end. It stops at a code
    // below clear, which stands for its own byte.
    Bytes s;
    while (code >= clear) {
        s.push_back(suffix[code]);
        code = prefix[code];
    }
    s.push_back(static_cast<uint8_t>(code));
    return Bytes(s.rbegin(), s.rend());
}

static std::string decodeCodeStream(StrictDecode* r, const Bytes& data) {
    const uint32_t clear = 1u << r->codeSize, endCode = clear + 1;
    std::vector<uint32_t> prefix(4096);
    Bytes suffix(4096);
    uint32_t next = clear + 2;
    int width = r->codeSize + 1;
    int64_t previous = -1;
    size_t bit = 0;
    for (;;) {
        if (bit + width > data.size() * 8) return "the data ends before the end code";
        uint32_t code = 0;
        for (int i = 0; i < width; i++, bit++) code |= ((data[bit / 8] >> (bit % 8)) & 1u) << i;
        r->codes.push_back(code);
        if (code == clear) {
            // A clear code empties the table by moving next back; old entries stay in the arrays
            // but cannot be reached until they are overwritten.
            next = clear + 2;
            width = r->codeSize + 1;
            previous = -1;
            continue;
        }
        if (code == endCode) break;
        Bytes s;
        if (code < clear || code < next) s = stringOf(code, clear, prefix, suffix);
        else if (code == next && previous >= 0) {
            // The code is the entry about to be made, so its string is the previous one plus that
            // string's own first byte. At code size 2, codes 1 and 6 after a clear give 1, then 1
            // 1.
            s = stringOf(static_cast<uint32_t>(previous), clear, prefix, suffix);
            s.push_back(s[0]);
        } else return "code " + std::to_string(code) + " beyond the next free one";
        // The first code after a clear has no predecessor and adds no entry; at 4096 entries the
        // table stays as it is until the next clear.
        if (previous >= 0 && next < 4096) {
            prefix[next] = static_cast<uint32_t>(previous);
            suffix[next] = s[0];
            // Widening comes right after the entry is added: at code size 2, codes grow from 3 to
            // 4 bits when next becomes 8. The width stops at 12.
            if (++next == (1u << width) && width < 12) width++;
        }
        r->pixels.insert(r->pixels.end(), s.begin(), s.end());
        previous = code;
    }
    if ((bit + 7) / 8 != data.size()) return "bytes after the end code";
    if (bit % 8 != 0 && (data.back() >> (bit % 8)) != 0) return "padding bits set";
    return "";
}

StrictDecode strictDecode(const Bytes& f) {
    StrictDecode r;
    // Six signature bytes and seven of the screen descriptor come before the global table.
    size_t p = 13;
    if (f.size() < 13 || (std::memcmp(f.data(), "GIF87a", 6) && std::memcmp(f.data(), "GIF89a", 6))) {
        r.error = "signature";
        return r;
    }
    p += skipTable(f[10]);
    while (p + 1 < f.size() && f[p] == '!') {
        // Steps over the mark and label, then from length byte to length byte up to the zero that
        // ends the extension.
        for (p += 2; p < f.size() && f[p] != 0; p += f[p] + 1) {}
        p++;
    }
    if (p + 11 > f.size() || f[p] != ',') {
        r.error = "no image descriptor";
        return r;
    }
    size_t expected = size_t(f[p + 5] | f[p + 6] << 8) * size_t(f[p + 7] | f[p + 8] << 8);
    r.imageFlags = f[p + 9];
    p += 10 + skipTable(f[p + 9]);
    r.codeSize = p < f.size() ? f[p++] : 0;
    Bytes data;
    while (p < f.size() && f[p] != 0) {
        size_t n = f[p];
        // A block cut short leaves p on its nonzero length, which the terminator test below then
        // reports.
        if (p + 1 + n > f.size()) break;
        r.blockLengths.push_back(n);
        data.insert(data.end(), f.begin() + static_cast<long>(p + 1), f.begin() + static_cast<long>(p + 1 + n));
        p += n + 1;
    }
    // The length is compared first, so that f[p] and f[p + 1] are read only when both exist. The
    // trailer must directly follow the first image and end the file.
    if (p + 2 != f.size() || f[p] != 0 || f[p + 1] != ';') r.error = "no terminator and trailer at the end";
    else if (r.codeSize < 2 || r.codeSize > 11) r.error = "code size";
    else r.error = decodeCodeStream(&r, data);
    if (r.error.empty() && r.pixels.size() != expected) r.error = "pixel count";
    return r;
}

std::vector<uint32_t> referenceCodes(const Bytes& pixels, int codeSize) {
    const uint32_t clear = 1u << codeSize;
    std::map<std::pair<uint32_t, uint8_t>, uint32_t> table;
    std::vector<uint32_t> codes{clear};
    uint32_t next = clear + 2;
    int64_t current = -1;
    for (uint8_t c : pixels) {
        if (current < 0) {
            current = c;
            continue;
        }
        auto found = table.find({static_cast<uint32_t>(current), c});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        // The string so far is written when adding c gives a pair not yet in the table, and c
        // starts the next string. At code size 2, pixels 1 1 1 give codes 4, 1, 6, 5.
        table[{static_cast<uint32_t>(current), c}] = next++;
        codes.push_back(static_cast<uint32_t>(current));
        current = c;
        // Code 4095 has just been given out. c is written here on its own, so current is reset;
        // keeping it would write the pixel twice.
        if (next == 4096) {
            codes.push_back(c);
            codes.push_back(clear);
            table.clear();
            next = clear + 2;
            current = -1;
        }
    }
    if (current >= 0) codes.push_back(static_cast<uint32_t>(current));
    codes.push_back(clear + 1);
    return codes;
}

// ---- peers --------------------------------------------------------------------

int runIn(const std::string& dir, const std::string& command) { return runCommand("cd '" + dir + "' && " + command); }

static Bytes peerOutput(const std::string& command, const std::string& out) {
    // Removes the output of an earlier run, which could otherwise be taken for this one's.
    std::remove(out.c_str());
    if (runCommand(command + " 2>/dev/null") != 0) return {};
    return readFile(out);
}

Bytes magickColours(const std::string& file) {
    std::string out = file + ".magick.rgb";
    // [0] picks the first image, and the depth makes each component one byte whatever the tool
    // would choose.
    return peerOutput("convert '" + file + "[0]' -depth 8 'rgb:" + out + "'", out);
}

Bytes pillowColours(const std::string& file) {
    std::string out = file + ".pillow.rgb";
    return peerOutput("/usr/bin/python3 -c 'import sys; from PIL import Image; im = Image.open(sys.argv[1]); "
                      "open(sys.argv[2], \"wb\").write(im.convert(\"RGB\").tobytes())' '" +
                          file + "' '" + out + "'",
                      out);
}

Bytes giflibColours(const std::string& file) {
    std::string out = file + ".giflib.rgb";
    // With -1 the tool writes one file of interleaved triplets instead of one file per colour.
    return peerOutput("gif2rgb -1 -o '" + out + "' '" + file + "'", out);
}
