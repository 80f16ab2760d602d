// The record of one image: its geometry, colour table and the store block
// that holds its samples, band after band, each band line after line. The
// codecs fill it; the window table keeps one per slot.
#pragma once
#include <cstdint>

constexpr int COLOUR_TABLE_BYTES = 768;   // 256 x red, green, blue, full range

// What an image's colour table is; the standard ones are also the tables
// loadStandardPalette puts in the DAC.
enum ColourKind : int16_t {
    COLOURS_FOUR_RAMPS = 1,   // a standard table only, no image's
    COLOURS_GREY = 2,
    COLOURS_SPECTRUM = 3,
    COLOURS_OWN = 255,
};

struct ImageWindow {
    int16_t bitsPerSample;
    int32_t pixelsPerLine;
    int32_t lineCount;
    int32_t bandCount;
    int16_t colourKind;       // a ColourKind: COLOURS_GREY, COLOURS_SPECTRUM or COLOURS_OWN
    uint8_t colours[COLOUR_TABLE_BYTES];   // red, green, blue of entries 0..255
    int32_t pixelStart;       // store address of the block; 0 when none
    int32_t pixelEnd;         // one past the block; 0 when none
    char title[14];           // NUL-terminated, at most 13 characters
};

// The standard grey table of COLOURS_GREY: entry i is (i, i, i). Here rather
// than with the other standard tables so that the codecs, which stand below
// the screen, can fill a record with it.
inline void makeGreyRamp(uint8_t* table) {
    for (int i = 0; i < 256; i++) table[3 * i] = table[3 * i + 1] = table[3 * i + 2] = static_cast<uint8_t>(i);
}
