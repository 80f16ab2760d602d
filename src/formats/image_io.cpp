// Loading and saving whole files by format. A save goes to a new file beside
// the target, which replaces the target only once the writer has finished
// without an error (platformBeginSave); a load that fails leaves no block
// behind.
#include "formats/image_io.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/codec_file.h"
#include "formats/gif.h"
#include "formats/image_size.h"
#include "formats/jpeg.h"
#include "formats/png.h"
#include "formats/raw.h"
#include "formats/tiff.h"
#include "formats/velk.h"
#include "platform/platform.h"
#include "store/store.h"

namespace {

// What each format's files start with.
constexpr size_t SIGNATURE_BYTES = 8;
struct Signature {
    const char* bytes;
    size_t length;
    LoadFormat format;
};
constexpr Signature SIGNATURES[] = {
    {"GIF", 3, LOAD_GIF},   {"II", 2, LOAD_TIFF},   {"MM", 2, LOAD_TIFF},
    {"VELK", 4, LOAD_VELK}, {"\x89PNG\r\n\x1a\n", 8, LOAD_PNG}, {"\xff\xd8\xff", 3, LOAD_JPEG},
};

// A raw window's block, taken here when the caller has not taken it.
CodecStatus prepareRawBlock(ImageWindow* window, int32_t headerLength) {
    if (window->pixelsPerLine <= 0 || window->lineCount <= 0 || window->bandCount <= 0 || headerLength < 0)
        return CODEC_TOO_SMALL;
    if (window->pixelStart != 0) return CODEC_OK;
    // Sizes typed by a user: a product beyond any block is simply too large.
    int64_t size = imageBlockBytes(window->pixelsPerLine, window->lineCount, window->bandCount);
    if (size < 0 || allocateImageMemory(size, &window->pixelStart, &window->pixelEnd) != 0) return CODEC_NO_MEMORY;
    return CODEC_OK;
}

CodecStatus readByFormat(const char* path, ImageWindow* window, LoadFormat format, int32_t headerLength) {
    switch (format) {
        case LOAD_GIF: return readGifImage(path, window);
        case LOAD_TIFF: return readTiffImage(path, window);
        case LOAD_VELK: return readVelkImage(path, window);
        case LOAD_PNG: return readPngImage(path, window);
        case LOAD_JPEG: return readJpegImage(path, window);
        case LOAD_RAW: {
            CodecStatus status = prepareRawBlock(window, headerLength);
            return status != CODEC_OK ? status : readRawImage(path, window, headerLength);
        }
        default: return CODEC_OK;
    }
}

CodecStatus writeByFormat(std::FILE* file, const ImageWindow* window, SaveFormat format, int jpegQuality) {
    switch (format) {
        case SAVE_VELK: return writeVelkImage(file, window, 0);
        case SAVE_VELK_COMPRESSED: return writeVelkImage(file, window, 1);
        case SAVE_GIF: return writeGifImage(file, window);
        case SAVE_TIFF: return writeTiffImage(file, window);
        case SAVE_RAW: return writeRawImage(file, window);
        case SAVE_PNG: return writePngImage(file, window);
        case SAVE_JPEG: return writeJpegImage(file, window, jpegQuality);
        default: return CODEC_COULD_NOT_WRITE;
    }
}
// At least this much of a file in the forms that hold the samples as they
// are; 0 for the coded ones, whose length is not known before they are
// written.
int64_t uncodedFileBytes(const ImageWindow* window, SaveFormat format) {
    if (format != SAVE_RAW && format != SAVE_VELK && format != SAVE_TIFF) return 0;
    return imageBlockBytes(window->pixelsPerLine, window->lineCount, window->bandCount);
}

}  // namespace

LoadFormat detectFormat(const char* path) {
    std::FILE* file = nullptr;
    int64_t length = 0;
    if (openImageFile(path, &file, &length) != CODEC_OK) return LOAD_NONE;
    uint8_t start[SIGNATURE_BYTES] = {};
    size_t got = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    for (const Signature& s : SIGNATURES)
        if (got >= s.length && std::memcmp(start, s.bytes, s.length) == 0) return s.format;
    return LOAD_NONE;
}

CodecStatus loadImage(const char* path, ImageWindow* window, LoadFormat format, int32_t headerLength) {
    return endRead(readByFormat(path, window, format, headerLength), window);
}

CodecStatus saveImageFile(const char* path, const ImageWindow* window, SaveFormat format, int jpegQuality) {
    if (format < SAVE_VELK || format > SAVE_JPEG) return CODEC_COULD_NOT_WRITE;
    HostSave save;
    int begun = platformBeginSave(path, &save);
    if (begun != SAVE_STARTED) return begun == SAVE_REFUSED ? CODEC_COULD_NOT_WRITE : CODEC_COULD_NOT_CREATE;
    platformReserveFileSpace(save.file, uncodedFileBytes(window, format));
    CodecStatus status = writeByFormat(save.file, window, format, jpegQuality);
    if (platformEndSave(&save, status == CODEC_OK) != 0 && status == CODEC_OK) status = CODEC_COULD_NOT_WRITE;
    return status;
}

CodecStatus writeImageStream(std::FILE* file, const ImageWindow* window, SaveFormat format, int jpegQuality) {
    CodecStatus status = writeByFormat(file, window, format, jpegQuality);
    return status == CODEC_OK && std::fflush(file) != 0 ? CODEC_COULD_NOT_WRITE : status;
}
