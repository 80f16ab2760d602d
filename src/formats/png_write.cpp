// PNG writer on libspng: 8 bits a sample, not interlaced, each row gathered
// from the bands' lines and handed to the library's progressive encoder,
// which filters rows as it chooses and compresses at zlib's default level
// and its own strategy for filtered rows.
#include <spng.h>

#include <cstdlib>
#include <cstring>

#include "formats/band_lines.h"
#include "formats/png.h"
#include "formats/progress.h"
#include "store/store.h"

namespace {

constexpr const char* SAVING_TITLE = "Saving PNG image";

// Colour type by band count; one band is grey or a palette by its table.
constexpr uint8_t TYPE_OF_BANDS[5] = {0, SPNG_COLOR_TYPE_GRAYSCALE, SPNG_COLOR_TYPE_GRAYSCALE_ALPHA,
                                      SPNG_COLOR_TYPE_TRUECOLOR, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA};

struct PngWrite {
    spng_ctx* context;
    uint8_t* row;
};

CodecStatus failed(int error) { return error == SPNG_EMEM ? CODEC_NO_MEMORY : CODEC_COULD_NOT_WRITE; }

int setPalette(spng_ctx* context, const uint8_t* colours) {
    spng_plte plte{};
    plte.n_entries = 256;
    for (int i = 0; i < 256; i++) {
        plte.entries[i].red = colours[3 * i];
        plte.entries[i].green = colours[3 * i + 1];
        plte.entries[i].blue = colours[3 * i + 2];
    }
    return spng_set_plte(context, &plte);
}

CodecStatus encodeRows(PngWrite* write, const ImageWindow* window) {
    int32_t width = window->pixelsPerLine, lines = window->lineCount, bands = window->bandCount;
    int64_t plane = int64_t{width} * lines;
    size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(bands);
    int error = spng_encode_image(write->context, nullptr, 0, SPNG_FMT_PNG,
                                  SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    ProgressSteps steps = startProgress(SAVING_TITLE, lines);
    for (int32_t y = 0; error == 0 && y < lines; y++) {
        gatherPixels(storeBytes(window->pixelStart) + int64_t{y} * width, plane, bands, width, write->row);
        error = spng_encode_row(write->context, write->row, rowBytes);
        advanceProgress(&steps, y + 1);
    }
    finishProgress();
    return error == SPNG_EOI ? CODEC_OK : failed(error);
}

CodecStatus encodeImage(PngWrite* write, std::FILE* file, const ImageWindow* window) {
    int bands = window->bandCount;
    int palette = bands == 1 && window->colourKind != COLOURS_GREY;
    spng_ihdr header{};
    header.width = static_cast<uint32_t>(window->pixelsPerLine);
    header.height = static_cast<uint32_t>(window->lineCount);
    header.bit_depth = 8;
    header.color_type = palette ? uint8_t{SPNG_COLOR_TYPE_INDEXED} : TYPE_OF_BANDS[bands];
    // The library's Z_FILTERED strategy stays: zlib's default strategy takes
    // three quarters of the time on photographs but makes files a tenth larger.
    int error = spng_set_png_file(write->context, file);
    if (error == 0) error = spng_set_ihdr(write->context, &header);
    if (error == 0 && palette) error = setPalette(write->context, window->colours);
    if (error != 0) return failed(error);
    write->row = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(window->pixelsPerLine) * bands));
    if (write->row == nullptr) return CODEC_NO_MEMORY;
    return encodeRows(write, window);
}

}  // namespace

CodecStatus writePngImage(std::FILE* file, const ImageWindow* window) {
    if (window->bandCount < 1 || window->bandCount > 4) return CODEC_PNG_BANDS;
    PngWrite write{spng_ctx_new(SPNG_CTX_ENCODER), nullptr};
    CodecStatus status = write.context == nullptr ? CODEC_NO_MEMORY : encodeImage(&write, file, window);
    spng_ctx_free(write.context);
    std::free(write.row);
    if (status == CODEC_OK && (std::fflush(file) != 0 || std::ferror(file))) status = CODEC_COULD_NOT_WRITE;
    return status;
}
