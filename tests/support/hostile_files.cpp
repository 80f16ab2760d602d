/*
 * Builds TIFF, PNG and JPEG files in memory and pairs the PNG and JPEG ones with the status a
 * reader must return. The TIFF files are fixed headers padded to size. PNG files are put together
 * from header fields, a zlib stream and chunks with computed CRCs, while JPEG files come from the
 * turbojpeg encoder. Each list starts from a good file, finds places in it by chunk type or
 * marker, and changes copies of it or rebuilds it with one part wrong.
 */
#include "hostile_files.h"

namespace {

// The size is 8 + 2 + 7 * 12 + 4 = 98, so the colours follow directly and end at 98 + 768 = 866,
// where the strip offset points. Length times 3 is 4295032803, or 65507 modulo 2^32; times the
// width read as -65506, that leaves 3865754, the small block the wrapped product asks for.
const uint8_t WRAPPING_TIFF[98] = {
    'I', 'I', 42, 0, 8, 0, 0, 0,                            // Intel order, the IFD at 8
    7, 0,                                                   // 7 entries
    0x00, 0x01, 4, 0, 1, 0, 0, 0, 0x1e, 0x00, 0xff, 0xff,   // 256 ImageWidth LONG: 4294901790
    0x01, 0x01, 4, 0, 1, 0, 0, 0, 0xa1, 0xaa, 0x55, 0x55,   // 257 ImageLength LONG: 1431677601
    0x02, 0x01, 3, 0, 1, 0, 0, 0, 8, 0, 0, 0,               // 258 BitsPerSample SHORT: 8
    0x11, 0x01, 1, 0, 12, 0, 0, 0, 0x62, 0x03, 0, 0,        // 273 StripOffsets BYTE (the first layout): at 866
    0x15, 0x01, 4, 0, 1, 0, 0, 0, 3, 0, 0, 0,               // 277 SamplesPerPixel LONG: 3
    0x1c, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,               // 284 PlanarConfiguration SHORT: 2
    0x2d, 0x01, 3, 0, 0, 3, 0, 0, 98, 0, 0, 0,              // 301 the colours, 768 bytes at 98
    0, 0, 0, 0,                                             // no next IFD
};

// The size is 8 + 2 + 10 * 12 + 4 = 134, so the strip offsets are said to begin just past the
// header. With separate planes and a single line there is one strip per band, which is why the
// offset count equals the band count and the claims agree with each other.
const uint8_t MANY_BANDS_TIFF[134] = {
    'I', 'I', 42, 0, 8, 0, 0, 0,                            // Intel order, the IFD at 8
    10, 0,                                                  // 10 entries
    0x00, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 256 ImageWidth SHORT: 1
    0x01, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 257 ImageLength SHORT: 1
    0x02, 0x01, 3, 0, 0xff, 0xff, 0xff, 0xff, 8, 0, 0, 0,   // 258 BitsPerSample SHORT, 4294967295 of them
    0x03, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 259 Compression SHORT: none
    0x06, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 262 Photometric SHORT: black is zero
    0x11, 0x01, 4, 0, 0xff, 0xff, 0xff, 0xff, 134, 0, 0, 0, // 273 StripOffsets LONG, 4294967295 of them
    0x15, 0x01, 4, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff,   // 277 SamplesPerPixel LONG: 4294967295
    0x16, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 278 RowsPerStrip SHORT: 1
    0x17, 0x01, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 279 StripByteCounts LONG: 1
    0x1c, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,               // 284 PlanarConfiguration SHORT: 2
    0, 0, 0, 0,                                             // no next IFD
};

}  // namespace

std::vector<uint8_t> wrappingTiff() {
    std::vector<uint8_t> f(WRAPPING_TIFF, WRAPPING_TIFF + sizeof WRAPPING_TIFF);
    f.resize(866 + 12, 0);   // the colours, then 12 samples
    return f;
}

std::vector<uint8_t> manyBandsTiff() {
    std::vector<uint8_t> f(MANY_BANDS_TIFF, MANY_BANDS_TIFF + sizeof MANY_BANDS_TIFF);
    // Eight bytes, enough for two of the 4294967295 LONG offsets claimed.
    f.resize(f.size() + 8, 7);   // a little room where the strips would be
    return f;
}

// ---- PNG and JPEG ------------------------------------------------------------

#include <turbojpeg.h>
#include <zlib.h>

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

