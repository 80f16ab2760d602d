// TIFF: baseline uncompressed written; the common baseline forms read.
#pragma once
#include <cstdio>
#include "app/window_table.h"

int writeTiffImage(std::FILE* file, const ImageWindow* window);
int readTiffImage(const char* path, ImageWindow* window);
