// TIFF reader: the first image of a file in either byte order, 8 bits per
// sample, in strips, chunky or planar, uncompressed, PackBits, LZW (with or
// without the horizontal predictor) or Deflate; grey, inverted grey, RGB and
// palette. The package's first layout (StripOffsets of type BYTE counting
// the data bytes, colours as 768 bytes behind tag 301) still reads.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/band_lines.h"
#include "formats/byte_order.h"
#include "formats/codec_file.h"
#include "formats/colour_table.h"
#include "formats/image_size.h"
#include "formats/progress.h"
#include "formats/tiff.h"
#include "formats/tiff_records.h"
#include "formats/zlib_data.h"
#include "store/store.h"

namespace {

// The outcomes of a read.
constexpr CodecStatus READ_OK = CODEC_OK;
constexpr CodecStatus READ_BAD = CODEC_COULD_NOT_READ;
constexpr CodecStatus READ_UNSUPPORTED = CODEC_UNSUPPORTED_TIFF;
constexpr CodecStatus READ_NO_MEMORY = CODEC_NO_MEMORY;

// The entries of the first IFD the reader looks at.
enum Field {
    F_WIDTH, F_LENGTH, F_BITS, F_COMPRESSION, F_PHOTOMETRIC, F_STRIP_OFFSETS, F_SAMPLES,
    F_ROWS_PER_STRIP, F_BYTE_COUNTS, F_PLANAR, F_COLOUR_CURVES, F_PREDICTOR, F_COLOR_MAP,
    F_TILES, F_SAMPLE_FORMAT, F_FILL_ORDER, FIELD_COUNT
};

struct FieldTag {
    uint16_t tag;
    Field field;
};

constexpr FieldTag FIELD_TAGS[] = {
    {TAG_IMAGE_WIDTH, F_WIDTH},           {TAG_IMAGE_LENGTH, F_LENGTH},
    {TAG_BITS_PER_SAMPLE, F_BITS},        {TAG_COMPRESSION, F_COMPRESSION},
    {TAG_PHOTOMETRIC, F_PHOTOMETRIC},     {TAG_STRIP_OFFSETS, F_STRIP_OFFSETS},
    {TAG_SAMPLES_PER_PIXEL, F_SAMPLES},   {TAG_ROWS_PER_STRIP, F_ROWS_PER_STRIP},
    {TAG_STRIP_BYTE_COUNTS, F_BYTE_COUNTS}, {TAG_PLANAR_CONFIGURATION, F_PLANAR},
    {TAG_COLOUR_CURVES, F_COLOUR_CURVES}, {TAG_PREDICTOR, F_PREDICTOR},
    {TAG_COLOR_MAP, F_COLOR_MAP},         {TAG_TILE_WIDTH, F_TILES},
    {TAG_TILE_LENGTH, F_TILES},           {TAG_TILE_OFFSETS, F_TILES},
    {TAG_TILE_BYTE_COUNTS, F_TILES},      {TAG_SAMPLE_FORMAT, F_SAMPLE_FORMAT},
    {TAG_FILL_ORDER, F_FILL_ORDER},
};

constexpr uint32_t SUPPORTED_COMPRESSIONS[] = {
    COMPRESSION_NONE, COMPRESSION_LZW, COMPRESSION_DEFLATE, COMPRESSION_PACKBITS, COMPRESSION_DEFLATE_OLD,
};

// Strips are read through a window of at least this many bytes of the file,
// so that small strips cost no system call each.
constexpr uint64_t WINDOW_BYTES = 1 << 20;

// Compressed strips without byte counts are read to the end of the file, but
// never more than this many times their decoded size (no codec expands more).
constexpr uint64_t ESTIMATE_FACTOR = 2;
constexpr uint64_t ESTIMATE_SLACK = 1024;

struct TiffSource {
    std::FILE* file;
    uint64_t size;
    int bigEndian;
};

struct TiffDirectory {
    TiffEntry entries[FIELD_COUNT];
    uint8_t present[FIELD_COUNT];
};

// What the directory says about the image, checked.
struct TiffLayout {
    uint32_t width;
    uint32_t length;
    uint32_t samples;
    uint32_t compression;
    uint32_t photometric;
    uint32_t planar;
    uint32_t predictor;
    uint32_t fillOrder;
    uint32_t rowsPerStrip;
    uint64_t stripsPerPlane;
    uint64_t stripCount;
    int64_t blockBytes;        // width x length x samples, within what the store can hold
    int oldLayout;             // the package's first layout
    int16_t bitsPerSample;
    int16_t colourKind;
    uint8_t colours[COLOUR_TABLE_BYTES];
};

// The buffers of one read, freed on the way out.
struct TiffBuffers {
    uint32_t* offsets;
    uint32_t* byteCounts;
    uint8_t* strip;        // one decoded chunky strip
    uint8_t* window;       // the file's bytes from windowStart: coded strips are read through it
    uint64_t windowStart;
    uint64_t windowBytes;
    size_t windowCapacity;
    DeflateStream* inflater;
};

// Numbers in the file's byte order.
uint16_t get16(const uint8_t* p, int big) { return big ? getBig16(p) : getLittle16(p); }
uint32_t get32(const uint8_t* p, int big) { return big ? getBig32(p) : getLittle32(p); }

// Reads exactly n bytes at offset; READ_BAD when they are not all in the file.
CodecStatus readAt(const TiffSource* source, uint64_t offset, void* buffer, uint64_t n) {
    if (offset > source->size || n > source->size - offset) return READ_BAD;
    if (n == 0) return READ_OK;
    if (std::fseek(source->file, static_cast<long>(offset), SEEK_SET) != 0) return READ_BAD;
    return std::fread(buffer, 1, n, source->file) == n ? READ_OK : READ_BAD;
}

// Reads up to n bytes at offset, as many as the file holds; the count read.
uint64_t readSome(const TiffSource* source, uint64_t offset, void* buffer, uint64_t n) {
    if (offset >= source->size) return 0;
    if (n > source->size - offset) n = source->size - offset;
    if (std::fseek(source->file, static_cast<long>(offset), SEEK_SET) != 0) return 0;
    return std::fread(buffer, 1, n, source->file);
}

int numericType(uint16_t type) { return type == TIFF_BYTE || type == TIFF_SHORT || type == TIFF_LONG; }

// Whether the first n values of an entry lie in the entry or in the file:
// checked before a table is allocated for them.
int valuesInFile(const TiffSource* source, const TiffEntry* entry, uint64_t n) {
    if (!numericType(entry->type) || n > entry->count) return 0;
    uint64_t bytes = n * TIFF_TYPE_BYTES[entry->type];
    if (uint64_t{entry->count} * TIFF_TYPE_BYTES[entry->type] <= 4) return 1;
    uint64_t offset = get32(entry->value, source->bigEndian);
    return offset <= source->size && bytes <= source->size - offset;
}

// Values first .. first + n - 1 of a BYTE, SHORT or LONG entry (within its
// count), unsigned.
CodecStatus entryValuesFrom(const TiffSource* source, const TiffEntry* entry, uint64_t first, uint64_t n,
                            uint32_t* out) {
    if (!numericType(entry->type) || first > entry->count || n > entry->count - first) return READ_BAD;
    uint32_t size = TIFF_TYPE_BYTES[entry->type];
    uint8_t* raw = reinterpret_cast<uint8_t*>(out);
    if (static_cast<uint64_t>(entry->count) * size <= 4) {
        std::memcpy(raw, entry->value + first * size, n * size);
    } else if (readAt(source, get32(entry->value, source->bigEndian) + first * size, raw, n * size) != READ_OK) {
        return READ_BAD;
    }
    // Widen in place from the end: each value lands at or after its raw bytes.
    for (uint64_t i = n; i-- > 0;) {
        const uint8_t* p = raw + i * size;
        out[i] = size == 1 ? p[0] : size == 2 ? get16(p, source->bigEndian) : get32(p, source->bigEndian);
    }
    return READ_OK;
}

// The first n values.
CodecStatus entryValues(const TiffSource* source, const TiffEntry* entry, uint64_t n, uint32_t* out) {
    return entryValuesFrom(source, entry, 0, n, out);
}

CodecStatus fieldValue(const TiffSource* source, const TiffDirectory* dir, Field field, uint32_t fallback,
                       uint32_t* value) {
    *value = fallback;
    if (!dir->present[field]) return READ_OK;
    return entryValues(source, &dir->entries[field], 1, value);
}

CodecStatus readHeader(TiffSource* source, uint32_t* ifdOffset) {
    uint8_t header[TIFF_HEADER_BYTES];
    if (readAt(source, 0, header, sizeof header) != READ_OK) return READ_BAD;
    if (header[0] != header[1] || (header[0] != 'I' && header[0] != 'M')) return READ_BAD;
    source->bigEndian = header[0] == 'M';
    uint16_t version = get16(header + 2, source->bigEndian);
    if (version == BIGTIFF_VERSION) return READ_UNSUPPORTED;
    if (version != TIFF_VERSION) return READ_BAD;
    *ifdOffset = get32(header + 4, source->bigEndian);
    return *ifdOffset < TIFF_HEADER_BYTES ? READ_BAD : READ_OK;
}

// The first IFD's entries that the reader uses; the first of duplicates wins.
CodecStatus readDirectory(const TiffSource* source, uint32_t offset, TiffDirectory* dir) {
    uint8_t countBytes[2];
    if (readAt(source, offset, countBytes, 2) != READ_OK) return READ_BAD;
    uint32_t count = get16(countBytes, source->bigEndian);
    if (uint64_t{offset} + 2 + uint64_t{count} * TIFF_ENTRY_BYTES > source->size) return READ_BAD;
    uint8_t* raw = static_cast<uint8_t*>(std::malloc(count * TIFF_ENTRY_BYTES + 1));
    if (raw == nullptr) return READ_NO_MEMORY;
    CodecStatus status = readAt(source, uint64_t{offset} + 2, raw, count * TIFF_ENTRY_BYTES);
    std::memset(dir, 0, sizeof *dir);
    for (uint32_t i = 0; status == READ_OK && i < count; i++) {
        const uint8_t* p = raw + i * TIFF_ENTRY_BYTES;
        TiffEntry entry{get16(p, source->bigEndian), get16(p + 2, source->bigEndian),
                        get32(p + 4, source->bigEndian), {p[8], p[9], p[10], p[11]}};
        if (entry.count == 0) continue;
        for (const FieldTag& known : FIELD_TAGS) {
            if (known.tag != entry.tag || dir->present[known.field]) continue;
            dir->entries[known.field] = entry;
            dir->present[known.field] = 1;
        }
    }
    std::free(raw);
    return status;
}

int supportedCompression(uint32_t compression) {
    for (uint32_t c : SUPPORTED_COMPRESSIONS)
        if (c == compression) return 1;
    return 0;
}

// Every sample 8 bits (a single value stands for all). The values are read
// a piece at a time: a count is what the file says, not what it holds.
CodecStatus checkBitsPerSample(const TiffSource* source, const TiffDirectory* dir, uint32_t samples) {
    if (!dir->present[F_BITS]) return READ_UNSUPPORTED;   // the default is 1 bit
    const TiffEntry* entry = &dir->entries[F_BITS];
    uint64_t n = entry->count < samples ? entry->count : samples;
    if (!valuesInFile(source, entry, n)) return READ_BAD;
    constexpr uint64_t PIECE = 1024;
    uint32_t bits[PIECE];
    for (uint64_t first = 0; first < n; first += PIECE) {
        uint64_t count = n - first < PIECE ? n - first : PIECE;
        CodecStatus status = entryValuesFrom(source, entry, first, count, bits);
        if (status != READ_OK) return status;
        for (uint64_t i = 0; i < count; i++)
            if (bits[i] != 8) return READ_UNSUPPORTED;
    }
    return READ_OK;
}

// ColorMap: 3 x 256 16-bit components, red then green then blue; each
// becomes its high byte.
CodecStatus readColorMap(const TiffSource* source, const TiffDirectory* dir, TiffLayout* layout) {
    if (!dir->present[F_COLOR_MAP] || dir->entries[F_COLOR_MAP].type != TIFF_SHORT ||
        dir->entries[F_COLOR_MAP].count < 768)
        return READ_BAD;
    uint8_t raw[2 * 768];
    if (readAt(source, get32(dir->entries[F_COLOR_MAP].value, source->bigEndian), raw, sizeof raw) != READ_OK)
        return READ_BAD;
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            layout->colours[3 * i + c] = static_cast<uint8_t>(get16(raw + 2 * (c * 256 + i), source->bigEndian) >> 8);
    layout->colourKind = COLOURS_OWN;
    return READ_OK;
}

// The first layout's colours: 256 red, 256 green, 256 blue bytes at the
// offset in the value field.
CodecStatus readOldColours(const TiffSource* source, const TiffDirectory* dir, TiffLayout* layout) {
    if (!dir->present[F_COLOUR_CURVES]) return READ_OK;
    uint8_t planes[COLOUR_TABLE_BYTES];
    if (readAt(source, get32(dir->entries[F_COLOUR_CURVES].value, source->bigEndian), planes, sizeof planes) !=
        READ_OK)
        return READ_BAD;
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) layout->colours[3 * i + c] = planes[c * 256 + i];
    layout->colourKind = COLOURS_OWN;
    return READ_OK;
}

