// PNG reader. The chunks are walked here, every CRC checked: IHDR first,
// PLTE before the image data, the IDAT chunks in one run, IEND last. The
// IDAT data is gathered into one buffer and inflated in one call: the bytes
// the rows take are fixed by IHDR, and the image is checked against the
// store before anything is allocated for it, so the decompressor is never
// given room for more. A stream that gives fewer is damaged; one that goes
// on past the last row, or stops right after it without its checksum, is
// read as far as the rows go, as PNG decoders commonly do. The rows are then
// unfiltered one after another and spread into the bands.
#include <libdeflate.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>

#include "formats/band_lines.h"
#include "formats/byte_order.h"
#include "formats/codec_file.h"
#include "formats/colour_table.h"
#include "formats/image_size.h"
#include "formats/png.h"
#include "formats/png_filters.h"
#include "formats/progress.h"
#include "formats/zlib_data.h"
#include "store/store.h"

namespace {

constexpr const char* LOADING_TITLE = "Loading PNG image";

// The most one ancillary chunk the reader looks into may hold, and all of
// them together, compressed text counted as it inflates: past either the
// file is refused, so that no text (a zTXt bomb) costs more than this.
constexpr uint64_t CHUNK_LIMIT = uint64_t{1} << 26;
constexpr uint64_t CACHE_LIMIT = uint64_t{1} << 26;

// The PNG specification's bound on chunk lengths and image sides.
constexpr uint32_t PNG_LIMIT = 0x7fffffff;
constexpr uint8_t SIGNATURE[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};

// Bands by colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGB
// and alpha); 0 for the types the PNG standard does not define. Samples a
// pixel in the file are the same but for the palette's one index.
constexpr uint8_t BANDS_OF_TYPE[7] = {1, 0, 3, 1, 2, 0, 4};
// The depths each type allows, bit d for depth d.
constexpr uint32_t DEPTHS_OF_TYPE[7] = {0x10116, 0, 0x10100, 0x116, 0x10100, 0, 0x10100};

// A packed grey sample of 1, 2 or 4 bits times this covers 0..255.
constexpr uint8_t GREY_STRETCH[5] = {0, 255, 85, 0, 17};

// Where each pass's pixels lie: Adam7's seven, or the one of a plain image.
struct Pass {
    uint8_t xStart, yStart, xStep, yStep;
};
constexpr Pass ADAM7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
constexpr Pass WHOLE[1] = {{0, 0, 1, 1}};

struct PngLayout {
    uint32_t width, height;
    uint8_t depth, colourType, interlaced;
    int32_t bands;
    int32_t bitsPerPixel;    // in the file
    int32_t pixelBytes;      // the filters' step: a whole pixel's bytes, at least 1
    int64_t blockBytes;
    uint64_t filteredBytes;  // every pass's rows with their filter bytes
    size_t widestRow;        // the longest row of any pass, its filter byte not counted
};

struct PassRows {
    uint32_t width, height;
    size_t rowBytes;
};

struct PngSource {
    std::FILE* file;
    int64_t left;            // bytes of the file not yet read
};

struct ChunkHead {
    uint32_t length;
    uint8_t type[4];
};

// What the walk has met.
struct ChunksSeen {
    int palette;
    uint64_t cached;         // text, profiles and Exif data, inflated
};

const Pass* passesOf(const PngLayout* l, int* count) {
    *count = l->interlaced ? 7 : 1;
    return l->interlaced ? ADAM7 : WHOLE;
}

PassRows passRows(const PngLayout* l, const Pass& p) {
    PassRows r{};
    r.width = l->width > p.xStart ? (l->width - p.xStart + p.xStep - 1) / p.xStep : 0;
    r.height = l->height > p.yStart ? (l->height - p.yStart + p.yStep - 1) / p.yStep : 0;
    if (r.width == 0) r.height = 0;
    r.rowBytes = (uint64_t{r.width} * l->bitsPerPixel + 7) / 8;
    return r;
}

bool typeIs(const ChunkHead* h, const char* name) { return std::memcmp(h->type, name, 4) == 0; }
bool isCritical(const ChunkHead* h) { return (h->type[0] & 0x20) == 0; }

int readBytes(PngSource* s, void* to, size_t bytes) {
    if (bytes == 0) return 0;
    if (static_cast<uint64_t>(s->left) < bytes || std::fread(to, 1, bytes, s->file) != bytes) return 1;
    s->left -= static_cast<int64_t>(bytes);
    return 0;
}

// A length the rest of the file cannot hold, data and CRC, is refused before
// anything is read or allocated for it.
CodecStatus readHead(PngSource* s, ChunkHead* h) {
    uint8_t b[8];
    if (readBytes(s, b, 8) != 0) return CODEC_DAMAGED_PNG;
    h->length = getBig32(b);
    std::memcpy(h->type, b + 4, 4);
    if (h->length > PNG_LIMIT || int64_t{h->length} + 4 > s->left) return CODEC_DAMAGED_PNG;
    return CODEC_OK;
}

// The CRC after a chunk's data against the sum of its type and data.
CodecStatus checkCrc(PngSource* s, uint32_t sum) {
    uint8_t b[4];
    return readBytes(s, b, 4) == 0 && getBig32(b) == sum ? CODEC_OK : CODEC_DAMAGED_PNG;
}

CodecStatus readChunkData(PngSource* s, const ChunkHead* h, uint8_t* data) {
    if (readBytes(s, data, h->length) != 0) return CODEC_DAMAGED_PNG;
    return checkCrc(s, libdeflate_crc32(libdeflate_crc32(0, h->type, 4), data, h->length));
}

// A chunk the reader has no use for: read through a piece at a time for its CRC.
CodecStatus skipChunk(PngSource* s, const ChunkHead* h) {
    uint8_t piece[16384];
    uint32_t sum = libdeflate_crc32(0, h->type, 4);
    for (uint32_t left = h->length; left > 0;) {
        uint32_t n = left < sizeof piece ? left : static_cast<uint32_t>(sizeof piece);
        if (readBytes(s, piece, n) != 0) return CODEC_DAMAGED_PNG;
        sum = libdeflate_crc32(sum, piece, n);
        left -= n;
    }
    return checkCrc(s, sum);
}

// ---- the header -------------------------------------------------------------

CodecStatus readHeader(PngSource* s, PngLayout* l) {
    uint8_t signature[8], d[13];
    ChunkHead h{};
    if (readBytes(s, signature, 8) != 0 || std::memcmp(signature, SIGNATURE, 8) != 0) return CODEC_DAMAGED_PNG;
    if (readHead(s, &h) != CODEC_OK || !typeIs(&h, "IHDR") || h.length != 13) return CODEC_DAMAGED_PNG;
    if (readChunkData(s, &h, d) != CODEC_OK) return CODEC_DAMAGED_PNG;
    l->width = getBig32(d);
    l->height = getBig32(d + 4);
    l->depth = d[8];
    l->colourType = d[9];
    l->interlaced = d[12];
    if (l->width == 0 || l->height == 0 || l->width > PNG_LIMIT || l->height > PNG_LIMIT) return CODEC_DAMAGED_PNG;
    if (l->colourType >= sizeof BANDS_OF_TYPE || BANDS_OF_TYPE[l->colourType] == 0) return CODEC_DAMAGED_PNG;
    if (l->depth > 16 || (DEPTHS_OF_TYPE[l->colourType] >> l->depth & 1) == 0) return CODEC_DAMAGED_PNG;
    if (d[10] != 0 || d[11] != 0 || l->interlaced > 1) return CODEC_DAMAGED_PNG;
    l->bands = BANDS_OF_TYPE[l->colourType];
    l->bitsPerPixel = (l->colourType == 3 ? 1 : l->bands) * l->depth;
    l->pixelBytes = l->bitsPerPixel < 8 ? 1 : l->bitsPerPixel / 8;
    return CODEC_OK;
}

// A file may name any size: it must fit the store before anything is
// decoded or allocated for it.
CodecStatus sizeImage(PngLayout* l) {
    l->blockBytes = imageBlockBytes(l->width, l->height, l->bands);
    if (l->blockBytes < 0 || !storeHasRoom(l->blockBytes)) return CODEC_NO_MEMORY;
    int count = 0;
    const Pass* passes = passesOf(l, &count);
    for (int p = 0; p < count; p++) {
        PassRows r = passRows(l, passes[p]);
        if (r.height > 0) l->filteredBytes += uint64_t{r.height} * (1 + r.rowBytes);
        if (r.rowBytes > l->widestRow) l->widestRow = r.rowBytes;
    }
    return l->filteredBytes <= SIZE_MAX ? CODEC_OK : CODEC_NO_MEMORY;
}

// ---- the chunks around the image --------------------------------------------

// The palette as the window's own table, entries normalised once the image
// is in; at most the entries the depth can index. A later palette before the
// image takes the place of an earlier one; one after it is checked, not used.
CodecStatus readPalette(PngSource* s, const ChunkHead* h, const PngLayout* l, ChunksSeen* seen, ImageWindow* w,
                        int afterImage) {
    uint8_t colours[COLOUR_TABLE_BYTES];
    uint32_t entries = h->length / 3;
    uint32_t most = l->colourType == 3 ? 1u << l->depth : 256;
    if (h->length % 3 != 0 || entries == 0 || entries > most) return CODEC_DAMAGED_PNG;
    if (readChunkData(s, h, colours) != CODEC_OK) return CODEC_DAMAGED_PNG;
    seen->palette = 1;
    if (l->colourType != 3 || afterImage) return CODEC_OK;
    std::memset(w->colours, 0, sizeof w->colours);
    placeColourEntries(w, colours, static_cast<int>(entries));
    return CODEC_OK;
}

// How far a zlib stream inflates, given up once past most; 0 for a stream
// that is damaged or cut short, whose chunk is passed over as holding
// nothing.
uint64_t inflatedSize(const uint8_t* in, size_t bytes, uint64_t most) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return most + 1;
    uint8_t out[16384];
    uint64_t total = 0;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(bytes);
    int status = Z_OK;
    while (status == Z_OK && total <= most) {
        z.next_out = out;
        z.avail_out = sizeof out;
        status = inflate(&z, Z_NO_FLUSH);
        total += sizeof out - z.avail_out;
    }
    inflateEnd(&z);
    return status == Z_STREAM_END || total > most ? total : 0;
}

