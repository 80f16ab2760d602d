// Headerless rasters: the caller sets the geometry and allocates the block.
#pragma once
#include <cstdio>
#include "app/window_table.h"

int readRawImage(const char* path, ImageWindow* window, int32_t headerLength);
int writeRawImage(std::FILE* file, const ImageWindow* window);
