// Headerless rasters: the caller sets the geometry and allocates the block.
#pragma once
#include <cstdio>

#include "formats/codec_status.h"
#include "store/image_record.h"

// The samples after headerLength bytes (0 or more) into the block; a file
// shorter than header + samples leaves zeros at the end. CODEC_COULD_NOT_READ
// when the file cannot be opened or read. The block stays the caller's.
CodecStatus readRawImage(const char* path, ImageWindow* window, int32_t headerLength);
// CODEC_COULD_NOT_WRITE on a write error.
CodecStatus writeRawImage(std::FILE* file, const ImageWindow* window);
