// GIF: written as GIF87a, the first image of GIF87a and GIF89a read.
#pragma once
#include <cstdio>

#include "formats/codec_status.h"
#include "store/image_record.h"

// Band 0. CODEC_TOO_LARGE for a size above 65535 (nothing written),
// CODEC_NO_MEMORY when the coder's tables cannot be had,
// CODEC_COULD_NOT_WRITE on a write error. The caller closes.
CodecStatus writeGifImage(std::FILE* file, const ImageWindow* window);
// CODEC_OK with the record filled and its block allocated and filled (data
// that ends early leaves zeros); on failure no block is left.
CodecStatus readGifImage(const char* path, ImageWindow* window);
