// JPEG reader on libjpeg-turbo's scanline interface, which TurboJPEG itself
// wraps: TurboJPEG decodes only whole images into one buffer of RGB pixels,
// where a block's bands want each line's samples apart. Here a few lines at
// a time come straight from the file into a small buffer (colour) and are
// spread into the three bands while they are in the cache, or go straight
// into the block's lines (grey). Any warning of the decoder (data corrupt,
// the file cut short) ends the read as damage, as do more scans than
// libjpeg-turbo's own limit; nothing is decoded before the frame header's
// size is known to fit the store, and the decoder's memory is bounded by it.
// jpeglib.h takes size_t and FILE as given.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "formats/band_lines.h"
#include "formats/codec_file.h"
#include "formats/image_size.h"
#include "formats/jpeg.h"
#include "formats/progress.h"
#include "store/store.h"

namespace {

constexpr const char* LOADING_TITLE = "Loading JPEG image";
constexpr int MOST_SCANS = 500;              // as TurboJPEG's TJFLAG_LIMITSCANS
constexpr JDIMENSION STRIP_LINES = 16;       // colour lines decoded at once
// The decoder may hold a progressive image's coefficients (two bytes a
// sample) and its own tables beside the block.
constexpr long MEMORY_FACTOR = 3;
constexpr long MEMORY_SLACK = long{64} << 20;

struct JpegError {
    jpeg_error_mgr manager;   // first: the decoder's pointer to it is ours
    std::jmp_buf escape;
};

struct JpegRead {
    jpeg_decompress_struct decoder;
    JpegError error;
    jpeg_progress_mgr progress;
};

// The errors that say the file is of a kind the decoder does not take.
constexpr int UNSUPPORTED_ERRORS[] = {JERR_BAD_PRECISION, JERR_SOF_UNSUPPORTED, JERR_ARITH_NOTIMPL};

[[noreturn]] void escape(j_common_ptr common) { std::longjmp(reinterpret_cast<JpegError*>(common->err)->escape, 1); }

// A warning (level -1) is corrupt or missing data; trace messages are not.
void warningIsDamage(j_common_ptr common, int level) {
    if (level < 0) escape(common);
}

void limitScans(j_common_ptr common) {
    if (reinterpret_cast<j_decompress_ptr>(common)->input_scan_number > MOST_SCANS) escape(common);
}

CodecStatus statusOfError(int code) {
    if (code == JERR_OUT_OF_MEMORY || code == JERR_NO_BACKING_STORE) return CODEC_NO_MEMORY;
    for (int unsupported : UNSUPPORTED_ERRORS)
        if (code == unsupported) return CODEC_UNSUPPORTED_JPEG;
    return CODEC_DAMAGED_JPEG;
}

// The header read and checked; the block taken for the image it names.
CodecStatus startImage(JpegRead* read, ImageWindow* window) {
    jpeg_decompress_struct* d = &read->decoder;
    jpeg_read_header(d, TRUE);
    if (d->num_components == 4 || d->jpeg_color_space == JCS_CMYK || d->jpeg_color_space == JCS_YCCK)
        return CODEC_CMYK_JPEG;
    if (d->num_components != 1 && d->num_components != 3) return CODEC_UNSUPPORTED_JPEG;
    int32_t bands = d->num_components;
    int64_t size = imageBlockBytes(d->image_width, d->image_height, bands);
    if (size < 0 || !storeHasRoom(size)) return CODEC_NO_MEMORY;
    d->mem->max_memory_to_use = static_cast<long>(size) * MEMORY_FACTOR + MEMORY_SLACK;
    d->out_color_space = bands == 1 ? JCS_GRAYSCALE : JCS_RGB;
    if (allocateImageMemory(size, &window->pixelStart, &window->pixelEnd) != 0) return CODEC_NO_MEMORY;
    window->bitsPerSample = 8;
    window->pixelsPerLine = static_cast<int32_t>(d->image_width);
    window->lineCount = static_cast<int32_t>(d->image_height);
    window->bandCount = bands;
    window->colourKind = COLOURS_GREY;
    makeGreyRamp(window->colours);
    return CODEC_OK;
}

// Grey lines straight into the block; colour through a strip of lines.
// Either way the decoder is asked for a strip at a time, as TurboJPEG asks
// it for the whole image.
void decodeLines(JpegRead* read, const ImageWindow* window, ProgressSteps* steps) {
    jpeg_decompress_struct* d = &read->decoder;
    int32_t width = window->pixelsPerLine;
    int64_t plane = int64_t{width} * window->lineCount;
    uint8_t* block = storeBytes(window->pixelStart);
    int grey = window->bandCount == 1;
    JSAMPROW lines[STRIP_LINES];
    JSAMPARRAY strip = grey ? lines
                            : (*d->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(d), JPOOL_IMAGE,
                                                      3 * d->output_width, STRIP_LINES);
    while (d->output_scanline < d->output_height) {
        JDIMENSION first = d->output_scanline;
        for (JDIMENSION k = 0; grey && k < STRIP_LINES; k++)
            lines[k] = block + int64_t{first + k < d->output_height ? first + k : first} * width;
        JDIMENSION got = jpeg_read_scanlines(d, strip, STRIP_LINES);
        for (JDIMENSION k = 0; !grey && k < got; k++)
            spreadPixels(strip[k], 3, 1, width, block + int64_t{first + k} * width, plane);
        advanceProgress(steps, d->output_scanline);
    }
}

// Every call into the decoder is made below the setjmp: an error comes back
// here, with whatever was taken in the window or the decoder's pools.
CodecStatus decodeFile(JpegRead* read, std::FILE* file, ImageWindow* window) {
    if (setjmp(read->error.escape) != 0) return statusOfError(read->error.manager.msg_code);
    jpeg_create_decompress(&read->decoder);
    read->decoder.progress = &read->progress;
    jpeg_stdio_src(&read->decoder, file);
    CodecStatus status = startImage(read, window);
    if (status != CODEC_OK) return status;
    jpeg_start_decompress(&read->decoder);
    ProgressSteps steps = startProgress(LOADING_TITLE, window->lineCount);
    decodeLines(read, window, &steps);
    finishProgress();
    jpeg_finish_decompress(&read->decoder);
    return CODEC_OK;
}

}  // namespace

CodecStatus readJpegImage(const char* path, ImageWindow* window) {
    window->pixelStart = window->pixelEnd = 0;
    std::FILE* file = nullptr;
    int64_t length = 0;
    CodecStatus status = openImageFile(path, &file, &length);
    if (status != CODEC_OK) return status;
    JpegRead read;
    std::memset(&read, 0, sizeof read);
    read.decoder.err = jpeg_std_error(&read.error.manager);
    read.error.manager.error_exit = escape;
    read.error.manager.emit_message = warningIsDamage;
    read.progress.progress_monitor = limitScans;
    status = decodeFile(&read, file, window);
    jpeg_destroy_decompress(&read.decoder);
    std::fclose(file);
    return endRead(status, window);
}