CodecStatus checkNewLayout(const TiffSource* source, const TiffDirectory* dir, TiffLayout* layout) {
    uint32_t sampleFormat = 1;
    CodecStatus status = READ_OK;
    if (status == READ_OK) status = fieldValue(source, dir, F_COMPRESSION, COMPRESSION_NONE, &layout->compression);
    if (status == READ_OK) status = fieldValue(source, dir, F_PLANAR, PLANAR_CHUNKY, &layout->planar);
    if (status == READ_OK) status = fieldValue(source, dir, F_PREDICTOR, PREDICTOR_NONE, &layout->predictor);
    if (status == READ_OK) status = fieldValue(source, dir, F_SAMPLE_FORMAT, 1, &sampleFormat);
    if (status == READ_OK) status = fieldValue(source, dir, F_FILL_ORDER, 1, &layout->fillOrder);
    if (status == READ_OK)
        status = fieldValue(source, dir, F_PHOTOMETRIC, PHOTOMETRIC_BLACK_IS_ZERO, &layout->photometric);
    if (status != READ_OK) return status;
    if (!supportedCompression(layout->compression) || sampleFormat != 1 || layout->photometric > PHOTOMETRIC_PALETTE ||
        (layout->planar != PLANAR_CHUNKY && layout->planar != PLANAR_SEPARATE))
        return READ_UNSUPPORTED;
    int predicted = layout->compression == COMPRESSION_LZW || layout->compression == COMPRESSION_DEFLATE ||
                    layout->compression == COMPRESSION_DEFLATE_OLD;
    if (!predicted) layout->predictor = PREDICTOR_NONE;
    if (layout->predictor != PREDICTOR_NONE && layout->predictor != PREDICTOR_HORIZONTAL) return READ_UNSUPPORTED;
    status = checkBitsPerSample(source, dir, layout->samples);
    if (status == READ_OK && layout->photometric == PHOTOMETRIC_PALETTE) status = readColorMap(source, dir, layout);
    layout->bitsPerSample = 8;
    return status;
}

