// TIFF 6.0 wire records and codes shared by the reader, the writer and the
// strip decoders.
#pragma once
#include <cstddef>
#include <cstdint>

// File header, 8 bytes:
//   0  2  byte order: "II" little-endian (Intel), "MM" big-endian
//   2  2  42 (43 would be BigTIFF, whose offsets are 64-bit)
//   4  4  offset of the first image file directory (IFD)
// An IFD is a 2-byte entry count, that many entries and the 4-byte offset of
// the next IFD (0 for none).
constexpr uint32_t TIFF_HEADER_BYTES = 8;
constexpr uint16_t TIFF_VERSION = 42;
constexpr uint16_t BIGTIFF_VERSION = 43;

// One IFD entry as it lies in the file, 12 bytes.
struct TiffEntry {
    uint16_t tag;
    uint16_t type;       // field type, TIFF_BYTE ...
    uint32_t count;      // number of values, not bytes
    uint8_t value[4];    // the values when they fit in 4 bytes (left-justified), else their offset
};
constexpr uint32_t TIFF_ENTRY_BYTES = 12;

// Field types and the bytes of one value of each (index = type).
constexpr uint16_t TIFF_BYTE = 1;
constexpr uint16_t TIFF_SHORT = 3;
constexpr uint16_t TIFF_LONG = 4;
constexpr uint16_t TIFF_RATIONAL = 5;
constexpr uint8_t TIFF_TYPE_BYTES[13] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Tags
constexpr uint16_t TAG_IMAGE_WIDTH = 256;
constexpr uint16_t TAG_IMAGE_LENGTH = 257;
constexpr uint16_t TAG_BITS_PER_SAMPLE = 258;
constexpr uint16_t TAG_COMPRESSION = 259;
constexpr uint16_t TAG_PHOTOMETRIC = 262;
constexpr uint16_t TAG_FILL_ORDER = 266;
constexpr uint16_t TAG_STRIP_OFFSETS = 273;
constexpr uint16_t TAG_SAMPLES_PER_PIXEL = 277;
constexpr uint16_t TAG_ROWS_PER_STRIP = 278;
constexpr uint16_t TAG_STRIP_BYTE_COUNTS = 279;
constexpr uint16_t TAG_X_RESOLUTION = 282;
constexpr uint16_t TAG_Y_RESOLUTION = 283;
constexpr uint16_t TAG_PLANAR_CONFIGURATION = 284;
constexpr uint16_t TAG_RESOLUTION_UNIT = 296;
// The package's first writer kept its 768 colour bytes here (a byte
// table, not the 16-bit TransferFunction that TIFF 6.0 puts on this tag).
constexpr uint16_t TAG_COLOUR_CURVES = 301;
constexpr uint16_t TAG_PREDICTOR = 317;
constexpr uint16_t TAG_COLOR_MAP = 320;
constexpr uint16_t TAG_TILE_WIDTH = 322;
constexpr uint16_t TAG_TILE_LENGTH = 323;
constexpr uint16_t TAG_TILE_OFFSETS = 324;
constexpr uint16_t TAG_TILE_BYTE_COUNTS = 325;
constexpr uint16_t TAG_EXTRA_SAMPLES = 338;
constexpr uint16_t TAG_SAMPLE_FORMAT = 339;

// Compression
constexpr uint32_t COMPRESSION_NONE = 1;
constexpr uint32_t COMPRESSION_LZW = 5;
constexpr uint32_t COMPRESSION_DEFLATE = 8;
constexpr uint32_t COMPRESSION_PACKBITS = 32773;
constexpr uint32_t COMPRESSION_DEFLATE_OLD = 32946;

// PhotometricInterpretation
constexpr uint32_t PHOTOMETRIC_WHITE_IS_ZERO = 0;
constexpr uint32_t PHOTOMETRIC_BLACK_IS_ZERO = 1;
constexpr uint32_t PHOTOMETRIC_RGB = 2;
constexpr uint32_t PHOTOMETRIC_PALETTE = 3;

// FillOrder: 2 keeps the bits of each stored byte in reverse order.
constexpr uint32_t FILL_ORDER_REVERSED = 2;

// PlanarConfiguration
constexpr uint32_t PLANAR_CHUNKY = 1;     // samples of a pixel together
constexpr uint32_t PLANAR_SEPARATE = 2;   // one plane per sample

// Predictor
constexpr uint32_t PREDICTOR_NONE = 1;
constexpr uint32_t PREDICTOR_HORIZONTAL = 2;

// ---- strip decoders ----------------------------------------------------------
// Each decodes one strip's bytes into out[0, outBytes) and sets *produced to
// the bytes the data gave (fewer when it ended early; the caller zeroes the
// rest). They never read past in + inBytes nor write past out + outBytes.
// 0, or 1 when the data is malformed.

int decodePackBits(const uint8_t* in, size_t inBytes, uint8_t* out, size_t outBytes, size_t* produced);
int decodeLzw(const uint8_t* in, size_t inBytes, uint8_t* out, size_t outBytes, size_t* produced);
// Deflate: decodeDeflate (formats/zlib_data.h), one inflater for all the strips.
