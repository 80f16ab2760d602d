// The format tests' fixture: the program's state as velk-batch opens it, a
// test directory, images in the store, and test images. The readers and
// writers report by status; what they tell the meter is in progressRecord().
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formats/codec_status.h"
#include "formats/image_io.h"
#include "hostile_files.h"
#include "progress_record.h"
#include "store/image_record.h"
#include "store/window_table.h"
#include "test_support.h"

using Bytes = std::vector<uint8_t>;

struct FormatTest : testing::Test {
    std::string dir;
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string& leaf) const { return dir + "/" + leaf; }
    // Reopens the store with room for about this many bytes of blocks.
    void resizeStore(int64_t bytes);
    // A window in a fresh slot holding samples (band after band), with
    // colours as its own table, or by default a table of its own that is
    // neither grey nor normalised.
    ImageWindow* makeImage(int32_t width, int32_t lines, int32_t bands, const Bytes& samples,
                           const Bytes& colours = {});
    // A fresh slot's record, as Open hands it to a reader.
    ImageWindow* freshWindow();
    // Each file read as format gives its status; a failure leaves no block
    // and says an "ERROR... " line, and closing the window gives the store
    // back as it was.
    void expectEachReadsAsListed(const std::vector<HostileFile>& files, LoadFormat format, const std::string& leaf);
};

// The block's bytes; empty when the window has none.
Bytes samplesOf(const ImageWindow* window);
Bytes greyRamp();
// Deterministic images: smooth structure with mild noise, and plain noise
// (values below range).
Bytes photoLike(int32_t width, int32_t lines, int32_t bands, uint32_t seed);
Bytes noise(int64_t count, uint32_t seed, int range = 256);
Bytes operator+(Bytes a, const Bytes& b);