// The geometry and format from the directory; nothing is allocated yet.
CodecStatus checkLayout(const TiffSource* source, const TiffDirectory* dir, TiffLayout* layout) {
    if (dir->present[F_TILES]) return READ_UNSUPPORTED;
    if (!dir->present[F_STRIP_OFFSETS] || !dir->present[F_WIDTH] || !dir->present[F_LENGTH]) return READ_BAD;
    uint32_t bits = 1;
    CodecStatus status = READ_OK;
    if (status == READ_OK) status = fieldValue(source, dir, F_WIDTH, 0, &layout->width);
    if (status == READ_OK) status = fieldValue(source, dir, F_LENGTH, 0, &layout->length);
    if (status == READ_OK) status = fieldValue(source, dir, F_SAMPLES, 1, &layout->samples);
    if (status == READ_OK) status = fieldValue(source, dir, F_ROWS_PER_STRIP, 0, &layout->rowsPerStrip);
    if (status == READ_OK) status = fieldValue(source, dir, F_BITS, 1, &bits);
    if (status != READ_OK) return status;
    if (layout->width == 0 || layout->length == 0 || layout->samples == 0) return READ_BAD;
    // A file may name any size: it must fit the store before anything more
    // is read or allocated for it.
    layout->blockBytes = imageBlockBytes(layout->width, layout->length, layout->samples);
    if (layout->blockBytes < 0 || !storeHasRoom(layout->blockBytes)) return READ_NO_MEMORY;
    makeGreyRamp(layout->colours);
    layout->colourKind = COLOURS_GREY;
    layout->oldLayout = dir->entries[F_STRIP_OFFSETS].type == TIFF_BYTE;
    if (layout->oldLayout) {
        // The first layout: one planar run of bytes, whatever the directory
        // says of compression or photometry, and the depth as stated.
        layout->compression = COMPRESSION_NONE;
        layout->photometric = PHOTOMETRIC_BLACK_IS_ZERO;
        layout->planar = PLANAR_SEPARATE;
        layout->predictor = PREDICTOR_NONE;
        layout->bitsPerSample = static_cast<int16_t>(bits);
        layout->rowsPerStrip = layout->length;
        layout->stripsPerPlane = 1;
        layout->stripCount = 1;
        return readOldColours(source, dir, layout);
    }
    status = checkNewLayout(source, dir, layout);
    if (status != READ_OK) return status;
    if (layout->rowsPerStrip == 0 || layout->rowsPerStrip > layout->length) layout->rowsPerStrip = layout->length;
    layout->stripsPerPlane = (uint64_t{layout->length} + layout->rowsPerStrip - 1) / layout->rowsPerStrip;
    layout->stripCount = layout->stripsPerPlane * (layout->planar == PLANAR_SEPARATE ? layout->samples : 1);
    // The strip tables are had only for values the file holds.
    if (!valuesInFile(source, &dir->entries[F_STRIP_OFFSETS], layout->stripCount)) return READ_BAD;
    if (dir->present[F_BYTE_COUNTS] && !valuesInFile(source, &dir->entries[F_BYTE_COUNTS], layout->stripCount))
        return READ_BAD;
    return READ_OK;
}

