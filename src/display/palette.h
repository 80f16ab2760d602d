// Colour tables (256 x red, green, blue, full range) and the DAC.
#pragma once
#include <cstdint>

#include "store/image_record.h"   // COLOUR_TABLE_BYTES, makeGreyRamp

void makeSpectrum(uint8_t* table);
void makeFourRamps(uint8_t* table);
// Mode 1 four ramps, 2 grey, 3 spectrum; any other mode loads nothing.
void loadStandardPalette(int mode);
// Each component / 4 into the DAC, through scratchBuffer.
void loadColourTable(const uint8_t* table);
void writeDac(const uint8_t* dac);
