// Colour tables (256 x red, green, blue, full range) and the DAC.
#pragma once
#include <cstdint>

#include "store/image_record.h"   // COLOUR_TABLE_BYTES, makeGreyRamp

void makeSpectrum(uint8_t* table);
void makeFourRamps(uint8_t* table);
// The standard table of COLOURS_FOUR_RAMPS, COLOURS_GREY or COLOURS_SPECTRUM
// into the DAC; any other kind loads nothing.
void loadStandardPalette(ColourKind kind);
// Each component / 4 into the DAC.
void loadColourTable(const uint8_t* table);
void writeDac(const uint8_t* dac);
