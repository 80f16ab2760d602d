// A store, the window table and the shared buffers, as the shell sets them
// up, with messages as lines on standard error; and small file helpers.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/window_table.h"
#include "test_support.h"

using Bytes = std::vector<uint8_t>;

struct FormatTest : testing::Test {
    std::string dir;
    void SetUp() override;
    void TearDown() override;
    // Reopens the store with room for about this many bytes of blocks.
    void resizeStore(int64_t bytes);
    // A window in a fresh slot with a grey-ish table of its own and samples.
    ImageWindow* makeImage(int32_t width, int32_t lines, int32_t bands, const Bytes& samples);
    // A fresh slot's record, as Open hands it to a reader.
    ImageWindow* freshWindow();
    Bytes samplesOf(const ImageWindow* window);
    std::string path(const std::string& leaf) { return dir + "/" + leaf; }
    // Writes with writeVelkImage; the writer's result.
    int saveVelk(const std::string& file, const ImageWindow* window, int compressed);
};

// Deterministic images: smooth structure with mild noise, and plain noise.
Bytes photoLike(int32_t width, int32_t lines, int32_t bands, uint32_t seed);
Bytes noise(int64_t count, uint32_t seed);