// Where a chunk's compressed text or profile starts, past its keyword (and
// an iTXt's flags, language and translated keyword); 0 when it holds none.
size_t compressedStart(const ChunkHead* h, const uint8_t* d) {
    const uint8_t* end = d + h->length;
    const uint8_t* p = static_cast<const uint8_t*>(std::memchr(d, 0, h->length));
    if (p == nullptr) return 0;
    if (!typeIs(h, "iTXt")) return end - p >= 2 ? static_cast<size_t>(p + 2 - d) : 0;
    if (end - p < 3 || p[1] == 0) return 0;
    for (int field = 0; field < 2 && p != nullptr; field++) {
        const uint8_t* from = field == 0 ? p + 3 : p + 1;
        p = from < end ? static_cast<const uint8_t*>(std::memchr(from, 0, static_cast<size_t>(end - from))) : nullptr;
    }
    return p != nullptr ? static_cast<size_t>(p + 1 - d) : 0;
}

// Text, profiles and Exif data are held to the limits: each chunk, and all
// of them together with compressed text as it inflates.
CodecStatus readHeldChunk(PngSource* s, const ChunkHead* h, ChunksSeen* seen) {
    if (h->length > CHUNK_LIMIT) return CODEC_DAMAGED_PNG;
    uint8_t* data = static_cast<uint8_t*>(std::malloc(h->length > 0 ? h->length : 1));
    if (data == nullptr) return CODEC_NO_MEMORY;
    CodecStatus status = readChunkData(s, h, data);
    size_t start = status == CODEC_OK && !typeIs(h, "tEXt") && !typeIs(h, "eXIf") ? compressedStart(h, data) : 0;
    uint64_t most = CACHE_LIMIT - seen->cached < CHUNK_LIMIT ? CACHE_LIMIT - seen->cached : CHUNK_LIMIT;
    uint64_t held = start > 0 ? inflatedSize(data + start, h->length - start, most) : h->length;
    std::free(data);
    if (status == CODEC_OK && held > most) status = CODEC_DAMAGED_PNG;
    seen->cached += held;
    return status;
}

