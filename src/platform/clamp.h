// Holding a coordinate or a count to a range.
#pragma once
#include <cstdint>

// v held to [lo, hi]. When the range is empty (lo > hi) the upper end wins:
// a window smaller than its minimum size is held to what its image allows.
constexpr int32_t clampTo(int32_t v, int32_t lo, int32_t hi) {
    if (v < lo) v = lo;
    return v > hi ? hi : v;
}
