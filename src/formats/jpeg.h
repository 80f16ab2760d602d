// JPEG through libjpeg-turbo's TurboJPEG: grey and colour, baseline and
// progressive, read; grey and colour written, baseline.
#pragma once
#include <cstdio>

#include "formats/codec_status.h"
#include "store/image_record.h"

constexpr int JPEG_DEFAULT_QUALITY = 90;

// One band as grey, three as colour (YCbCr, chroma halved both ways) at
// quality 1..100 (values outside are brought to the nearest).
// CODEC_JPEG_BANDS for any other band count and CODEC_TOO_LARGE for a side
// above 65535 (nothing written), CODEC_NO_MEMORY when the coder or its
// buffers cannot be had, CODEC_COULD_NOT_WRITE on a write error. The caller
// closes.
CodecStatus writeJpegImage(std::FILE* file, const ImageWindow* window, int quality);
// CODEC_OK with the record filled and its block allocated and filled: grey
// as one band, colour as three (red, green, blue), with the grey table. On
// failure no block is left: CODEC_CMYK_JPEG for four-colour files,
// CODEC_UNSUPPORTED_JPEG for 12-bit and lossless ones, CODEC_NO_MEMORY for
// an image larger than the store holds (refused before anything is decoded),
// CODEC_DAMAGED_JPEG for a file damaged or cut short (a warning of the
// decoder included), CODEC_COULD_NOT_READ when it cannot be opened.
CodecStatus readJpegImage(const char* path, ImageWindow* window);
