/*
 * Rewrites whole colour tables in the caller's memory; nothing here reaches the screen until the
 * caller loads the result.
 */
#include "display/colour_operations.h"

#include <algorithm>
#include <cstring>

#include "display/palette.h"

// With a level of 100, a base of 100 gives 0 and 101 gives 255.
void makeThresholdTable(const uint8_t* base, const int16_t levels[COLOUR_COMPONENTS], uint8_t* table) {
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < COLOUR_COMPONENTS; c++)
            table[3 * i + c] = levels[c] >= base[3 * i + c] ? 0 : 255;
}

void makeTableOfKind(int16_t kind, const uint8_t* own, uint8_t* table) {
    if (kind == COLOURS_SPECTRUM) makeSpectrum(table);
    else if (kind == COLOURS_OWN) std::memmove(table, own, COLOUR_TABLE_BYTES);
    else makeGreyRamp(table);
}

void invertColourTable(uint8_t* table) {
    // Swaps 1 with 254 up to 127 with 128; going further would undo the swaps.
    for (int i = 1; i <= 127; i++) std::swap_ranges(table + 3 * i, table + 3 * i + 3, table + 3 * (255 - i));
}

void rotateColourTable(uint8_t* table) { std::rotate(table + 3, table + 6, table + 3 * 255); }
