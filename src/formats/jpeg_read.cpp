// JPEG reader on TurboJPEG. The file is read into memory up to what an image
// of the size its frame header names could take, decoded in one call (grey
// straight into the block, colour as RGB pixels spread into the three bands
// line by line), with the decoder told to stop at its first warning and to
// refuse progressive files of unreasonably many scans.
#include <turbojpeg.h>

#include <cstdlib>
#include <cstring>

#include "formats/band_lines.h"
#include "formats/byte_order.h"
#include "formats/codec_file.h"
#include "formats/image_size.h"
#include "formats/jpeg.h"
#include "formats/progress.h"
#include "store/store.h"

namespace {

constexpr const char* LOADING_TITLE = "Loading JPEG image";

// The file's start read to find the frame header: room for every
// application segment a real file carries before it.
constexpr int64_t HEADER_BYTES = int64_t{4} << 20;
constexpr int DECODE_FLAGS = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;

// Start-of-frame markers by their low nibble (0xC0 + n): 1 for a frame the
// decoder takes (baseline, extended, progressive, and their arithmetic
// forms), 2 for a lossless one; 0xC4, 0xC8 and 0xCC are other markers.
constexpr uint8_t FRAME_KIND[16] = {1, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2, 0, 1, 1, 2};

struct JpegFrame {
    int kind;        // FRAME_KIND, or 0 when no frame header was found
    int precision;   // bits a sample
};

struct JpegInput {
    uint8_t* bytes;
    int64_t held;
    tjhandle decoder;
    uint8_t* pixels;   // colour: the decoded RGB image
};

// The first frame header among the marker segments that precede it.
JpegFrame findFrame(const uint8_t* p, int64_t n) {
    int64_t at = 2;   // past SOI
    while (at + 4 <= n && p[at] == 0xff) {
        uint8_t marker = p[at + 1];
        if (marker == 0xff) {
            at++;   // fill bytes
            continue;
        }
        int64_t length = getBig16(p + at + 2);
        if (marker >= 0xc0 && marker <= 0xcf && FRAME_KIND[marker & 15] != 0)
            return {FRAME_KIND[marker & 15], at + 4 < n ? p[at + 4] : 0};
        if (marker == 0xda || length < 2) break;   // a scan before any frame
        at += 2 + length;
    }
    return {0, 0};
}

// Reads up to want bytes of the file into the input, which grows to hold them.
CodecStatus readInto(std::FILE* file, JpegInput* in, int64_t want) {
    uint8_t* grown = static_cast<uint8_t*>(std::realloc(in->bytes, static_cast<size_t>(want)));
    if (grown == nullptr) return CODEC_NO_MEMORY;
    in->bytes = grown;
    size_t got = std::fread(in->bytes + in->held, 1, static_cast<size_t>(want - in->held), file);
    in->held += static_cast<int64_t>(got);
    return std::ferror(file) ? CODEC_COULD_NOT_READ : CODEC_OK;
}

CodecStatus checkFrame(const JpegInput* in, int colourspace) {
    JpegFrame frame = findFrame(in->bytes, in->held);
    if (frame.kind == 2 || (frame.kind == 1 && frame.precision != 8)) return CODEC_UNSUPPORTED_JPEG;
    if (colourspace == TJCS_CMYK || colourspace == TJCS_YCCK) return CODEC_CMYK_JPEG;
    return frame.kind == 1 ? CODEC_OK : CODEC_DAMAGED_JPEG;
}

// The header, the size checked against the store, and the rest of the file
// up to the most that image could take coded (twice TurboJPEG's worst case,
// for the scans of a progressive file).
CodecStatus readHeader(std::FILE* file, int64_t length, JpegInput* in, ImageWindow* window) {
    if (length < 4) return CODEC_DAMAGED_JPEG;
    CodecStatus status = readInto(file, in, length < HEADER_BYTES ? length : HEADER_BYTES);
    if (status != CODEC_OK) return status;
    if (in->held < 4 || in->bytes[0] != 0xff || in->bytes[1] != 0xd8) return CODEC_DAMAGED_JPEG;
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    int headerBad = tjDecompressHeader3(in->decoder, in->bytes, static_cast<unsigned long>(in->held), &width,
                                        &height, &subsampling, &colourspace);
    status = checkFrame(in, headerBad ? -1 : colourspace);
    if (status != CODEC_OK || headerBad) return status != CODEC_OK ? status : CODEC_DAMAGED_JPEG;
    int32_t bands = colourspace == TJCS_GRAY ? 1 : 3;
    int64_t size = imageBlockBytes(width, height, bands);
    if (size < 0 || !storeHasRoom(size)) return CODEC_NO_MEMORY;
    window->pixelsPerLine = width;
    window->lineCount = height;
    window->bandCount = bands;
    int64_t most = in->held + 2 * static_cast<int64_t>(tjBufSize(width, height, TJSAMP_444));
    int64_t want = length < most ? length : most;
    return want > in->held ? readInto(file, in, want) : CODEC_OK;
}

CodecStatus decodeImage(JpegInput* in, const ImageWindow* window) {
    int32_t width = window->pixelsPerLine, lines = window->lineCount;
    uint8_t* block = storeBytes(window->pixelStart);
    unsigned long held = static_cast<unsigned long>(in->held);
    if (window->bandCount == 1)
        return tjDecompress2(in->decoder, in->bytes, held, block, width, width, lines, TJPF_GRAY, DECODE_FLAGS) == 0
                   ? CODEC_OK
                   : CODEC_DAMAGED_JPEG;
    in->pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * lines * 3));
    if (in->pixels == nullptr) return CODEC_NO_MEMORY;
    if (tjDecompress2(in->decoder, in->bytes, held, in->pixels, width, 3 * width, lines, TJPF_RGB, DECODE_FLAGS) != 0)
        return CODEC_DAMAGED_JPEG;
    int64_t plane = int64_t{width} * lines;
    for (int32_t y = 0; y < lines; y++)
        spreadPixels(in->pixels + int64_t{y} * width * 3, 3, 1, width, block + int64_t{y} * width, plane);
    return CODEC_OK;
}

