// GIF wire records shared by the reader and the writer. Every field is bytes,
// so the records have no padding; 16-bit numbers are little-endian.
#pragma once
#include <cstdint>

#include "formats/byte_order.h"

constexpr int GIF_MAX_CODES = 4096;      // 12-bit codes
constexpr int GIF_MAX_CODE_WIDTH = 12;
constexpr int32_t GIF_MAX_SIZE = 65535;  // the largest width or height a GIF holds

constexpr uint8_t GIF_EXTENSION = '!';
constexpr uint8_t GIF_IMAGE = ',';
constexpr uint8_t GIF_TRAILER = ';';

// Flags of the screen and image descriptors.
constexpr uint8_t GIF_HAS_TABLE = 0x80;   // a colour table follows
constexpr uint8_t GIF_INTERLACED = 0x40;  // image descriptor only
constexpr uint8_t GIF_TABLE_BITS = 0x07;  // the table holds 2^(bits + 1) entries

// Header and logical screen descriptor, at the start of the file.
struct GifScreenDescriptor {
    char signature[6];    // "GIF87a" or "GIF89a"
    uint8_t width[2];     // logical screen width
    uint8_t height[2];    // logical screen height
    uint8_t flags;        // GIF_HAS_TABLE, colour resolution (bits 4-6), sorted (bit 3), GIF_TABLE_BITS
    uint8_t background;   // background colour index
    uint8_t aspect;       // pixel aspect ratio, 0 when not given
};
static_assert(sizeof(GifScreenDescriptor) == 13);

// Image descriptor, after its GIF_IMAGE separator.
struct GifImageDescriptor {
    uint8_t left[2];      // position on the logical screen
    uint8_t top[2];
    uint8_t width[2];     // image width in pixels
    uint8_t height[2];    // image height in lines
    uint8_t flags;        // GIF_HAS_TABLE (local table), GIF_INTERLACED, sorted (bit 5), GIF_TABLE_BITS
};
static_assert(sizeof(GifImageDescriptor) == 9);

inline int32_t gifNumber(const uint8_t bytes[2]) { return getLittle16(bytes); }

inline void setGifNumber(uint8_t bytes[2], int32_t value) { putLittle16(bytes, static_cast<uint16_t>(value)); }