void putBig32(Bytes* b, uint32_t v) {
    // Multiplication binds tighter than the shift, so the bytes come from bits 24, 16, 8 and 0: 20
    // is written as 0, 0, 0, 20.
    for (int i = 3; i >= 0; i--) b->push_back(static_cast<uint8_t>(v >> 8 * i));
}


Bytes ihdr(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType) {
    Bytes d;
    putBig32(&d, width);
    putBig32(&d, height);
    // The three zeros are the compression method, the filter method and no interlacing, making 13
    // bytes of data.
    for (uint8_t v : {depth, colourType, uint8_t{0}, uint8_t{0}, uint8_t{0}}) d.push_back(v);
    return d;
}

// Rows of 8-bit grey with filter 0.
Bytes greyRows(uint32_t width, uint32_t height) {
    Bytes rows;
    for (uint32_t y = 0; y < height; y++) {
        // The filter byte makes a row width + 1 bytes long: 21 for the 20-wide images below, the
        // stride hostilePngFiles counts in.
        rows.push_back(0);
        for (uint32_t x = 0; x < width; x++) rows.push_back(static_cast<uint8_t>(x * 7 + y * 3));
    }
    return rows;
}

// Where the chunk of a type starts in a file (its length field); 0 when absent.
size_t chunkAt(const Bytes& f, const char* type) {
    for (size_t at = 8; at + 8 <= f.size();) {
        if (std::memcmp(&f[at + 4], type, 4) == 0) return at;
        uint32_t length = uint32_t{f[at]} << 24 | uint32_t{f[at + 1]} << 16 | uint32_t{f[at + 2]} << 8 | f[at + 3];
        // 12 covers the length, type and CRC fields around the data. From the signature's end at
        // 8, an IHDR of 13 bytes leads to 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return 0;
}

// The file is taken by value, so the caller's good one stays intact for the next case. The
// position must lie inside it.
Bytes withByte(Bytes f, size_t at, uint8_t v) {
    f[at] = v;
    return f;
}

Bytes flipped(Bytes f, size_t at) { return withByte(f, at, static_cast<uint8_t>(f[at] ^ 1)); }

Bytes cut(Bytes f, size_t size) {
    f.resize(size);
    return f;
}

Bytes withBig32(Bytes f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; i++) f[at + i] = static_cast<uint8_t>(v >> 8 * (3 - i));
    return f;
}

// The default format is -1 because TJPF_RGB is itself 0; a negative value lets the band count
// choose between grey and RGB. The encoder's pixel size must match, so CMYK takes four bytes
// whatever the band count.
Bytes jpegOf(int bands, int flags, int pixelFormat = -1) {
    const int w = 40, h = 24, size = pixelFormat == TJPF_CMYK ? 4 : bands;
    Bytes pixels(w * h * size);
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = static_cast<uint8_t>(i * 13 + i / 97);
    tjhandle coder = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long n = 0;
    int format = pixelFormat >= 0 ? pixelFormat : bands == 1 ? TJPF_GRAY : TJPF_RGB;
    // A null buffer with size 0 makes the encoder allocate the output, which therefore goes back
    // through tjFree after the copy. The 0 after the width means rows without padding.
    tjCompress2(coder, pixels.data(), w, 0, h, format, &out, &n, bands == 1 ? TJSAMP_GRAY : TJSAMP_420, 80, flags);
    Bytes f(out, out + n);
    tjFree(out);
    tjDestroy(coder);
    return f;
}

// Where a marker first stands in a JPEG file.
size_t markerAt(const Bytes& f, uint8_t marker) {
    for (size_t i = 0; i + 1 < f.size(); i++)
        if (f[i] == 0xff && f[i + 1] == marker) return i;
    return 0;
}

// The last scan of a progressive file repeated until there are far more
// scans than any encoder writes.
Bytes manyScans(Bytes f) {
    size_t last = 0;
    for (size_t i = 0; i + 1 < f.size(); i++)
        if (f[i] == 0xff && f[i + 1] == 0xda) last = i;
    // The last two bytes are the end-of-image marker. They are left off both the repeated scan and
    // the base, then written once after the thousand copies, so the extra scans still belong to
    // the image.
    Bytes scan(f.begin() + static_cast<long>(last), f.end() - 2);
    Bytes out(f.begin(), f.end() - 2);
    for (int k = 0; k < 1000; k++) out.insert(out.end(), scan.begin(), scan.end());
    out.push_back(0xff);
    out.push_back(0xd9);
    return out;
}

}  // namespace

