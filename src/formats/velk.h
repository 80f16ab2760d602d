// VELK files: a 256-byte header, the colour table, raw or coded pixels.
#pragma once
#include <cstdio>

#include "formats/codec_status.h"
#include "store/image_record.h"

// CODEC_TOO_LARGE for a size above 32767 (nothing written), CODEC_NO_MEMORY
// when the coder's tables cannot be had, CODEC_COULD_NOT_WRITE on a write
// error. The caller closes.
CodecStatus writeVelkImage(std::FILE* file, const ImageWindow* window, int compressed);
// CODEC_OK with the record filled and its block allocated and filled (pixel
// data that ends early leaves zeros); on failure no block is taken.
CodecStatus readVelkImage(const char* path, ImageWindow* window);