// ---- strips ------------------------------------------------------------------

// Each byte's bits in reverse order.
constexpr struct ReversedBits {
    uint8_t of[256];
    constexpr ReversedBits() : of() {
        for (int i = 0; i < 256; i++)
            for (int b = 0; b < 8; b++)
                if (i & 1 << b) of[i] = static_cast<uint8_t>(of[i] | 0x80 >> b);
    }
} REVERSED_BITS;

void reverseBits(uint8_t* data, size_t bytes) {
    for (size_t i = 0; i < bytes; i++) data[i] = REVERSED_BITS.of[data[i]];
}

// One row's horizontal differences summed back, a running total per sample
// of a pixel held in a register (each byte waits on the one a pixel before).
void undoGreyDifferences(uint8_t* p, size_t n) {
    uint8_t sum = n > 0 ? p[0] : 0;
    for (size_t i = 1; i < n; i++) p[i] = sum = static_cast<uint8_t>(sum + p[i]);
}

void undoRgbDifferences(uint8_t* p, size_t n) {
    if (n < 3) return;
    uint8_t r = p[0], g = p[1], b = p[2];
    size_t i = 3;
    for (; i + 3 <= n; i += 3) {
        p[i] = r = static_cast<uint8_t>(r + p[i]);
        p[i + 1] = g = static_cast<uint8_t>(g + p[i + 1]);
        p[i + 2] = b = static_cast<uint8_t>(b + p[i + 2]);
    }
    if (i < n) p[i] = static_cast<uint8_t>(r + p[i]);
    if (i + 1 < n) p[i + 1] = static_cast<uint8_t>(g + p[i + 1]);
}

