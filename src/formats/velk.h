// VELK files: a 256-byte header, the colour table, raw or coded pixels.
#pragma once
#include <cstdio>
#include "store/image_record.h"

// 0 written; 1 on an allocation failure, a size above 32767 ("ERROR... image
// size too large.", nothing written) or a write error (no message; the
// stream's error flag is set). The caller closes.
int writeVelkImage(std::FILE* file, const ImageWindow* window, int compressed);
// 0 with the record filled and its block allocated and filled (pixel data
// that ends early leaves zeros); 1 on failure with one message shown and no
// block taken.
int readVelkImage(const char* path, ImageWindow* window);
