// The GIF tests' set-up (store, window table, batch messages), a builder for
// hand-made files, an independent strict decoder, and the peer tools.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/window_table.h"
#include "test_support.h"

using Bytes = std::vector<uint8_t>;

struct GifTest : testing::Test {
    std::string dir;
    void SetUp() override;
    void TearDown() override;
    std::string path(const std::string& leaf) const { return dir + "/" + leaf; }
    // Reopens the store with room for this many bytes of blocks.
    void resizeStore(int64_t bytes);
    // A slot's record with a block holding samples (band after band).
    ImageWindow* makeImage(int32_t width, int32_t lines, int32_t bands, const Bytes& samples,
                           const Bytes& colours);
    // A fresh slot's record, as Open hands it to a reader.
    ImageWindow* freshWindow();
    // Saves with writeGifImage; the writer's result.
    int saveGif(const std::string& file, const ImageWindow* window);
    // Reads with readGifImage, keeping standard error; the reader's result.
    int loadGif(const std::string& file, ImageWindow* window, std::string* messages = nullptr);
    int loadGifBytes(const Bytes& bytes, ImageWindow* window, std::string* messages = nullptr);
};

Bytes samplesOf(const ImageWindow* window);
// Band 0 shown through the window's table: red, green, blue per pixel.
Bytes coloursOf(const ImageWindow* window);
Bytes greyRamp();
// Deterministic images: smooth structure with mild noise, and plain noise.
Bytes photoLike(int32_t width, int32_t lines, uint32_t seed);
Bytes noise(int64_t count, uint32_t seed, int range = 256);

// ---- hand-made files ----------------------------------------------------------

// Codes packed least significant bit first, each with its own width.
struct Code {
    uint32_t value;
    int width;
};
Bytes packCodes(const std::vector<Code>& codes);
// Data bytes cut into sub-blocks of at most blockSize, with the terminator.
Bytes subBlocks(const Bytes& data, size_t blockSize = 255);
Bytes operator+(Bytes a, const Bytes& b);
// "GIF87a"/"GIF89a", screen size, flags and a table of 2^(bits+1) entries.
Bytes gifHeader(const char* signature, int width, int height, const Bytes& table);
// "," and the descriptor, then the local table when one is given.
Bytes imageDescriptor(int width, int height, int interlaced, const Bytes& localTable);
// Entries red, green, blue as given; the length must be 3 x 2^k.
Bytes table(std::initializer_list<uint8_t> rgb);
// The code size s and sub-blocks of a stream where every pixel is a literal
// code of s + 1 bits, with the clear codes that keep that width.
Bytes literalStream(const Bytes& pixels, int s);

// ---- an independent decoder ----------------------------------------------------

// What a strict reading of a whole file finds: the codes with the widths a
// decoder reads them at, and the pixels of the first image in file order.
struct StrictDecode {
    std::string error;            // empty when the file is sound
    uint8_t imageFlags = 0;       // of the image descriptor
    int codeSize = 0;
    std::vector<uint32_t> codes;
    Bytes pixels;
    std::vector<size_t> blockLengths;
};
StrictDecode strictDecode(const Bytes& file);
// The codes of a plain pixel-by-pixel greedy LZW match, with a clear code
// first, the byte as a code of its own and a clear code when the table
// fills, and the end code last.
std::vector<uint32_t> referenceCodes(const Bytes& pixels, int codeSize);

// ---- peers --------------------------------------------------------------------

// The first image as red, green, blue bytes, read by a peer; empty on failure.
Bytes magickColours(const std::string& file);
Bytes pillowColours(const std::string& file);
Bytes giflibColours(const std::string& file);
// Runs a shell command line in dir; its exit status.
int runIn(const std::string& dir, const std::string& command);
