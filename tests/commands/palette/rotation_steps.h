// Counting the palette window's rotation steps between two DACs.
#pragma once
#include <cstdint>
#include <vector>

#include "display/colour_operations.h"

// How many rotation steps take the DAC (or table) a to b; -1 when none does.
inline int stepsBetween(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    for (int k = 0; k < 254; k++, rotateColourTable(a.data()))
        if (a == b) return k;
    return -1;
}
