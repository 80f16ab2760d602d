// Loading and saving whole files by format, shared by Open, Import, Save and
// velk-batch.
#pragma once
#include <cstdint>
#include "app/window_table.h"

// LoadFormat
constexpr int LOAD_GIF = 1;
constexpr int LOAD_TIFF = 2;
constexpr int LOAD_VELK = 3;
constexpr int LOAD_RAW = 4;
// SaveFormat
constexpr int SAVE_VELK = 0;
constexpr int SAVE_VELK_COMPRESSED = 1;
constexpr int SAVE_GIF = 2;
constexpr int SAVE_TIFF = 3;
constexpr int SAVE_RAW = 4;

// LOAD_GIF, LOAD_TIFF, LOAD_VELK by the first four bytes; 0 for none.
int detectFormat(const char* path);
// 0 loaded; 1 failed (message shown, block released). Codes outside 1..4: 0.
int loadImage(const char* path, ImageWindow* window, int format, int32_t headerLength);
// Writes through a new file beside path, renamed over it only on success;
// 1 with the message shown on failure, path untouched.
int saveImageFile(const char* path, const ImageWindow* window, int format);
