// Files found by fuzzing that once crashed or misled the readers, for the
// whole runs of the program and of velk-batch. The readers' own tables in
// tests/formats/<format>/ hold every reproducer; these are the ones that
// whole runs open too.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "formats/codec_status.h"

// The package's first TIFF layout naming 4294901790 x 1431677601 x 3: as
// signed 32-bit numbers the width is -65506, and the product wraps to a
// block of 3.8 MB. It was read, reported and converted as such, and opening
// it crashed the program.
std::vector<uint8_t> wrappingTiff();
// A 1 x 1 TIFF claiming 4294967295 bands: 16 GiB of tables were allocated
// for it before any check.
std::vector<uint8_t> manyBandsTiff();

// Damaged, cut short and hostile PNG and JPEG files, built here from small
// valid ones (listed first, CODEC_OK), each with the status its reader must
// give (and no block left).
struct HostileFile {
    std::string name;
    std::vector<uint8_t> bytes;
    CodecStatus status;
};
std::vector<HostileFile> hostilePngFiles();
std::vector<HostileFile> hostileJpegFiles();

// A PNG file of the given header fields whose IDAT is the zlib stream of
// rows (each with its filter byte), with extra chunks (type and data) placed
// before the IDAT.
struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};
std::vector<uint8_t> pngChunkBytes(const PngChunk& chunk);
// bytes as one zlib stream.
std::vector<uint8_t> zlibStream(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> buildPng(uint32_t width, uint32_t height, uint8_t depth, uint8_t colourType,
                              const std::vector<uint8_t>& rows, const std::vector<PngChunk>& before = {});
