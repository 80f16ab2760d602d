// TIFF writer: a baseline file in Intel byte order, uncompressed, each band a
// plane of its own in one strip, so the pixel data is the store's block as
// it stands. One band is grey (BlackIsZero) or a palette with the window's
// table; three bands are RGB; other counts are grey with extra samples.
#include <cstdlib>
#include <cstring>

#include "formats/byte_order.h"
#include "formats/progress.h"
#include "formats/tiff.h"
#include "formats/tiff_records.h"
#include "store/store.h"

namespace {

constexpr uint32_t MAX_BANDS = 65535;               // SamplesPerPixel is a SHORT
constexpr uint64_t MAX_FILE_BYTES = 0xffffffffu;    // strip offsets are 32-bit
constexpr uint32_t MAX_ENTRIES = 14;
constexpr uint32_t RESOLUTION_DPI = 72;
constexpr uint32_t RESOLUTION_INCH = 2;
constexpr uint16_t EXTRA_SAMPLE_UNSPECIFIED = 0;
constexpr int64_t WRITE_PIECE_BYTES = 1 << 20;

// How the window is stored.
struct TiffPlan {
    uint32_t bands;
    uint32_t photometric;
    int colorMap;         // a palette: ColorMap written
    int extraSamples;     // neither grey, palette nor RGB: bands past the first are extra
    uint32_t entryCount;
    uint64_t planeBytes;
};

// The header and directory being laid out in one buffer: the entries in tag
// order, then the values that do not fit in an entry's 4 bytes.
struct DirectoryBuilder {
    uint8_t* bytes;
    uint32_t nextEntry;   // offset of the next 12-byte entry
    uint32_t nextValue;   // offset of the next out-of-line values (even)
};

void put16(uint8_t* p, uint32_t v) { putLittle16(p, static_cast<uint16_t>(v)); }
void put32(uint8_t* p, uint32_t v) { putLittle32(p, v); }

TiffPlan planFor(const ImageWindow* window) {
    TiffPlan plan{};
    plan.bands = static_cast<uint32_t>(window->bandCount);
    plan.planeBytes = static_cast<uint64_t>(window->pixelsPerLine) * static_cast<uint64_t>(window->lineCount);
    if (plan.bands == 1 && window->colourKind == COLOURS_GREY) {
        plan.photometric = PHOTOMETRIC_BLACK_IS_ZERO;
    } else if (plan.bands == 1) {
        plan.photometric = PHOTOMETRIC_PALETTE;
        plan.colorMap = 1;
    } else if (plan.bands == 3) {
        plan.photometric = PHOTOMETRIC_RGB;
    } else {
        plan.photometric = PHOTOMETRIC_BLACK_IS_ZERO;
        plan.extraSamples = 1;
    }
    plan.entryCount = MAX_ENTRIES - 1 + (plan.colorMap | plan.extraSamples);
    return plan;
}

// The worst case of the directory's bytes for this many bands.
uint64_t directoryCapacity(uint32_t bands) {
    // Entries, two rationals, the ColorMap, and per band BitsPerSample,
    // StripOffsets, StripByteCounts and ExtraSamples.
    return TIFF_HEADER_BYTES + 2 + TIFF_ENTRY_BYTES * MAX_ENTRIES + 4 + 2 * 8 + 2 * 768 +
           uint64_t{bands} * (2 + 4 + 4 + 2);
}

// Adds an entry; where its count values go (in the entry or after the entries).
uint8_t* addEntry(DirectoryBuilder* b, uint16_t tag, uint16_t type, uint32_t count) {
    uint8_t* entry = b->bytes + b->nextEntry;
    b->nextEntry += TIFF_ENTRY_BYTES;
    put16(entry, tag);
    put16(entry + 2, type);
    put32(entry + 4, count);
    put32(entry + 8, 0);
    uint32_t bytes = count * TIFF_TYPE_BYTES[type];
    if (bytes <= 4) return entry + 8;
    put32(entry + 8, b->nextValue);
    uint8_t* values = b->bytes + b->nextValue;
    b->nextValue += bytes;
    return values;
}

void addShorts(DirectoryBuilder* b, uint16_t tag, uint32_t count, uint32_t value) {
    uint8_t* p = addEntry(b, tag, TIFF_SHORT, count);
    for (uint32_t i = 0; i < count; i++) put16(p + 2 * i, value);
}

// SHORT when the value fits, else LONG.
void addNumber(DirectoryBuilder* b, uint16_t tag, uint32_t value) {
    if (value <= 0xffff) addShorts(b, tag, 1, value);
    else put32(addEntry(b, tag, TIFF_LONG, 1), value);
}

void addRational(DirectoryBuilder* b, uint16_t tag, uint32_t numerator, uint32_t denominator) {
    uint8_t* p = addEntry(b, tag, TIFF_RATIONAL, 1);
    put32(p, numerator);
    put32(p + 4, denominator);
}

// ColorMap: all reds, all greens, all blues, each 8-bit component x 257.
void addColorMap(DirectoryBuilder* b, const uint8_t* colours) {
    uint8_t* p = addEntry(b, TAG_COLOR_MAP, TIFF_SHORT, 768);
    for (int c = 0; c < 3; c++)
        for (int i = 0; i < 256; i++) put16(p + 2 * (c * 256 + i), colours[3 * i + c] * 257u);
}

// Lays out header and directory; returns their size, where the pixels start.
uint32_t buildDirectory(const ImageWindow* window, const TiffPlan* plan, uint8_t* bytes) {
    std::memcpy(bytes, "II", 2);
    put16(bytes + 2, TIFF_VERSION);
    put32(bytes + 4, TIFF_HEADER_BYTES);
    put16(bytes + TIFF_HEADER_BYTES, plan->entryCount);
    uint32_t nextIfd = TIFF_HEADER_BYTES + 2 + TIFF_ENTRY_BYTES * plan->entryCount;
    put32(bytes + nextIfd, 0);
    DirectoryBuilder b{bytes, TIFF_HEADER_BYTES + 2, nextIfd + 4};
    uint32_t lines = static_cast<uint32_t>(window->lineCount);
    addNumber(&b, TAG_IMAGE_WIDTH, static_cast<uint32_t>(window->pixelsPerLine));
    addNumber(&b, TAG_IMAGE_LENGTH, lines);
    addShorts(&b, TAG_BITS_PER_SAMPLE, plan->bands, 8);
    addShorts(&b, TAG_COMPRESSION, 1, COMPRESSION_NONE);
    addShorts(&b, TAG_PHOTOMETRIC, 1, plan->photometric);
    uint8_t* offsets = addEntry(&b, TAG_STRIP_OFFSETS, TIFF_LONG, plan->bands);
    addShorts(&b, TAG_SAMPLES_PER_PIXEL, 1, plan->bands);
    addNumber(&b, TAG_ROWS_PER_STRIP, lines);
    uint8_t* counts = addEntry(&b, TAG_STRIP_BYTE_COUNTS, TIFF_LONG, plan->bands);
    addRational(&b, TAG_X_RESOLUTION, RESOLUTION_DPI, 1);
    addRational(&b, TAG_Y_RESOLUTION, RESOLUTION_DPI, 1);
    addShorts(&b, TAG_PLANAR_CONFIGURATION, 1, PLANAR_SEPARATE);
    addShorts(&b, TAG_RESOLUTION_UNIT, 1, RESOLUTION_INCH);
    if (plan->colorMap) addColorMap(&b, window->colours);
    if (plan->extraSamples) addShorts(&b, TAG_EXTRA_SAMPLES, plan->bands - 1, EXTRA_SAMPLE_UNSPECIFIED);
    // The planes follow the directory in band order, as in the block; the
    // caller has checked that every offset fits in 32 bits.
    for (uint32_t i = 0; i < plan->bands; i++) {
        put32(offsets + 4 * i, static_cast<uint32_t>(b.nextValue + i * plan->planeBytes));
        put32(counts + 4 * i, static_cast<uint32_t>(plan->planeBytes));
    }
    return b.nextValue;
}

CodecStatus writePixels(std::FILE* file, const ImageWindow* window, int64_t total) {
    ProgressSteps steps = startProgress("Saving TIFF image", total);
    CodecStatus status = CODEC_OK;
    for (int64_t at = 0; status == CODEC_OK && at < total; at += WRITE_PIECE_BYTES) {
        size_t n = static_cast<size_t>(total - at < WRITE_PIECE_BYTES ? total - at : WRITE_PIECE_BYTES);
        if (std::fwrite(storeBytes(window->pixelStart + static_cast<int32_t>(at)), 1, n, file) != n)
            status = CODEC_COULD_NOT_WRITE;
        advanceProgress(&steps, at + static_cast<int64_t>(n));
    }
    finishProgress();
    return status;
}

}  // namespace

CodecStatus writeTiffImage(std::FILE* file, const ImageWindow* window) {
    TiffPlan plan = planFor(window);
    if (plan.bands > MAX_BANDS) return CODEC_TOO_LARGE;
    uint8_t* head = static_cast<uint8_t*>(std::calloc(directoryCapacity(plan.bands), 1));
    if (head == nullptr) return CODEC_NO_MEMORY;
    uint32_t headBytes = buildDirectory(window, &plan, head);
    CodecStatus status = CODEC_OK;
    if (headBytes + plan.planeBytes * plan.bands > MAX_FILE_BYTES) {
        status = CODEC_TOO_LARGE;
    } else if (std::fwrite(head, 1, headBytes, file) != headBytes) {
        status = CODEC_COULD_NOT_WRITE;
    } else {
        status = writePixels(file, window, static_cast<int64_t>(plan.planeBytes * plan.bands));
    }
    if (status == CODEC_OK && (std::fflush(file) != 0 || std::ferror(file))) status = CODEC_COULD_NOT_WRITE;
    std::free(head);
    return status;
}