Bytes zlibStream(const Bytes& raw) {
    // compressBound gives the worst case for the buffer; compress2 then replaces n with the length
    // used, and the resize trims to it.
    uLongf n = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(n);
    compress2(out.data(), &n, raw.data(), static_cast<uLong>(raw.size()), 6);
    out.resize(n);
    return out;
}

Bytes pngChunkBytes(const PngChunk& chunk) {
    Bytes b;
    putBig32(&b, static_cast<uint32_t>(chunk.data.size()));
    b.insert(b.end(), chunk.type.begin(), chunk.type.end());
    b.insert(b.end(), chunk.data.begin(), chunk.data.end());
    // The CRC runs over the type and the data but not the length, so the type must be four bytes,
    // and a changed length field leaves the CRC itself valid.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.type.data()), 4);
    // Never a null pointer: zlib answers that with its starting value.
    static const Bytef NONE = 0;
    crc = crc32(crc, chunk.data.empty() ? &NONE : chunk.data.data(), static_cast<uInt>(chunk.data.size()));
    putBig32(&b, static_cast<uint32_t>(crc));
    return b;
}

namespace {

// Takes a finished zlib stream rather than rows, so a stream with a wrong checksum can sit in an
// IDAT whose own CRC is right.
Bytes pngOfStream(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, const Bytes& stream,
                  const std::vector<PngChunk>& before) {
    Bytes f = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<PngChunk> chunks = {{"IHDR", ihdr(width, height, depth, colourType)}};
    chunks.insert(chunks.end(), before.begin(), before.end());
    chunks.push_back({"IDAT", stream});
    chunks.push_back({"IEND", {}});
    for (const PngChunk& c : chunks) {
        Bytes b = pngChunkBytes(c);
        f.insert(f.end(), b.begin(), b.end());
    }
    return f;
}

}  // namespace

Bytes buildPng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType, const Bytes& rows,
               const std::vector<PngChunk>& before) {
    return pngOfStream(width, height, depth, colourType, zlibStream(rows), before);
}

std::vector<HostileFile> hostilePngFiles() {
    const Bytes good = buildPng(20, 10, 8, 0, greyRows(20, 10), {{"tEXt", {'k', 0, 'v'}}});
    const size_t idat = chunkAt(good, "IDAT"), text = chunkAt(good, "tEXt"), end = chunkAt(good, "IEND");
    Bytes badFilter = greyRows(20, 10);
    // Byte 84, the filter byte of the fifth row. PNG defines filter types 0 to 4.
    badFilter[21 * 4] = 5;
    Bytes shortRows = greyRows(20, 10);
    // Seven of the ten rows. They are compressed afterwards, so the zlib stream is complete and
    // just the image is short.
    shortRows.resize(21 * 7);
    Bytes badAdler = zlibStream(greyRows(20, 10));
    // The last four bytes of a zlib stream are its Adler-32 checksum, so the compressed data
    // before them is unchanged.
    badAdler.back() ^= 1;
    // Rows past the image's last, which decoders commonly pass over.
    Bytes moreRows = greyRows(20, 12);
    // Text that inflates to 80 MiB from a chunk of 80 KB: past what the
    // reader lets ancillary chunks hold, so refused (Pillow refuses it too).
    Bytes ztxt = Bytes{'k', 0, 0}, inflated = zlibStream(Bytes(size_t{80} << 20, 'z'));
    ztxt.insert(ztxt.end(), inflated.begin(), inflated.end());
    // Offset 8 + 8 + 13 is the first byte of the IHDR CRC, and the byte before a chunk's start is
    // the last of the previous chunk's CRC, hence end - 1 and idat - 1. The 65535 x 65535 image
    // has four 16-bit samples a pixel, 34358689800 bytes, so its size must be refused although its
    // header is valid.
    return {
        {"the file they are made from", good, CODEC_OK},
        {"bad IHDR CRC", flipped(good, 8 + 8 + 13), CODEC_DAMAGED_PNG},
        {"bad IDAT CRC", flipped(good, end - 1), CODEC_DAMAGED_PNG},
        {"bad ancillary CRC", flipped(good, idat - 1), CODEC_DAMAGED_PNG},
        {"bad IEND CRC", flipped(good, good.size() - 1), CODEC_DAMAGED_PNG},
        {"image data past the last row", buildPng(20, 10, 8, 0, moreRows), CODEC_OK},
        {"zlib checksum wrong", pngOfStream(20, 10, 8, 0, badAdler, {}), CODEC_DAMAGED_PNG},
        {"cut in the header", cut(good, 20), CODEC_DAMAGED_PNG},
        {"cut in IDAT", cut(good, idat + 20), CODEC_DAMAGED_PNG},
        {"no IEND", cut(good, end), CODEC_DAMAGED_PNG},
        {"chunk length past the end", withBig32(good, text, 0x7ffffff0), CODEC_DAMAGED_PNG},
        {"chunk length above 2^31", withBig32(good, idat, 0x80000010), CODEC_DAMAGED_PNG},
        {"size past the store", buildPng(65535, 65535, 16, 6, greyRows(2, 2)), CODEC_NO_MEMORY},
        {"width 0", buildPng(0, 10, 8, 0, greyRows(20, 10)), CODEC_DAMAGED_PNG},
        {"RGB of 4 bits", buildPng(20, 10, 4, 2, greyRows(20, 10)), CODEC_DAMAGED_PNG},
        {"colour type 5", buildPng(20, 10, 8, 5, greyRows(20, 10)), CODEC_DAMAGED_PNG},
        {"palette without PLTE", buildPng(20, 10, 8, 3, greyRows(20, 10)), CODEC_DAMAGED_PNG},
        {"zTXt bomb", buildPng(20, 10, 8, 0, greyRows(20, 10), {{"zTXt", ztxt}}), CODEC_DAMAGED_PNG},
        {"filter type 5", buildPng(20, 10, 8, 0, badFilter), CODEC_DAMAGED_PNG},
        {"rows missing", buildPng(20, 10, 8, 0, shortRows), CODEC_DAMAGED_PNG},
        {"no signature", Bytes(good.begin() + 8, good.end()), CODEC_DAMAGED_PNG},
        {"empty", {}, CODEC_DAMAGED_PNG},
    };
}

