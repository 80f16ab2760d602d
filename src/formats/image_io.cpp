// Loading and saving whole files by format. A save goes to a new file beside
// the target, which replaces the target only once the writer has finished
// without an error; a load that fails leaves no block behind.
#include "formats/image_io.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "formats/gif.h"
#include "formats/raw.h"
#include "formats/tiff.h"
#include "formats/velk.h"
#include "platform/platform.h"
#include "store/store.h"
#include "dialogs/message.h"

namespace {

constexpr int TEMPORARY_TRIES = 100;

// A raw window's block, taken here when the caller has not taken it.
int prepareRawBlock(ImageWindow* window) {
    if (window->pixelsPerLine <= 0 || window->lineCount <= 0 || window->bandCount <= 0) {
        showMessage("ERROR... image specified is too small.");
        return 1;
    }
    if (window->pixelStart != 0) return 0;
    // Sizes typed by a user: a product that overflows is simply too large.
    int64_t area = int64_t{window->pixelsPerLine} * window->lineCount;
    int64_t size = area > INT32_MAX ? area : area * window->bandCount;
    if (allocateImageMemory(size, &window->pixelStart, &window->pixelEnd) != 0) {
        reportOutOfMemory();
        return 1;
    }
    return 0;
}

int readByFormat(const char* path, ImageWindow* window, int format, int32_t headerLength) {
    switch (format) {
        case LOAD_GIF: return readGifImage(path, window);
        case LOAD_TIFF: return readTiffImage(path, window);
        case LOAD_VELK: return readVelkImage(path, window);
        case LOAD_RAW: return prepareRawBlock(window) || readRawImage(path, window, headerLength);
        default: return 0;
    }
}

int writeByFormat(std::FILE* file, const ImageWindow* window, int format) {
    switch (format) {
        case SAVE_VELK: return writeVelkImage(file, window, 0);
        case SAVE_VELK_COMPRESSED: return writeVelkImage(file, window, 1);
        case SAVE_GIF: return writeGifImage(file, window);
        case SAVE_TIFF: return writeTiffImage(file, window);
        case SAVE_RAW: return writeRawImage(file, window);
        default: return 1;
    }
}

// "dir/.name.tmp", or with a number when that is taken: hidden from the
// chooser, and in the target's directory so that the rename stays on one
// file system.
std::FILE* createTemporary(const std::string& target, std::string* name) {
    size_t slash = target.find_last_of('/');
    std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int n = 0; n < TEMPORARY_TRIES; n++) {
        *name = directory + "." + leaf + (n == 0 ? "" : "." + std::to_string(n)) + ".tmp";
        // "x": never open a file that is already there, whoever made it.
        std::FILE* file = std::fopen(name->c_str(), "wbx");
        if (file != nullptr) return file;
    }
    return nullptr;
}

}  // namespace

int detectFormat(const char* path) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0;
    char start[4] = {0, 0, 0, 0};
    size_t got = std::fread(start, 1, sizeof start, file);
    std::fclose(file);
    if (got >= 3 && std::memcmp(start, "GIF", 3) == 0) return LOAD_GIF;
    if (got >= 2 && (std::memcmp(start, "II", 2) == 0 || std::memcmp(start, "MM", 2) == 0)) return LOAD_TIFF;
    if (got >= 4 && std::memcmp(start, "VELK", 4) == 0) return LOAD_VELK;
    return 0;
}

int loadImage(const char* path, ImageWindow* window, int format, int32_t headerLength) {
    if (format < LOAD_GIF || format > LOAD_RAW) return 0;
    if (readByFormat(path, window, format, headerLength) == 0) return 0;
    if (window->pixelStart != 0) releaseImageMemory(window->pixelEnd, window->pixelStart);
    window->pixelStart = window->pixelEnd = 0;
    return 1;
}

int saveImageFile(const char* path, const ImageWindow* window, int format) {
    if (format < SAVE_VELK || format > SAVE_RAW) {
        showMessage("ERROR... could not write file.");
        return 1;
    }
    std::string temporary;
    std::FILE* file = createTemporary(path, &temporary);
    if (file == nullptr) {
        showMessage("ERROR... could not create file.");
        return 1;
    }
    int refused = writeByFormat(file, window, format);
    int writeError = std::ferror(file) != 0;
    if (std::fclose(file) != 0) writeError = 1;
    if (refused == 0 && !writeError && platformReplaceFile(temporary, path) == 0) return 0;
    std::remove(temporary.c_str());
    // A writer shows its own refusals (size, memory); a write error it leaves
    // in the stream for this message, as a failed close or rename.
    if (writeError || refused == 0) showMessage("ERROR... could not write file.");
    return 1;
}
