/*
 * Moves test images between the store, memory and TIFF files, and lays out TIFF files byte by byte
 * for cases the writer would not produce. An image made or read here is a record whose pixelStart
 * and pixelEnd bound a block in the shared store, and the caller must hand it to releaseImage when
 * done. Hand-made files go through buildTiff, which places every number with put in the chosen
 * byte order.
 */
#include "tiff_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "formats/tiff.h"
#include "store/store.h"

ImageWindow makeSampledImage(int32_t width, int32_t lines, int32_t bands, int16_t colourKind,
                             uint8_t (*sample)(int32_t, int32_t, int32_t)) {
    ImageWindow w{};
    w.bitsPerSample = 8;
    w.pixelsPerLine = width;
    w.lineCount = lines;
    w.bandCount = bands;
    w.colourKind = colourKind;
    EXPECT_EQ(allocateImageMemory(int64_t{width} * lines * bands, &w.pixelStart, &w.pixelEnd), 0);
    uint8_t* p = storeBytes(w.pixelStart);
    // Planes follow one another, each line by line: in a 3 x 2 image, band 1 starts at byte 6.
    for (int32_t b = 0; b < bands; b++)
        for (int32_t y = 0; y < lines; y++)
            for (int32_t x = 0; x < width; x++) *p++ = sample(b, x, y);
    return w;
}

Bytes imageBytes(const ImageWindow& window) {
    const uint8_t* p = storeBytes(window.pixelStart);
    return Bytes(p, p + (window.pixelEnd - window.pixelStart));
}

void releaseImage(ImageWindow* window) {
    // A pixelStart of 0 means no block, so releasing a failed read or releasing twice does
    // nothing.
    if (window->pixelStart != 0) releaseImageMemory(window->pixelEnd, window->pixelStart);
    window->pixelStart = window->pixelEnd = 0;
}

CodecStatus writeTiffFile(const std::string& path, const ImageWindow& window) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    CodecStatus status = writeTiffImage(file, &window);
    // Buffered bytes may reach the disk only at fclose, so its failure counts, but it does not
    // replace an earlier error from the writer.
    if (std::fclose(file) != 0 && status == CODEC_OK) status = CODEC_COULD_NOT_WRITE;
    return status;
}

ReadResult readTiffFile(const std::string& path) {
    // Zeroed first, so pixelStart is 0 unless the reader sets it.
    ReadResult r{};
    r.status = readTiffImage(path.c_str(), &r.window);
    return r;
}



namespace {

void put(Bytes* b, size_t at, uint32_t value, int size, bool big) {
    if (b->size() < at + size) b->resize(at + size);
    // The multiplication binds before the shift. For 0x0102 in two bytes, big-endian shifts by 8
    // then 0 and stores 01 02; little-endian stores 02 01.
    for (int i = 0; i < size; i++) (*b)[at + i] = static_cast<uint8_t>(value >> 8 * (big ? size - 1 - i : i));
}

int typeSize(uint16_t type) { return type == 3 ? 2 : type == 4 ? 4 : type == 5 ? 8 : 1; }

}  // namespace

Bytes buildTiff(bool big, const std::vector<FixtureEntry>& entries, const Bytes& data) {
    Bytes b;
    b.push_back(big ? 'M' : 'I');
    b.push_back(big ? 'M' : 'I');
    put(&b, 2, 42, 2, big);
    put(&b, 4, 8, 4, big);
    put(&b, 8, static_cast<uint32_t>(entries.size()), 2, big);
    // Two cursors: the next 12-byte entry, and the next free byte after the directory and its
    // 4-byte next-IFD link. Nine entries put the second at 122.
    size_t at = 10, extra = 10 + 12 * entries.size() + 4;
    put(&b, extra - 4, 0, 4, big);
    for (const FixtureEntry& e : entries) {
        int size = typeSize(e.type);
        // Rationals are given as numerator, denominator pairs.
        uint32_t count = static_cast<uint32_t>(e.type == 5 ? e.values.size() / 2 : e.values.size());
        int valueSize = e.type == 5 ? 4 : size;
        put(&b, at, e.tag, 2, big);
        put(&b, at + 2, e.type, 2, big);
        put(&b, at + 4, count, 4, big);
        size_t target = at + 8;
        // Values fit in the entry up to 4 bytes. Three SHORTs take 6, so the entry holds their
        // offset instead, and an odd length is padded to keep offsets even.
        if (count * size > 4) {
            put(&b, at + 8, static_cast<uint32_t>(extra), 4, big);
            target = extra;
            extra += count * size + (count * size & 1);
        } else {
            // Clears the whole field, since a short value fills only its first bytes: a big-endian
            // SHORT 8 becomes 00 08 00 00.
            put(&b, at + 8, 0, 4, big);
        }
        for (size_t i = 0; i < e.values.size(); i++) put(&b, target + i * valueSize, e.values[i], valueSize, big);
        at += 12;
    }
    // Anything past this point would be cut off by the resize below.
    EXPECT_LE(extra, FIXTURE_DATA_AT);
    b.resize(FIXTURE_DATA_AT);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

uint8_t photoSample(int32_t band, int32_t x, int32_t y) {
    uint32_t noise = static_cast<uint32_t>(x) * 7919u + static_cast<uint32_t>(y) * 104729u +
                     static_cast<uint32_t>(band) * 15485863u;
    noise ^= noise >> 13;
    noise *= 0x5bd1e995u;
    // A gradient plus 0 to 7 from the hash's top three bits, wrapping at 256; band 1 at the origin
    // gives 80 to 87.
    return static_cast<uint8_t>((x * 3 + y * 2 + band * 80) + (noise >> 29));
}
