// The PNG and JPEG tests' peers: Pillow and ImageMagick decoding and writing
// images, through support/peer_image.py and convert.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/image_io.h"
#include "store/image_record.h"

// The file as Pillow decodes it, as bands (see peer_image.py); a palette
// image's table in *table, else *table is emptied.
std::vector<uint8_t> pillowBands(const std::string& path, std::vector<uint8_t>* table);
// Saves planes with Pillow (peer_image.py pillow-write); 0 on success.
int pillowWrite(const std::string& mode, int32_t width, int32_t lines, const std::string& planes,
                const std::string& out, const std::string& options);
// The file as ImageMagick decodes it: red, green, blue and alpha of each
// pixel, the high byte of its 16-bit values; empty when it fails.
std::vector<uint8_t> magickRgba(const std::string& path);
// How an image looks in those terms: each pixel's colour (through the table
// for one band, grey for two), opaque unless it has two or four bands.
std::vector<uint8_t> expectedRgba(const ImageWindow& window);
// Runs command in dir; "{pil} MODE REST" stands for pillowWrite of a width
// x lines image of mode, REST its planes, output and options.
int runPeerCommand(const std::string& dir, const std::string& command, int32_t width, int32_t lines);
// Detects path as format and loads it into window with that size and band
// count.
testing::AssertionResult loadsAs(const std::string& path, ImageWindow* window, LoadFormat format, int32_t width,
                                 int32_t lines, int32_t bands);
