// The colour tables that files bring with them.
#pragma once
#include <cstdint>

#include "store/image_record.h"

// A file's table of entries colours (red, green, blue each) as the window's
// own: a shorter table fills the first entries, the last two become black
// and white where the file's table does not reach them, and the entries
// between keep what the record held.
void placeColourEntries(ImageWindow* window, const uint8_t* colours, int entries);
// Moves the darkest entry to 0 and the brightest to 255 (a permutation of
// samples and entries), then makes 0 black and 255 white.
void normaliseColourTable(ImageWindow* window);
