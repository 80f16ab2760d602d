// The TIFF tests' pieces beside the shared fixture: images held outside the
// window table, files in and out by status, and a builder for hand-made
// TIFF files.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format_fixture.h"

using TiffTest = FormatTest;

// A record with its block in the store (in no slot); sample(band, x, y)
// fills it.
ImageWindow makeSampledImage(int32_t width, int32_t lines, int32_t bands, int16_t colourKind,
                             uint8_t (*sample)(int32_t band, int32_t x, int32_t y));
// The block's bytes, band after band.
Bytes imageBytes(const ImageWindow& window);
void releaseImage(ImageWindow* window);

// writeTiffImage into path; its status (a failed close is a write error).
CodecStatus writeTiffFile(const std::string& path, const ImageWindow& window);

// readTiffImage into a fresh record.
struct ReadResult {
    CodecStatus status;
    ImageWindow window;
};
ReadResult readTiffFile(const std::string& path);

// A TIFF laid out from a list of entries: the header, the IFD at offset 8,
// out-of-line values after it, then the pixel data at FIXTURE_DATA_AT.
constexpr uint32_t FIXTURE_DATA_AT = 4096;
struct FixtureEntry {
    uint16_t tag;
    uint16_t type;
    std::vector<uint32_t> values;
};
Bytes buildTiff(bool bigEndian, const std::vector<FixtureEntry>& entries, const Bytes& data);

// Small deterministic images.
uint8_t photoSample(int32_t band, int32_t x, int32_t y);
