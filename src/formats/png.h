// PNG: every colour type and bit depth of the PNG specification read, 8-bit
// grey, palette, grey with alpha, RGB and RGB with alpha written.
#pragma once
#include <cstdio>

#include "formats/codec_status.h"
#include "store/image_record.h"

// One band with the grey table as grey, one band with any other table as a
// palette of 256 entries, two bands as grey with alpha, three as RGB, four as
// RGB with alpha; each row with the filter whose bytes sum least (a palette's
// unfiltered), compressed to no more than zlib's default level makes.
// CODEC_PNG_BANDS for any other band count (nothing written),
// CODEC_NO_MEMORY when the coder cannot be had, CODEC_COULD_NOT_WRITE on a
// write error. The caller closes.
CodecStatus writePngImage(std::FILE* file, const ImageWindow* window);
// CODEC_OK with the record filled and its block allocated and filled: grey
// and palette as one band (grey below 8 bits stretched to 0..255, 16 bits
// reduced to the high byte, a palette as the window's own table, normalised),
// RGB as three bands, an alpha channel as one more band. On failure no block
// is left: CODEC_NO_MEMORY for an image larger than the store holds (refused
// before anything is decoded), CODEC_DAMAGED_PNG for a file damaged or cut
// short, CODEC_COULD_NOT_READ when it cannot be opened.
CodecStatus readPngImage(const char* path, ImageWindow* window);
