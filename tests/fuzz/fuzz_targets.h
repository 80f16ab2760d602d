// The readers as fuzz targets, shared by the libFuzzer harnesses and the
// replay test. Each function takes the bytes of one file, loads them the way
// Open does and checks what the loader promises: a loaded image holds a block
// of exactly width x lines x bands bytes, a failed load leaves no block, and
// the store is as it was once the window is closed.
#pragma once
#include <cstddef>
#include <cstdint>

// 0 when the promise held; 1, with a line on standard error saying what
// broke, when it did not. A fault the sanitizers see ends the process.
int fuzzGifReader(const uint8_t* data, size_t size);
int fuzzTiffReader(const uint8_t* data, size_t size);
int fuzzVelkReader(const uint8_t* data, size_t size);
int fuzzPngReader(const uint8_t* data, size_t size);
int fuzzJpegReader(const uint8_t* data, size_t size);
// Raw files have no header: the geometry is taken from the first bytes, and
// a few small geometries are tried on each input.
int fuzzRawReader(const uint8_t* data, size_t size);

struct FuzzReader {
    const char* name;   // the folder of its corpus and reproducers
    int (*run)(const uint8_t* data, size_t size);
};

inline constexpr FuzzReader FUZZ_READERS[] = {
    {"gif", fuzzGifReader}, {"tiff", fuzzTiffReader}, {"velk", fuzzVelkReader}, {"raw", fuzzRawReader},
    {"png", fuzzPngReader}, {"jpeg", fuzzJpegReader},
};