std::vector<HostileFile> hostileJpegFiles() {
    const Bytes colour = jpegOf(3, 0), progressive = jpegOf(3, TJFLAG_PROGRESSIVE);
    const size_t frame = markerAt(colour, 0xc0), scan = markerAt(colour, 0xda);
    Bytes marked = colour;
    // The scan header of a three-band file takes 14 bytes, so offset 40 lies in the coded data.
    // There 0xff is data when a 0 follows it; followed by 0xc1 it reads as a marker.
    marked[scan + 40] = 0xff;
    marked[scan + 41] = 0xc1;
    // After the frame marker come two length bytes, the precision at 4, the height at 5 and the
    // width at 7. One 32-bit write at 5 thus sets both sizes: 0xffd0ffd0 is 65488 by 65488, and
    // 0x00180000 keeps the height of 24 with width 0. The byte at 1 is the marker's code, where
    // 0xc3 declares a lossless frame.
    return {
        {"the file they are made from", colour, CODEC_OK},
        {"the progressive one", progressive, CODEC_OK},
        {"cut in the header", cut(colour, frame + 6), CODEC_DAMAGED_JPEG},
        {"cut in the scan", cut(colour, colour.size() / 2), CODEC_DAMAGED_JPEG},
        {"cut in a progressive scan", cut(progressive, progressive.size() * 2 / 3), CODEC_DAMAGED_JPEG},
        {"a marker inside the scan", marked, CODEC_DAMAGED_JPEG},
        {"size past the store", withBig32(colour, frame + 5, 0xffd0ffd0), CODEC_NO_MEMORY},
        {"width 0", withBig32(colour, frame + 5, 0x00180000), CODEC_DAMAGED_JPEG},
        {"12 bits", withByte(colour, frame + 4, 12), CODEC_UNSUPPORTED_JPEG},
        {"lossless", withByte(colour, frame + 1, 0xc3), CODEC_UNSUPPORTED_JPEG},
        {"CMYK", jpegOf(4, 0, TJPF_CMYK), CODEC_CMYK_JPEG},
        {"too many scans", manyScans(progressive), CODEC_DAMAGED_JPEG},
        {"no SOI", Bytes(colour.begin() + 2, colour.end()), CODEC_DAMAGED_JPEG},
        {"empty", {}, CODEC_DAMAGED_JPEG},
    };
}
