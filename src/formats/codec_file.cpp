/*
 * One count of missing samples serves the whole program: opening a file clears it, even if the
 * open fails, and readers add to it until the next open.
 */
#include "formats/codec_file.h"

#include "platform/platform.h"
#include "store/store.h"

namespace {
int64_t missing = 0;
}  // namespace

CodecStatus openImageFile(const char* path, std::FILE** file, int64_t* length) {
    *length = 0;
    missing = 0;
    *file = platformOpenRegularFile(path, length);
    return *file != nullptr ? CODEC_OK : CODEC_COULD_NOT_READ;
}

int64_t missingSamples() { return missing; }

void noteMissingSamples(int64_t samples) { missing += samples; }

CodecStatus endRead(CodecStatus status, ImageWindow* window) {
    if (status == CODEC_OK) return status;
    // A start of 0 means no block was taken, so there is nothing to release.
    if (window->pixelStart != 0) releaseImageMemory(window->pixelEnd, window->pixelStart);
    window->pixelStart = window->pixelEnd = 0;
    return status;
}