constexpr const char* HELD_CHUNKS[] = {"tEXt", "zTXt", "iTXt", "iCCP", "eXIf", "sPLT"};

// Any chunk but IHDR, IDAT and IEND, before the image or after it.
CodecStatus readOtherChunk(PngSource* s, const ChunkHead* h, const PngLayout* l, ChunksSeen* seen, ImageWindow* w,
                           int afterImage) {
    if (typeIs(h, "PLTE")) return readPalette(s, h, l, seen, w, afterImage);
    if (isCritical(h)) return CODEC_DAMAGED_PNG;
    for (const char* held : HELD_CHUNKS)
        if (typeIs(h, held)) return readHeldChunk(s, h, seen);
    return skipChunk(s, h);
}

// The chunks up to the first IDAT, whose head is left in h.
CodecStatus readChunksBeforeImage(PngSource* s, const PngLayout* l, ChunksSeen* seen, ImageWindow* w, ChunkHead* h) {
    for (;;) {
        CodecStatus status = readHead(s, h);
        if (status != CODEC_OK) return status;
        if (typeIs(h, "IDAT")) return l->colourType == 3 && !seen->palette ? CODEC_DAMAGED_PNG : CODEC_OK;
        if (typeIs(h, "IHDR") || typeIs(h, "IEND")) return CODEC_DAMAGED_PNG;
        status = readOtherChunk(s, h, l, seen, w, 0);
        if (status != CODEC_OK) return status;
    }
}

