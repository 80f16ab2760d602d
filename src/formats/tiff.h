// TIFF: baseline uncompressed written; the common baseline forms read.
#pragma once
#include <cstdio>

#include "formats/codec_status.h"
#include "store/image_record.h"

// Intel order, each band a plane in one strip. CODEC_TOO_LARGE for a size
// the format cannot hold (nothing written), CODEC_NO_MEMORY when the
// directory's buffer cannot be had, CODEC_COULD_NOT_WRITE on a write error.
// The caller closes.
CodecStatus writeTiffImage(std::FILE* file, const ImageWindow* window);
// The first image of the file. CODEC_OK with the record filled and its block
// allocated and filled (strips that end early leave zeros); on failure
// (CODEC_COULD_NOT_READ, CODEC_UNSUPPORTED_TIFF, CODEC_NO_MEMORY) no block is
// taken.
CodecStatus readTiffImage(const char* path, ImageWindow* window);
