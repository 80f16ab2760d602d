// Pixels whose samples lie together (as PNG and JPEG files and their
// libraries hold them) to and from a block's bands, which hold each sample
// of a line apart, one band after another.
#pragma once
#include <cstdint>

// count pixels of bands samples of bytesPerSample bytes each (1, or 2 with
// the high byte first: only that byte is kept) to the bands' line starting
// at line, the bands plane bytes apart. bands is 1 to 4.
void spreadPixels(const uint8_t* pixels, int32_t bands, int32_t bytesPerSample, int32_t count, uint8_t* line,
                  int64_t plane);
// count pixels of the bands' line starting at line to pixels, bands samples
// of a byte each. bands is 1 to 4.
void gatherPixels(const uint8_t* line, int64_t plane, int32_t bands, int32_t count, uint8_t* pixels);