void undoRowDifferences(uint8_t* p, size_t n, size_t stride) {
    for (size_t i = stride; i < n; i++) p[i] = static_cast<uint8_t>(p[i] + p[i - stride]);
}

void undoPredictor(uint8_t* data, size_t bytes, size_t rowBytes, size_t stride) {
    for (size_t row = 0; row < bytes; row += rowBytes) {
        uint8_t* p = data + row;
        size_t n = bytes - row < rowBytes ? bytes - row : rowBytes;
        if (stride == 1) undoGreyDifferences(p, n);
        else if (stride == 3) undoRgbDifferences(p, n);
        else undoRowDifferences(p, n, stride);
    }
}

// Chunky rows into the bands' lines; predicted RGB is summed here.
void scatterSamples(const TiffLayout* layout, const uint8_t* strip, uint32_t row0, uint32_t rows, int32_t pixelStart,
                    int predicted) {
    size_t width = layout->width, samples = layout->samples, plane = width * layout->length;
    for (uint32_t r = 0; r < rows; r++) {
        const uint8_t* source = strip + r * width * samples;
        uint8_t* line = storeBytes(pixelStart) + (row0 + r) * width;
        if (samples == 3 && predicted) {
            spreadRgbLine<true>(source, line, line + plane, line + 2 * plane, width);
        } else if (samples == 3) {
            spreadRgbLine<false>(source, line, line + plane, line + 2 * plane, width);
        } else {
            for (size_t s = 0; s < samples; s++) {
                const uint8_t* p = source + s;
                uint8_t* band = line + s * plane;
                for (size_t x = 0; x < width; x++, p += samples) band[x] = *p;
            }
        }
    }
}

