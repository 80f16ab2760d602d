// GIF: written as GIF87a, the first image of GIF87a and GIF89a read.
#pragma once
#include <cstdio>
#include "store/image_record.h"

int writeGifImage(std::FILE* file, const ImageWindow* window);
int readGifImage(const char* path, ImageWindow* window);
