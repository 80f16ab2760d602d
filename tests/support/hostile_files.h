// Files found by fuzzing that once crashed or misled the readers, for the
// whole runs of the program and of velk-batch. The readers' own tables in
// tests/formats/<format>/ hold every reproducer; these are the ones that
// whole runs open too.
#pragma once
#include <cstdint>
#include <vector>

// The package's first TIFF layout naming 4294901790 x 1431677601 x 3: as
// signed 32-bit numbers the width is -65506, and the product wraps to a
// block of 3.8 MB. It was read, reported and converted as such, and opening
// it crashed the program.
std::vector<uint8_t> wrappingTiff();
// A 1 x 1 TIFF claiming 4294967295 bands: 16 GiB of tables were allocated
// for it before any check.
std::vector<uint8_t> manyBandsTiff();