// The file's bytes [offset, offset + n), fewer at its end, through the
// window; *got says how many. The window holds them with FillOrder undone.
CodecStatus fileBytes(const TiffSource* source, const TiffLayout* layout, TiffBuffers* buffers, uint64_t offset,
                      uint64_t n, const uint8_t** bytes, uint64_t* got) {
    uint64_t rest = source->size - offset;   // the callers have offset < size
    if (n > rest) n = rest;
    if (offset < buffers->windowStart || offset + n > buffers->windowStart + buffers->windowBytes) {
        uint64_t want = n > WINDOW_BYTES ? n : WINDOW_BYTES;
        if (want > buffers->windowCapacity) {
            std::free(buffers->window);
            buffers->window = static_cast<uint8_t*>(std::malloc(want));
            buffers->windowCapacity = buffers->window != nullptr ? want : 0;
            buffers->windowBytes = 0;
            if (buffers->window == nullptr) return READ_NO_MEMORY;
        }
        buffers->windowStart = offset;
        buffers->windowBytes = readSome(source, offset, buffers->window, want);
        if (layout->fillOrder == FILL_ORDER_REVERSED) reverseBits(buffers->window, buffers->windowBytes);
    }
    uint64_t held = buffers->windowStart + buffers->windowBytes - offset;
    *bytes = buffers->window + (offset - buffers->windowStart);
    *got = n < held ? n : held;
    return READ_OK;
}

// The bytes strip k takes in the file: its byte count, or without one the
// rest of the file (bounded for compressed strips).
uint64_t codedBytes(const TiffSource* source, const TiffLayout* layout, const TiffBuffers* buffers, uint64_t k,
                    size_t decoded) {
    if (buffers->byteCounts != nullptr) return buffers->byteCounts[k];
    uint64_t offset = buffers->offsets[k];
    uint64_t rest = offset < source->size ? source->size - offset : 0;
    uint64_t bound = ESTIMATE_FACTOR * decoded + ESTIMATE_SLACK;
    return layout->compression != COMPRESSION_NONE && rest > bound ? bound : rest;
}

