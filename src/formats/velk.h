// VELK files: a 256-byte header, the colour table, raw or coded pixels.
#pragma once
#include <cstdio>
#include "app/window_table.h"

// 0 written; 1 on an allocation failure or a write error. The caller closes.
int writeVelkImage(std::FILE* file, const ImageWindow* window, int compressed);
// 0 with the record filled and its block allocated and filled; 1 on failure
// (the message has been shown).
int readVelkImage(const char* path, ImageWindow* window);