// The chunks after the image data, h the first of them, up to IEND.
CodecStatus readChunksAfterImage(PngSource* s, ChunkHead* h, const PngLayout* l, ChunksSeen* seen, ImageWindow* w) {
    for (;;) {
        if (typeIs(h, "IEND")) return h->length == 0 ? checkCrc(s, libdeflate_crc32(0, h->type, 4)) : CODEC_DAMAGED_PNG;
        if (typeIs(h, "IHDR") || typeIs(h, "IDAT")) return CODEC_DAMAGED_PNG;
        CodecStatus status = readOtherChunk(s, h, l, seen, w, 1);
        if (status == CODEC_OK) status = readHead(s, h);
        if (status != CODEC_OK) return status;
    }
}

// ---- the image data ---------------------------------------------------------

struct Gathered {
    uint8_t* data;
    size_t bytes, room;
};

// Room for more of the stream, at least twice what is held, never more than
// the file holds besides.
int growGathered(Gathered* g, size_t more, const PngSource* s) {
    if (g->bytes + more <= g->room) return 0;
    size_t room = g->room * 2 > g->bytes + more ? g->room * 2 : g->bytes + more;
    size_t most = g->bytes + static_cast<size_t>(s->left);
    uint8_t* data = static_cast<uint8_t*>(std::realloc(g->data, room < most ? room : most));
    if (data == nullptr) return 1;
    g->data = data;
    g->room = room < most ? room : most;
    return 0;
}

// Every IDAT chunk's data, h the first's head; h is left the head after them.
CodecStatus gatherImageData(PngSource* s, ChunkHead* h, Gathered* g) {
    CodecStatus status = CODEC_OK;
    while (status == CODEC_OK && typeIs(h, "IDAT")) {
        if (growGathered(g, h->length, s) != 0) return CODEC_NO_MEMORY;
        status = readChunkData(s, h, g->data + g->bytes);
        g->bytes += h->length;
        if (status == CODEC_OK) status = readHead(s, h);
    }
    return status;
}

CodecStatus inflateImageData(const Gathered* g, uint8_t* filtered, size_t bytes) {
    DeflateStream* stream = nullptr;
    size_t produced = 0;
    int bad = decodeDeflate(&stream, g->data, g->bytes, filtered, bytes, &produced);
    endDeflate(stream);
    return bad == 0 && produced == bytes ? CODEC_OK : CODEC_DAMAGED_PNG;
}

// ---- the rows into the bands ------------------------------------------------

// A sample of 1, 2 or 4 bits, first in the high bits of each byte.
inline uint8_t packedSample(const uint8_t* row, uint32_t x, int depth) {
    int shift = 8 - depth * (1 + static_cast<int>(x % (8 / depth)));
    return static_cast<uint8_t>((row[x * depth / 8] >> shift) & ((1 << depth) - 1));
}

