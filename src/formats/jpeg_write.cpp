// JPEG writer on TurboJPEG: baseline, in one call from the block (grey) or
// from the bands gathered into RGB pixels (colour), into a buffer of the
// library's worst case for the size, then to the file.
#include <turbojpeg.h>

#include <cstdlib>

#include "formats/band_lines.h"
#include "formats/jpeg.h"
#include "formats/progress.h"
#include "store/store.h"

namespace {

constexpr const char* SAVING_TITLE = "Saving JPEG image";
constexpr int32_t MAX_SIDE = 65535;   // the frame header's 16-bit sizes

struct JpegOutput {
    tjhandle coder;
    uint8_t* pixels;      // colour: the bands as RGB pixels
    uint8_t* coded;
    unsigned long codedBytes;
};

int clampQuality(int quality) { return quality < 1 ? 1 : quality > 100 ? 100 : quality; }

CodecStatus encodeImage(JpegOutput* out, const ImageWindow* window, int quality) {
    int32_t width = window->pixelsPerLine, lines = window->lineCount;
    int grey = window->bandCount == 1;
    const uint8_t* source = storeBytes(window->pixelStart);
    if (!grey) {
        out->pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * lines * 3));
        if (out->pixels == nullptr) return CODEC_NO_MEMORY;
        int64_t plane = int64_t{width} * lines;
        for (int32_t y = 0; y < lines; y++)
            gatherPixels(source + int64_t{y} * width, plane, 3, width, out->pixels + int64_t{y} * width * 3);
        source = out->pixels;
    }
    int subsampling = grey ? TJSAMP_GRAY : TJSAMP_420;
    out->codedBytes = tjBufSize(width, lines, subsampling);
    // Ours, not the library's: with TJFLAG_NOREALLOC it is only written to.
    out->coded = static_cast<uint8_t*>(std::malloc(out->codedBytes));
    if (out->coded == nullptr) return CODEC_NO_MEMORY;
    int failed = tjCompress2(out->coder, source, width, grey ? width : 3 * width, lines, grey ? TJPF_GRAY : TJPF_RGB,
                             &out->coded, &out->codedBytes, subsampling, clampQuality(quality), TJFLAG_NOREALLOC);
    return failed ? CODEC_NO_MEMORY : CODEC_OK;
}

}  // namespace

CodecStatus writeJpegImage(std::FILE* file, const ImageWindow* window, int quality) {
    if (window->bandCount != 1 && window->bandCount != 3) return CODEC_JPEG_BANDS;
    if (window->pixelsPerLine > MAX_SIDE || window->lineCount > MAX_SIDE) return CODEC_TOO_LARGE;
    JpegOutput out{tjInitCompress(), nullptr, nullptr, 0};
    // The coder works in one call: the meter shows its start and its end.
    ProgressSteps steps = startProgress(SAVING_TITLE, 2);
    CodecStatus status = out.coder == nullptr ? CODEC_NO_MEMORY : encodeImage(&out, window, quality);
    advanceProgress(&steps, 1);
    if (status == CODEC_OK && std::fwrite(out.coded, 1, out.codedBytes, file) != out.codedBytes)
        status = CODEC_COULD_NOT_WRITE;
    advanceProgress(&steps, 2);
    finishProgress();
    if (status == CODEC_OK && (std::fflush(file) != 0 || std::ferror(file))) status = CODEC_COULD_NOT_WRITE;
    if (out.coder != nullptr) tjDestroy(out.coder);
    std::free(out.coded);
    std::free(out.pixels);
    return status;
}
