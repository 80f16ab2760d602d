// A grey image in the store, as the kernels and commands find one: a free
// slot's record filled, a block holding the samples band after band, the
// slot an image window at the front (its window not laid out or drawn).
#pragma once
#include <cstdint>
#include <vector>

// The slot; -1, with the failure recorded, when no slot or block could be had.
int32_t putGreyImage(int32_t width, int32_t lines, int32_t bands, const std::vector<uint8_t>& samples);
// The slot's whole block.
std::vector<uint8_t> imageSamples(int32_t slot);
