// PNG reader on libspng. The file's rows come from the library in the file's
// own layout (SPNG_FMT_RAW: samples big-endian, depths below 8 packed) one at
// a time, and each is spread into the bands' lines as it comes; an
// interlaced image is gathered whole first, since each pass gives part of
// every row. Nothing is decoded before the header's size is known to fit the
// store.
#include <spng.h>

#include <cstdlib>
#include <cstring>

#include "formats/band_lines.h"
#include "formats/codec_file.h"
#include "formats/colour_table.h"
#include "formats/image_size.h"
#include "formats/png.h"
#include "formats/progress.h"
#include "store/store.h"

namespace {

constexpr const char* LOADING_TITLE = "Loading PNG image";

// The most an ancillary chunk may hold, and all of them together, text
// inflated included (the library refuses a chunk limit above the whole):
// past it the file is refused, so that no chunk's text makes the library
// hold more than this beside the image. IDAT chunks are streamed, not held.
constexpr size_t CHUNK_LIMIT = size_t{1} << 26;
constexpr size_t CACHE_LIMIT = size_t{1} << 26;

// Bands by colour type (0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGB
// and alpha); 0 for the types the specification does not have.
constexpr uint8_t BANDS_OF_TYPE[7] = {1, 0, 3, 1, 2, 0, 4};

// A packed grey sample of 1, 2 or 4 bits times this covers 0..255.
constexpr uint8_t GREY_STRETCH[5] = {0, 255, 85, 0, 17};

struct PngLayout {
    spng_ihdr header;
    int32_t bands;
    size_t rowBytes;      // one row as the library gives it
    int64_t blockBytes;
};

struct PngRead {
    spng_ctx* context;
    uint8_t* rows;        // one row, or the whole image when interlaced
};

CodecStatus damaged(int error) { return error == SPNG_EMEM ? CODEC_NO_MEMORY : CODEC_DAMAGED_PNG; }

CodecStatus readLayout(spng_ctx* context, PngLayout* layout) {
    int error = spng_get_ihdr(context, &layout->header);
    if (error != 0) return damaged(error);
    const spng_ihdr& h = layout->header;
    layout->bands = h.color_type < sizeof BANDS_OF_TYPE ? BANDS_OF_TYPE[h.color_type] : 0;
    if (layout->bands == 0) return CODEC_DAMAGED_PNG;
    // A file may name any size: it must fit the store before anything is
    // decoded or allocated for it.
    layout->blockBytes = imageBlockBytes(h.width, h.height, layout->bands);
    if (layout->blockBytes < 0 || !storeHasRoom(layout->blockBytes)) return CODEC_NO_MEMORY;
    size_t imageBytes = 0;
    error = spng_decoded_image_size(context, SPNG_FMT_RAW, &imageBytes);
    if (error != 0) return damaged(error);
    layout->rowBytes = imageBytes / h.height;
    return CODEC_OK;
}

// The palette as the window's own table; grey and RGB keep the grey table.
CodecStatus readColours(spng_ctx* context, const PngLayout* layout, ImageWindow* window) {
    makeGreyRamp(window->colours);
    window->colourKind = COLOURS_GREY;
    if (layout->header.color_type != SPNG_COLOR_TYPE_INDEXED) return CODEC_OK;
    spng_plte plte;
    int error = spng_get_plte(context, &plte);
    if (error != 0) return damaged(error);
    uint8_t colours[COLOUR_TABLE_BYTES];
    for (uint32_t i = 0; i < plte.n_entries; i++) {
        colours[3 * i] = plte.entries[i].red;
        colours[3 * i + 1] = plte.entries[i].green;
        colours[3 * i + 2] = plte.entries[i].blue;
    }
    std::memset(window->colours, 0, sizeof window->colours);
    placeColourEntries(window, colours, static_cast<int>(plte.n_entries));
    return CODEC_OK;
}

// Samples of 1, 2 or 4 bits, first in the high bits of each byte; palette
// indices as they stand, grey stretched to 0..255.
void unpackRow(const uint8_t* row, const PngLayout* layout, uint8_t* line) {
    int depth = layout->header.bit_depth;
    int perByte = 8 / depth;
    uint8_t mask = static_cast<uint8_t>((1 << depth) - 1);
    uint8_t stretch = layout->header.color_type == SPNG_COLOR_TYPE_INDEXED ? 1 : GREY_STRETCH[depth];
    for (uint32_t x = 0; x < layout->header.width; x++) {
        int shift = 8 - depth * (1 + static_cast<int>(x % perByte));
        line[x] = static_cast<uint8_t>(((row[x / perByte] >> shift) & mask) * stretch);
    }
}

void placeRow(const uint8_t* row, const PngLayout* layout, const ImageWindow* window, uint32_t y) {
    int64_t plane = int64_t{window->pixelsPerLine} * window->lineCount;
    uint8_t* line = storeBytes(window->pixelStart) + int64_t{y} * window->pixelsPerLine;
    int depth = layout->header.bit_depth;
    if (depth < 8) unpackRow(row, layout, line);
    else spreadPixels(row, layout->bands, depth / 8, window->pixelsPerLine, line, plane);
}

// Every row from the library; each placed as it comes unless the image is
// interlaced, when they are placed once all the passes are in.
CodecStatus decodeRows(PngRead* read, const PngLayout* layout, const ImageWindow* window) {
    uint32_t height = layout->header.height;
    int interlaced = layout->header.interlace_method != SPNG_INTERLACE_NONE;
    int error = spng_decode_image(read->context, nullptr, 0, SPNG_FMT_RAW, SPNG_DECODE_PROGRESSIVE);
    if (error != 0) return damaged(error);
    // The seven passes of an interlaced image give nearly two scanlines a row.
    ProgressSteps steps = startProgress(LOADING_TITLE, int64_t{height} * (interlaced ? 2 : 1));
    for (uint32_t done = 0; error == 0; done++) {
        spng_row_info info{};
        error = spng_get_row_info(read->context, &info);
        if (error != 0 || info.row_num >= height) break;
        uint8_t* row = read->rows + (interlaced ? info.row_num * layout->rowBytes : 0);
        error = spng_decode_row(read->context, row, layout->rowBytes);
        if (error != 0 && error != SPNG_EOI) break;
        if (!interlaced) placeRow(row, layout, window, info.row_num);
        advanceProgress(&steps, int64_t{done} + 1);
    }
    if (error == SPNG_EOI && interlaced)
        for (uint32_t y = 0; y < height; y++) placeRow(read->rows + y * layout->rowBytes, layout, window, y);
    // The chunks after the image, up to IEND: the last IDAT's CRC is checked
    // only once its chunk is left, and a file cut short there is damaged too.
    if (error == SPNG_EOI) error = spng_decode_chunks(read->context);
    finishProgress();
    return error == 0 ? CODEC_OK : damaged(error);
}

CodecStatus readOpenFile(PngRead* read, std::FILE* file, ImageWindow* window) {
    spng_set_crc_action(read->context, SPNG_CRC_ERROR, SPNG_CRC_ERROR);
    if (spng_set_chunk_limits(read->context, CHUNK_LIMIT, CACHE_LIMIT) != 0) return CODEC_NO_MEMORY;
    if (spng_set_png_file(read->context, file) != 0) return CODEC_NO_MEMORY;
    PngLayout layout{};
    CodecStatus status = readLayout(read->context, &layout);
    if (status == CODEC_OK) status = readColours(read->context, &layout, window);
    if (status != CODEC_OK) return status;
    size_t held = layout.header.interlace_method != SPNG_INTERLACE_NONE ? layout.rowBytes * layout.header.height
                                                                         : layout.rowBytes;
    // Zeroed: the passes of a packed depth are merged into the bytes already there.
    read->rows = static_cast<uint8_t*>(std::calloc(held, 1));
    if (read->rows == nullptr) return CODEC_NO_MEMORY;
    if (allocateImageMemory(layout.blockBytes, &window->pixelStart, &window->pixelEnd) != 0) return CODEC_NO_MEMORY;
    window->bitsPerSample = 8;
    window->pixelsPerLine = static_cast<int32_t>(layout.header.width);
    window->lineCount = static_cast<int32_t>(layout.header.height);
    window->bandCount = layout.bands;
    status = decodeRows(read, &layout, window);
    if (status == CODEC_OK) normaliseColourTable(window);
    return status;
}

}  // namespace

CodecStatus readPngImage(const char* path, ImageWindow* window) {
    window->pixelStart = window->pixelEnd = 0;
    std::FILE* file = nullptr;
    int64_t length = 0;
    CodecStatus status = openImageFile(path, &file, &length);
    if (status != CODEC_OK) return status;
    PngRead read{spng_ctx_new(0), nullptr};
    status = read.context == nullptr ? CODEC_NO_MEMORY : readOpenFile(&read, file, window);
    spng_ctx_free(read.context);
    std::free(read.rows);
    std::fclose(file);
    return endRead(status, window);
}