// Decodes strip k into out (decoded bytes long); zeros where its data ends.
// The predictor is undone here unless *deferred is set and the strip came
// whole, which leaves *deferred set for the caller to undo it.
CodecStatus decodeStrip(const TiffSource* source, const TiffLayout* layout, TiffBuffers* buffers, uint64_t k,
                        uint8_t* out, size_t decoded, size_t rowBytes, int* deferred) {
    uint64_t offset = buffers->offsets[k];
    uint64_t coded = codedBytes(source, layout, buffers, k, decoded);
    size_t produced = 0;
    if (coded != 0 && offset >= source->size) return READ_BAD;
    if (coded > decoded && layout->compression == COMPRESSION_NONE) coded = decoded;
    if (coded >= WINDOW_BYTES / 2 && layout->compression == COMPRESSION_NONE) {
        // Large and plain: straight from the file into place.
        produced = readSome(source, offset, out, coded);
        if (layout->fillOrder == FILL_ORDER_REVERSED) reverseBits(out, produced);
    } else if (coded != 0) {
        const uint8_t* in = nullptr;
        uint64_t got = 0;
        CodecStatus status = fileBytes(source, layout, buffers, offset, coded, &in, &got);
        if (status != READ_OK) return status;
        int bad = 0;
        produced = got;
        if (layout->compression == COMPRESSION_NONE) std::memcpy(out, in, got);
        else if (layout->compression == COMPRESSION_LZW) bad = decodeLzw(in, got, out, decoded, &produced);
        else if (layout->compression == COMPRESSION_PACKBITS) bad = decodePackBits(in, got, out, decoded, &produced);
        else bad = decodeDeflate(&buffers->inflater, in, got, out, decoded, &produced);
        if (bad) return READ_BAD;
    }
    if (produced < decoded) *deferred = 0;
    if (layout->predictor == PREDICTOR_HORIZONTAL && !*deferred)
        undoPredictor(out, produced, rowBytes, layout->planar == PLANAR_CHUNKY ? layout->samples : 1);
    std::memset(out + produced, 0, decoded - produced);
    noteMissingSamples(static_cast<int64_t>(decoded - produced));
    return READ_OK;
}

CodecStatus readStrips(const TiffSource* source, const TiffDirectory* dir, const TiffLayout* layout,
                       TiffBuffers* buffers, int32_t pixelStart, ProgressSteps* progress) {
    uint64_t n = layout->stripCount;   // checked against the file by checkLayout
    buffers->offsets = static_cast<uint32_t*>(std::malloc(n * sizeof(uint32_t)));
    if (buffers->offsets == nullptr) return READ_NO_MEMORY;
    CodecStatus status = entryValues(source, &dir->entries[F_STRIP_OFFSETS], n, buffers->offsets);
    if (status == READ_OK && dir->present[F_BYTE_COUNTS]) {
        buffers->byteCounts = static_cast<uint32_t*>(std::malloc(n * sizeof(uint32_t)));
        if (buffers->byteCounts == nullptr) return READ_NO_MEMORY;
        status = entryValues(source, &dir->entries[F_BYTE_COUNTS], n, buffers->byteCounts);
    }
    int chunky = layout->planar == PLANAR_CHUNKY && layout->samples > 1;
    size_t rowBytes = size_t{layout->width} * (layout->planar == PLANAR_CHUNKY ? layout->samples : 1);
    if (status == READ_OK && chunky) {
        buffers->strip = static_cast<uint8_t*>(std::malloc(rowBytes * layout->rowsPerStrip));
        if (buffers->strip == nullptr) return READ_NO_MEMORY;
    }
    int64_t done = 0;
    for (uint64_t k = 0; status == READ_OK && k < n; k++) {
        uint64_t plane = k / layout->stripsPerPlane;
        uint32_t row0 = static_cast<uint32_t>((k % layout->stripsPerPlane) * layout->rowsPerStrip);
        uint32_t rows = layout->length - row0 < layout->rowsPerStrip ? layout->length - row0 : layout->rowsPerStrip;
        size_t decoded = rowBytes * rows;
        uint8_t* out = chunky ? buffers->strip
                              : storeBytes(pixelStart) + (plane * layout->length + row0) * size_t{layout->width};
        // Predicted RGB is summed while it is spread into the bands.
        int deferred = chunky && layout->samples == 3 && layout->predictor == PREDICTOR_HORIZONTAL;
        status = decodeStrip(source, layout, buffers, k, out, decoded, rowBytes, &deferred);
        if (status == READ_OK && chunky) scatterSamples(layout, out, row0, rows, pixelStart, deferred);
        done += static_cast<int64_t>(decoded);
        advanceProgress(progress, done);
    }
    return status;
}

