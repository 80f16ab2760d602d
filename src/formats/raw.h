// Headerless rasters: the caller sets the geometry and allocates the block.
#pragma once
#include <cstdio>
#include "store/image_record.h"

// 0 read (a file shorter than header + samples leaves zeros at the end); 1
// when the file cannot be opened or read, with "ERROR... could not read image
// file." shown. The block stays the caller's.
int readRawImage(const char* path, ImageWindow* window, int32_t headerLength);
// 0 written; 1 on a write error (no message; the stream's error flag is set).
int writeRawImage(std::FILE* file, const ImageWindow* window);