// One unfiltered row of a pass into the image: palette indices as they
// stand, grey below 8 bits stretched to 0..255, 16 bits to the high byte.
void placeRow(const uint8_t* row, const PngLayout* l, const Pass& pass, uint32_t width, uint32_t y,
              const ImageWindow* w) {
    int64_t plane = int64_t{w->pixelsPerLine} * w->lineCount;
    uint8_t* line = storeBytes(w->pixelStart) + int64_t{y} * w->pixelsPerLine + pass.xStart;
    if (l->depth < 8) {
        uint8_t stretch = l->colourType == 3 ? 1 : GREY_STRETCH[l->depth];
        for (uint32_t x = 0; x < width; x++)
            line[size_t{x} * pass.xStep] = static_cast<uint8_t>(packedSample(row, x, l->depth) * stretch);
        return;
    }
    int32_t sampleBytes = l->depth / 8;
    if (pass.xStep == 1) return spreadPixels(row, l->bands, sampleBytes, static_cast<int32_t>(width), line, plane);
    for (int32_t b = 0; b < l->bands; b++) {
        const uint8_t* p = row + b * sampleBytes;
        uint8_t* out = line + b * plane;
        for (uint32_t x = 0; x < width; x++) out[size_t{x} * pass.xStep] = p[size_t{x} * l->pixelBytes];
    }
}

// Each pass's rows unfiltered in place, each placed as soon as it is.
CodecStatus placeImage(uint8_t* filtered, const PngLayout* l, const ImageWindow* w) {
    uint8_t* zeros = static_cast<uint8_t*>(std::calloc(l->widestRow + 1, 1));
    if (zeros == nullptr) return CODEC_NO_MEMORY;
    int count = 0;
    const Pass* passes = passesOf(l, &count);
    int bad = 0;
    int64_t done = 0, scanlines = 0;
    for (int p = 0; p < count; p++) scanlines += passRows(l, passes[p]).height;
    ProgressSteps steps = startProgress(LOADING_TITLE, scanlines);
    for (int p = 0; p < count && !bad; p++) {
        PassRows r = passRows(l, passes[p]);
        const uint8_t* previous = zeros;
        for (uint32_t y = 0; y < r.height; y++, filtered += 1 + r.rowBytes) {
            bad = unfilterPngRow(filtered[0], filtered + 1, previous, r.rowBytes, l->pixelBytes);
            if (bad) break;
            placeRow(filtered + 1, l, passes[p], r.width, passes[p].yStart + y * passes[p].yStep, w);
            previous = filtered + 1;
            advanceProgress(&steps, ++done);
        }
    }
    finishProgress();
    std::free(zeros);
    return bad ? CODEC_DAMAGED_PNG : CODEC_OK;
}

// The image data inflated into rows as IHDR sizes them, and placed.
CodecStatus decodeImage(const Gathered* g, const PngLayout* l, ImageWindow* w) {
    uint8_t* filtered = static_cast<uint8_t*>(std::malloc(l->filteredBytes));
    if (filtered == nullptr) return CODEC_NO_MEMORY;
    CodecStatus status = inflateImageData(g, filtered, l->filteredBytes);
    if (status == CODEC_OK && allocateImageMemory(l->blockBytes, &w->pixelStart, &w->pixelEnd) != 0)
        status = CODEC_NO_MEMORY;
    if (status == CODEC_OK) {
        w->bitsPerSample = 8;
        w->pixelsPerLine = static_cast<int32_t>(l->width);
        w->lineCount = static_cast<int32_t>(l->height);
        w->bandCount = l->bands;
        status = placeImage(filtered, l, w);
    }
    std::free(filtered);
    return status;
}

CodecStatus readOpenFile(PngSource* s, ImageWindow* w) {
    PngLayout l{};
    CodecStatus status = readHeader(s, &l);
    if (status == CODEC_OK) status = sizeImage(&l);
    if (status != CODEC_OK) return status;
    makeGreyRamp(w->colours);
    w->colourKind = COLOURS_GREY;
    ChunksSeen seen{};
    ChunkHead h{};
    status = readChunksBeforeImage(s, &l, &seen, w, &h);
    Gathered g{};
    if (status == CODEC_OK) status = gatherImageData(s, &h, &g);
    if (status == CODEC_OK) status = readChunksAfterImage(s, &h, &l, &seen, w);
    if (status == CODEC_OK) status = decodeImage(&g, &l, w);
    std::free(g.data);
    if (status == CODEC_OK) normaliseColourTable(w);
    return status;
}

}  // namespace

CodecStatus readPngImage(const char* path, ImageWindow* window) {
    window->pixelStart = window->pixelEnd = 0;
    std::FILE* file = nullptr;
    int64_t length = 0;
    CodecStatus status = openImageFile(path, &file, &length);
    if (status != CODEC_OK) return status;
    PngSource source{file, length};
    status = readOpenFile(&source, window);
    std::fclose(file);
    return endRead(status, window);
}