CodecStatus readOpenFile(std::FILE* file, int64_t length, JpegInput* in, ImageWindow* window) {
    CodecStatus status = readHeader(file, length, in, window);
    if (status != CODEC_OK) return status;
    int64_t size = int64_t{window->pixelsPerLine} * window->lineCount * window->bandCount;
    if (allocateImageMemory(size, &window->pixelStart, &window->pixelEnd) != 0) return CODEC_NO_MEMORY;
    window->bitsPerSample = 8;
    window->colourKind = COLOURS_GREY;
    makeGreyRamp(window->colours);
    // The decoder works in one call: the meter shows its start and its end.
    ProgressSteps steps = startProgress(LOADING_TITLE, 1);
    status = decodeImage(in, window);
    advanceProgress(&steps, 1);
    finishProgress();
    return status;
}

}  // namespace

CodecStatus readJpegImage(const char* path, ImageWindow* window) {
    window->pixelStart = window->pixelEnd = 0;
    std::FILE* file = nullptr;
    int64_t length = 0;
    CodecStatus status = openImageFile(path, &file, &length);
    if (status != CODEC_OK) return status;
    JpegInput in{nullptr, 0, tjInitDecompress(), nullptr};
    status = in.decoder == nullptr ? CODEC_NO_MEMORY : readOpenFile(file, length, &in, window);
    if (in.decoder != nullptr) tjDestroy(in.decoder);
    std::free(in.bytes);
    std::free(in.pixels);
    std::fclose(file);
    if (status != CODEC_OK && window->pixelStart != 0) releaseImageMemory(window->pixelEnd, window->pixelStart);
    if (status != CODEC_OK) window->pixelStart = window->pixelEnd = 0;
    return status;
}