// The first layout: all bands as one run of bytes from the strip offset.
CodecStatus readOldPixels(const TiffSource* source, const TiffDirectory* dir, const TiffLayout* layout,
                          int32_t pixelStart) {
    uint64_t offset = get32(dir->entries[F_STRIP_OFFSETS].value, source->bigEndian);
    uint64_t bytes = static_cast<uint64_t>(layout->blockBytes);
    if (offset >= source->size) return READ_BAD;
    uint64_t got = readSome(source, offset, storeBytes(pixelStart), bytes);
    std::memset(storeBytes(pixelStart) + got, 0, bytes - got);
    noteMissingSamples(static_cast<int64_t>(bytes - got));
    return READ_OK;
}

void invertBand(int32_t start, int64_t bytes) {
    uint8_t* p = storeBytes(start);
    for (int64_t i = 0; i < bytes; i++) p[i] = static_cast<uint8_t>(255 - p[i]);
}

CodecStatus loadPixels(const TiffSource* source, const TiffDirectory* dir, const TiffLayout* layout,
                       ImageWindow* window) {
    TiffBuffers buffers{};
    ProgressSteps progress = startProgress("Loading TIFF image", layout->blockBytes);
    CodecStatus status = layout->oldLayout ? readOldPixels(source, dir, layout, window->pixelStart)
                                           : readStrips(source, dir, layout, &buffers, window->pixelStart, &progress);
    finishProgress();
    std::free(buffers.offsets);
    std::free(buffers.byteCounts);
    std::free(buffers.strip);
    std::free(buffers.window);
    endDeflate(buffers.inflater);
    if (status == READ_OK && layout->photometric == PHOTOMETRIC_WHITE_IS_ZERO)
        invertBand(window->pixelStart, int64_t{layout->width} * layout->length);
    return status;
}

CodecStatus readTiffFile(TiffSource* source, ImageWindow* window) {
    uint32_t ifdOffset = 0;
    TiffDirectory dir;
    TiffLayout layout{};
    CodecStatus status = readHeader(source, &ifdOffset);
    if (status == READ_OK) status = readDirectory(source, ifdOffset, &dir);
    if (status == READ_OK) status = checkLayout(source, &dir, &layout);
    if (status != READ_OK) return status;
    int32_t start = 0, end = 0;
    if (allocateImageMemory(layout.blockBytes, &start, &end) != 0) return READ_NO_MEMORY;
    window->pixelStart = start;
    window->pixelEnd = end;
    window->bitsPerSample = layout.bitsPerSample;
    window->pixelsPerLine = static_cast<int32_t>(layout.width);
    window->lineCount = static_cast<int32_t>(layout.length);
    window->bandCount = static_cast<int32_t>(layout.samples);
    window->colourKind = layout.colourKind;
    std::memcpy(window->colours, layout.colours, sizeof layout.colours);
    status = loadPixels(source, &dir, &layout, window);
    if (status != READ_OK) {
        releaseImageMemory(end, start);
        window->pixelStart = window->pixelEnd = 0;
    }
    return status;
}

}  // namespace

CodecStatus readTiffImage(const char* path, ImageWindow* window) {
    TiffSource source{nullptr, 0, 0};
    int64_t length = 0;
    CodecStatus status = openImageFile(path, &source.file, &length);
    if (status != CODEC_OK) return status;
    source.size = static_cast<uint64_t>(length);
    status = readTiffFile(&source, window);
    std::fclose(source.file);
    if (status == CODEC_OK) normaliseColourTable(window);
    return status;
}
