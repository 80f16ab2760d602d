/*
 * Builds the standard colour tables and sends tables to the DAC. Tables hold components from 0 to
 * 255 until loadColourTable reduces them to 0 to 63; writeDac passes its values on unchanged, so
 * it needs them already reduced.
 */
#include "display/palette.h"

#include "platform/platform.h"
#include "store/shared_buffers.h"

static void setEntry(uint8_t* table, int i, int r, int g, int b) {
    table[3 * i] = static_cast<uint8_t>(r);
    table[3 * i + 1] = static_cast<uint8_t>(g);
    table[3 * i + 2] = static_cast<uint8_t>(b);
}

void makeSpectrum(uint8_t* table) {
    for (int i = 0; i < 256; i++) {
        // Entries 0 to 63 are greys up to 252. After them come six runs of 32 in which one
        // component moves by 8 while the others stay at 0 or 255: entry 64 is pure red, 127 pure
        // green.
        if (i < 64) setEntry(table, i, 4 * i, 4 * i, 4 * i);
        else if (i < 96) setEntry(table, i, 255, 8 * (i - 64), 0);
        else if (i < 128) setEntry(table, i, 8 * (127 - i), 255, 0);
        else if (i < 160) setEntry(table, i, 0, 255, 8 * (i - 128));
        else if (i < 192) setEntry(table, i, 0, 8 * (191 - i), 255);
        else if (i < 224) setEntry(table, i, 8 * (i - 192), 0, 255);
        else setEntry(table, i, 255, 0, 8 * (255 - i));
    }
    // The last run would leave 255 red, so it is overwritten with white.
    setEntry(table, 255, 255, 255, 255);
}

void makeFourRamps(uint8_t* table) {
    for (int i = 0; i < 256; i++) {
        if (i < 64) setEntry(table, i, 4 * i, 4 * i, 4 * i);
        else if (i < 128) setEntry(table, i, 4 * (i - 64), 0, 0);
        else if (i < 192) setEntry(table, i, 0, 4 * (i - 128), 0);
        else setEntry(table, i, 0, 0, 4 * (i - 192));
    }
}

void loadStandardPalette(ColourKind kind) {
    uint8_t table[COLOUR_TABLE_BYTES];
    switch (kind) {
    case COLOURS_FOUR_RAMPS: makeFourRamps(table); break;
    case COLOURS_GREY: makeGreyRamp(table); break;
    case COLOURS_SPECTRUM: makeSpectrum(table); break;
    // Leaves the DAC as it was, since table has not been filled.
    default: return;
    }
    loadColourTable(table);
}

void loadColourTable(const uint8_t* table) {
    // A local table, not scratchBuffer: a repaint in the middle of a command
    // must not clobber the command's working data.
    uint8_t dac[COLOUR_TABLE_BYTES];
    for (int i = 0; i < COLOUR_TABLE_BYTES; i++) dac[i] = table[i] >> 2;
    writeDac(dac);
}

void writeDac(const uint8_t* dac) { platformWriteDac(dac); }
