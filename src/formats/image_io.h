// Loading and saving whole files by format, shared by Open, Import, Save and
// velk-batch.
#pragma once
#include <cstdint>
#include "store/image_record.h"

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

// Paths are host paths.
//
// LOAD_GIF, LOAD_TIFF, LOAD_VELK by the first four bytes; 0 for none or when
// the file cannot be opened.
int detectFormat(const char* path);
// 0 loaded; 1 failed (message shown, block released). Codes outside 1..4: 0.
// The caller has taken the slot and closes it on failure (closeWindowSlot).
// Readers show one message for a failure ("ERROR... could not read image
// file." or the store's "ERROR... insufficient memory to perform task.") and
// should release a block they took; whatever block is left on failure is
// released here and pixelStart and pixelEnd come back 0. LOAD_RAW: the caller
// sets the geometry, bitsPerSample and colours; the block is taken here when
// pixelStart is 0 (sizes of 0 or less: "ERROR... image specified is too
// small.").
int loadImage(const char* path, ImageWindow* window, int format, int32_t headerLength);
// Writes through a new file beside path, renamed over it only on success;
// 1 with the message shown on failure, path untouched. Writers show their
// own refusals ("ERROR... image size too large.", the memory message) and
// return 1; a write error they return as 1 with the stream's error flag set,
// and it is shown here as "ERROR... could not write file.". A file that
// cannot be made beside path: "ERROR... could not create file.".
int saveImageFile(const char* path, const ImageWindow* window, int format);
