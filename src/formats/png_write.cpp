// PNG writer: 8 bits a sample, not interlaced. Each row is gathered from the
// bands' lines and filtered; the whole filtered image goes to libdeflate's
// zlib compressor in one call and out in IDAT chunks, the file made here
// chunk by chunk as the PNG specification lays it out.
#include <libdeflate.h>

#include <cstdlib>
#include <cstring>

#include "formats/band_lines.h"
#include "formats/byte_order.h"
#include "formats/png.h"
#include "formats/png_filters.h"
#include "formats/progress.h"
#include "store/store.h"

namespace {

constexpr const char* SAVING_TITLE = "Saving PNG image";
constexpr uint8_t SIGNATURE[8] = {137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};
// Files no larger than zlib's default level makes of the same filtered rows,
// in less time.
constexpr int COMPRESSION_LEVEL = 6;
constexpr size_t IDAT_BYTES = size_t{1} << 20;

// Colour type by band count; one band is grey or a palette by its table.
constexpr uint8_t TYPE_OF_BANDS[5] = {0, 0, 4, 2, 6};
constexpr uint8_t TYPE_PALETTE = 3;
constexpr int FILTERS = 5;

struct PngOutput {
    uint8_t* filtered;   // each row: its filter type, then its filtered bytes
    uint8_t* rows;       // the row, the row above, then a candidate per filter
    uint8_t* coded;
    size_t codedBytes;
};

template <int FILTER>
inline int predicted(int a, int b, int c) {
    if constexpr (FILTER == 0) return 0;
    else if constexpr (FILTER == 1) return a;
    else if constexpr (FILTER == 2) return b;
    else if constexpr (FILTER == 3) return (a + b) >> 1;
    else return paethPredictor(a, b, c);
}

// The filtered byte stored, and its size taken as a signed byte.
inline uint32_t keep(uint8_t* out, int difference) {
    uint8_t v = static_cast<uint8_t>(difference);
    *out = v;
    return v < 128 ? v : 256u - v;
}

// The row filtered into out; the sum of the filtered bytes' sizes, by which
// the rows' filters are chosen. The first pixel has no left neighbour.
template <int FILTER>
uint64_t filterRow(const uint8_t* __restrict row, const uint8_t* __restrict above, size_t bytes, size_t step,
                   uint8_t* __restrict out) {
    uint64_t sum = 0;
    size_t first = bytes < step ? bytes : step;
    for (size_t i = 0; i < first; i++) sum += keep(out + i, row[i] - predicted<FILTER>(0, above[i], 0));
    for (size_t i = first; i < bytes; i++)
        sum += keep(out + i, row[i] - predicted<FILTER>(row[i - step], above[i], above[i - step]));
    return sum;
}

using RowFilter = uint64_t (*)(const uint8_t*, const uint8_t*, size_t, size_t, uint8_t*);
constexpr RowFilter ROW_FILTERS[FILTERS] = {filterRow<0>, filterRow<1>, filterRow<2>, filterRow<3>, filterRow<4>};

// The filter whose bytes sum least, the usual heuristic; a palette's
// indices are no quantities to predict, so they stay unfiltered, as the
// specification recommends.
void filterLine(uint8_t* rows, size_t bytes, size_t step, int palette, uint8_t* out) {
    int best = 0;
    uint64_t least = UINT64_MAX;
    for (int f = 0; f < (palette ? 1 : FILTERS); f++) {
        uint64_t sum = ROW_FILTERS[f](rows, rows + bytes, bytes, step, rows + (2 + f) * bytes);
        if (sum < least) least = sum, best = f;
    }
    out[0] = static_cast<uint8_t>(best);
    std::memcpy(out + 1, rows + (2 + best) * bytes, bytes);
}

CodecStatus filterImage(const ImageWindow* window, int palette, PngOutput* out, ProgressSteps* steps) {
    int32_t width = window->pixelsPerLine, lines = window->lineCount, bands = window->bandCount;
    int64_t plane = int64_t{width} * lines;
    size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(bands);
    out->filtered = static_cast<uint8_t*>(std::malloc((bytes + 1) * static_cast<size_t>(lines)));
    out->rows = static_cast<uint8_t*>(std::calloc(2 + FILTERS, bytes));
    if (out->filtered == nullptr || out->rows == nullptr) return CODEC_NO_MEMORY;
    for (int32_t y = 0; y < lines; y++) {
        // The row above stays where the new one is gathered next.
        if (y > 0) std::memcpy(out->rows + bytes, out->rows, bytes);
        gatherPixels(storeBytes(window->pixelStart) + int64_t{y} * width, plane, bands, width, out->rows);
        filterLine(out->rows, bytes, static_cast<size_t>(bands), palette, out->filtered + (bytes + 1) * y);
        advanceProgress(steps, y + 1);
    }
    return CODEC_OK;
}

CodecStatus compressImage(PngOutput* out, size_t filteredBytes) {
    libdeflate_compressor* coder = libdeflate_alloc_compressor(COMPRESSION_LEVEL);
    if (coder == nullptr) return CODEC_NO_MEMORY;
    size_t bound = libdeflate_zlib_compress_bound(coder, filteredBytes);
    out->coded = static_cast<uint8_t*>(std::malloc(bound));
    if (out->coded != nullptr)
        out->codedBytes = libdeflate_zlib_compress(coder, out->filtered, filteredBytes, out->coded, bound);
    libdeflate_free_compressor(coder);
    // The bound is what the compressor says it never exceeds.
    return out->coded == nullptr ? CODEC_NO_MEMORY : out->codedBytes == 0 ? CODEC_COULD_NOT_WRITE : CODEC_OK;
}

// A chunk: its length, type, data and the CRC of the type and data.
int writeChunk(std::FILE* file, const char* type, const uint8_t* data, size_t length) {
    uint8_t head[8], crc[4];
    putBig32(head, static_cast<uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    putBig32(crc, libdeflate_crc32(libdeflate_crc32(0, head + 4, 4), length > 0 ? data : head, length));
    int ok = std::fwrite(head, 1, 8, file) == 8 && (length == 0 || std::fwrite(data, 1, length, file) == length) &&
             std::fwrite(crc, 1, 4, file) == 4;
    return ok ? 0 : 1;
}

int writeHeader(std::FILE* file, const ImageWindow* window, int palette) {
    uint8_t header[13] = {};
    putBig32(header, static_cast<uint32_t>(window->pixelsPerLine));
    putBig32(header + 4, static_cast<uint32_t>(window->lineCount));
    header[8] = 8;
    header[9] = palette ? TYPE_PALETTE : TYPE_OF_BANDS[window->bandCount];
    // Compression, filter method and interlace all 0: deflate, the five
    // filters, rows in order.
    if (std::fwrite(SIGNATURE, 1, 8, file) != 8 || writeChunk(file, "IHDR", header, 13) != 0) return 1;
    return palette ? writeChunk(file, "PLTE", window->colours, 768) : 0;
}

int writeFile(std::FILE* file, const ImageWindow* window, int palette, const PngOutput* out) {
    if (writeHeader(file, window, palette) != 0) return 1;
    for (size_t at = 0; at < out->codedBytes; at += IDAT_BYTES) {
        size_t n = out->codedBytes - at < IDAT_BYTES ? out->codedBytes - at : IDAT_BYTES;
        if (writeChunk(file, "IDAT", out->coded + at, n) != 0) return 1;
    }
    return writeChunk(file, "IEND", nullptr, 0);
}

}  // namespace

CodecStatus writePngImage(std::FILE* file, const ImageWindow* window) {
    if (window->bandCount < 1 || window->bandCount > 4) return CODEC_PNG_BANDS;
    // The specification has no image without pixels.
    if (window->pixelsPerLine < 1 || window->lineCount < 1) return CODEC_COULD_NOT_WRITE;
    int palette = window->bandCount == 1 && window->colourKind != COLOURS_GREY;
    int32_t lines = window->lineCount;
    PngOutput out{nullptr, nullptr, nullptr, 0};
    // The rows are filtered a line at a time, then compressed in one call:
    // the meter's second half is the compression.
    ProgressSteps steps = startProgress(SAVING_TITLE, int64_t{2} * lines);
    CodecStatus status = filterImage(window, palette, &out, &steps);
    std::free(out.rows);
    size_t filteredBytes = (static_cast<size_t>(window->pixelsPerLine) * window->bandCount + 1) * lines;
    if (status == CODEC_OK) status = compressImage(&out, filteredBytes);
    std::free(out.filtered);
    advanceProgress(&steps, int64_t{2} * lines);
    finishProgress();
    if (status == CODEC_OK && writeFile(file, window, palette, &out) != 0) status = CODEC_COULD_NOT_WRITE;
    std::free(out.coded);
    if (status == CODEC_OK && (std::fflush(file) != 0 || std::ferror(file))) status = CODEC_COULD_NOT_WRITE;
    return status;
}
