// Images in the store for the kernels' tests: a slot of the window table
// holding given samples, and the samples read back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "store/window_table.h"
#include "test_support.h"

using Bytes = std::vector<uint8_t>;

class KernelTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Opens a store of `bytes` for the blocks (after TearDown of the first).
    void reopenStore(int64_t bytes);

    // A slot whose record holds the samples, band after band.
    int32_t image(int32_t width, int32_t lines, int32_t bands, const Bytes& samples);
    ImageWindow& record(int32_t slot) { return windowRecord[slot]; }
    Bytes samples(int32_t slot) const;
};

// Band after band, line after line: f(x, y, band).
template <typename F>
Bytes makeSamples(int32_t width, int32_t lines, int32_t bands, F f) {
    Bytes out;
    out.reserve(static_cast<size_t>(width) * lines * bands);
    for (int32_t b = 0; b < bands; b++)
        for (int32_t y = 0; y < lines; y++)
            for (int32_t x = 0; x < width; x++) out.push_back(static_cast<uint8_t>(f(x, y, b)));
    return out;
}

// A different value nearly everywhere.
inline Bytes noise(int32_t width, int32_t lines, int32_t bands, uint32_t seed = 1) {
    return noiseBytes(static_cast<size_t>(width) * lines * bands, seed);
}
