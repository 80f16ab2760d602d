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
#include <cstdint>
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
constexpr int64_t SOURCE_BYTES = int64_t{256} << 10;
// The decoder may hold a progressive image's coefficients (two bytes a
// sample) and its own tables beside the block.
constexpr long MEMORY_FACTOR = 3;
constexpr long MEMORY_SLACK = long{64} << 20;

struct JpegError {
    jpeg_error_mgr manager;   // first: the decoder's pointer to it is ours
    std::jmp_buf escape;
};

// The file through a buffer far larger than libjpeg's stdio source's 4 KB:
// libjpeg-turbo's Huffman decoder takes its fast path only while 512 bytes
// for each block of an MCU stand in the buffer (3 KB for colour with halved
// chroma), which TurboJPEG, holding the whole file in memory, always has; a
// 4 KB buffer lacks it for most of its bytes, a large one only near its end.
struct JpegSource {
    jpeg_source_mgr manager;   // first: the decoder's pointer to it is ours
    std::FILE* file;
    JOCTET* buffer;
    size_t bufferBytes;
};

struct JpegRead {
    jpeg_decompress_struct decoder;
    JpegError error;
    jpeg_progress_mgr progress;
    JpegSource source;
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

void startSource(j_decompress_ptr) {}
void endSource(j_decompress_ptr) {}

// The file ending before the image does is damage, as any warning of the
// decoder is here.
boolean fillSource(j_decompress_ptr d) {
    JpegSource* source = reinterpret_cast<JpegSource*>(d->src);
    size_t got = std::fread(source->buffer, 1, source->bufferBytes, source->file);
    if (got == 0) ERREXIT(d, JERR_INPUT_EOF);
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = got;
    return TRUE;
}

void skipSource(j_decompress_ptr d, long count) {
    jpeg_source_mgr* manager = d->src;
    while (count > static_cast<long>(manager->bytes_in_buffer)) {
        count -= static_cast<long>(manager->bytes_in_buffer);
        fillSource(d);
    }
    if (count > 0) {
        manager->next_input_byte += count;
        manager->bytes_in_buffer -= static_cast<size_t>(count);
    }
}

// The buffer no larger than the file, so that a small image takes little.
void useSource(JpegRead* read, std::FILE* file, int64_t length) {
    JpegSource* source = &read->source;
    source->file = file;
    source->bufferBytes = length < 1 ? 1 : length < SOURCE_BYTES ? static_cast<size_t>(length) : SOURCE_BYTES;
    source->buffer = static_cast<JOCTET*>((*read->decoder.mem->alloc_large)(
        reinterpret_cast<j_common_ptr>(&read->decoder), JPOOL_PERMANENT, source->bufferBytes));
    source->manager = {nullptr, 0, startSource, fillSource, skipSource, jpeg_resync_to_restart, endSource};
    read->decoder.src = &source->manager;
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

// The colour strip's lines, each starting 8 bytes past a multiple of 16:
// libjpeg-turbo's SIMD colour conversion writes a line that starts on a
// 16- or 32-byte boundary with non-temporal stores, which send the strip
// past the cache to memory just before it is spread from there; off those
// boundaries its stores are ordinary ones and the strip stays in the cache.
void placeColourStrip(j_decompress_ptr d, JSAMPROW* lines) {
    constexpr uintptr_t VECTOR = 32, OFFSET = 8;
    size_t lineBytes = (3 * size_t{d->output_width} + VECTOR - 1) & ~(VECTOR - 1);
    auto* bytes = static_cast<JSAMPLE*>(
        (*d->mem->alloc_large)(reinterpret_cast<j_common_ptr>(d), JPOOL_IMAGE, STRIP_LINES * lineBytes + VECTOR));
    JSAMPLE* first = bytes + ((OFFSET - reinterpret_cast<uintptr_t>(bytes)) & (VECTOR - 1));
    for (JDIMENSION k = 0; k < STRIP_LINES; k++) lines[k] = first + k * lineBytes;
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
    if (!grey) placeColourStrip(d, lines);
    while (d->output_scanline < d->output_height) {
        JDIMENSION first = d->output_scanline;
        for (JDIMENSION k = 0; grey && k < STRIP_LINES; k++)
            lines[k] = block + int64_t{first + k < d->output_height ? first + k : first} * width;
        JDIMENSION got = jpeg_read_scanlines(d, lines, STRIP_LINES);
        for (JDIMENSION k = 0; !grey && k < got; k++)
            spreadPixels(lines[k], 3, 1, width, block + int64_t{first + k} * width, plane);
        advanceProgress(steps, d->output_scanline);
    }
}

// Every call into the decoder is made below the setjmp: an error comes back
// here, with whatever was taken in the window or the decoder's pools.
CodecStatus decodeFile(JpegRead* read, std::FILE* file, int64_t length, ImageWindow* window) {
    if (setjmp(read->error.escape) != 0) return statusOfError(read->error.manager.msg_code);
    jpeg_create_decompress(&read->decoder);
    read->decoder.progress = &read->progress;
    useSource(read, file, length);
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
    status = decodeFile(&read, file, length, window);
    jpeg_destroy_decompress(&read.decoder);
    std::fclose(file);
    return endRead(status, window);
}
