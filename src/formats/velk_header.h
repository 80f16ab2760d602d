// The VELK file's fixed parts, shared by the reader and the writer. All
// numbers in the file are little-endian.
#pragma once
#include <cstdint>

#include "formats/byte_order.h"

// Offset 0: the header record, 256 bytes on the wire.
struct VelkHeader {
    char signature[4];       // 0: "VELK" (not examined when reading)
    uint16_t version;        // 4: 100 (not examined when reading)
    uint16_t compression;    // 6: 0 raw samples, 1 difference-rank coded
    int16_t bitsPerSample;   // 8: the window's bitsPerSample
    int16_t pixelsPerLine;   // 10: low 16 bits of the width, read back signed
    int16_t lineCount;       // 12: low 16 bits of the height
    int16_t bandCount;       // 14: low 16 bits of the band count
    uint8_t reserved[240];   // 16: written as zero, ignored when read
};

constexpr int VELK_HEADER_BYTES = 256;
constexpr int VELK_VERSION = 100;
constexpr int VELK_COLOURS_OFFSET = 256;   // 768 bytes: red, green, blue of 0..255
constexpr int VELK_DATA_OFFSET = 1024;
constexpr int32_t VELK_MAX_SIZE = 32767;   // the largest width, height or band count

constexpr int VELK_DIFFERENCES = 511;   // pixel differences -255..255, held as d + 255

// Offset 1024 of a coded file: the coding parameters, then the bit stream.
//   1024  2     value width U, 1..8
//   1026  2     run width N, 0..16 (0: no run counts)
//   1028  1022  rank table: entry r holds d + 255 of the difference of rank r
//   2050  1     the first sample
//   2051  ...   codes, least significant bit first, last byte padded with 0
constexpr int VELK_CODED_PREAMBLE_BYTES = 2 + 2 + 2 * VELK_DIFFERENCES + 1;

void packVelkHeader(const VelkHeader& header, uint8_t* bytes);
void unpackVelkHeader(const uint8_t* bytes, VelkHeader* header);
