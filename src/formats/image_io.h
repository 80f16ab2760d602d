// Loading and saving whole files by format, shared by Open, Import, Save and
// velk-batch.
#pragma once
#include <cstdint>
#include <cstdio>

#include "formats/codec_status.h"
#include "store/image_record.h"

// What Open and Import hand the loader.
enum LoadFormat {
    LOAD_NONE = 0,   // no format (detection found none)
    LOAD_GIF = 1,
    LOAD_TIFF = 2,
    LOAD_VELK = 3,
    LOAD_RAW = 4,    // a headerless raster, with a header length
    LOAD_PNG = 5,    // PNG and JPEG have no radio button: detected, or named in velk-batch
    LOAD_JPEG = 6,
};

// What Save hands the saver: the positions of Save's radio buttons.
enum SaveFormat {
    SAVE_VELK = 0,
    SAVE_VELK_COMPRESSED = 1,
    SAVE_GIF = 2,
    SAVE_TIFF = 3,
    SAVE_RAW = 4,
    SAVE_PNG = 5,    // velk-batch only
    SAVE_JPEG = 6,
};

// What velk-batch writes JPEG files at unless told otherwise.
constexpr int DEFAULT_JPEG_QUALITY = 90;

// Paths are host paths.
//
// LOAD_GIF, LOAD_TIFF, LOAD_VELK, LOAD_PNG, LOAD_JPEG by their signatures at
// the start of the file; LOAD_NONE when none
// matches or the file cannot be opened (or is not a regular file).
LoadFormat detectFormat(const char* path);
// CODEC_OK when loaded; on failure the status, with no block left
// (pixelStart and pixelEnd 0). The caller has taken the slot and closes it
// on failure. Formats outside LOAD_GIF..LOAD_JPEG load nothing and give
// CODEC_OK. LOAD_RAW: the caller sets the geometry, bitsPerSample and
// colours; the block is taken here when pixelStart is 0 (sizes of 0 or less,
// or a negative header length: CODEC_TOO_SMALL).
CodecStatus loadImage(const char* path, ImageWindow* window, LoadFormat format, int32_t headerLength);
// Writes through a new file beside the file path names (links followed),
// renamed over it only on success; on failure that file is untouched. A
// FIFO or a device is written directly (platformBeginSave). The writer's own
// refusal (CODEC_TOO_LARGE, CODEC_NO_MEMORY); CODEC_COULD_NOT_WRITE for a
// file the user may not write, a write error, a failed close or rename;
// CODEC_COULD_NOT_CREATE when no file can be made beside it or the name
// cannot be opened. platformFileFailure() then tells the host's reason.
// jpegQuality (1..100) is for SAVE_JPEG alone.
CodecStatus saveImageFile(const char* path, const ImageWindow* window, SaveFormat format,
                          int jpegQuality = DEFAULT_JPEG_QUALITY);
// Writes to a stream already open (standard output), flushed at the end.
CodecStatus writeImageStream(std::FILE* file, const ImageWindow* window, SaveFormat format,
                             int jpegQuality = DEFAULT_JPEG_QUALITY);
