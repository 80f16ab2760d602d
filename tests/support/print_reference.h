// The printing loop written out plainly, row by row over a whole band held
// in memory: the stream that band 0 of a pixels x lines image must give,
// with the thresholds drawn from the C library's generator as it stands.
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint8_t> referencePrintStream(int32_t pixels, int32_t lines, const std::vector<uint8_t>& band);
