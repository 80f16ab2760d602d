// TIFF: baseline uncompressed written; the common baseline forms read.
#pragma once
#include <cstdio>
#include "store/image_record.h"

// Intel order, each band a plane in one strip. 0 written; 1 on a size the
// format cannot hold ("ERROR... image size too large.", nothing written),
// an allocation failure (the memory message) or a write error (no message;
// the stream's error flag is set). The caller closes.
int writeTiffImage(std::FILE* file, const ImageWindow* window);
// The first image of the file. 0 with the record filled and its block
// allocated and filled (strips that end early leave zeros); 1 on failure with
// one message shown ("ERROR... could not read image file.", "ERROR...
// unsupported TIFF file." or the memory message) and no block taken.
int readTiffImage(const char* path, ImageWindow* window);
