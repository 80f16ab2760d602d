// The GIF tests' pieces beside the shared fixture: saving and loading by
// status, a builder for hand-made files, an independent strict decoder, and
// the peer tools.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format_fixture.h"

struct GifTest : FormatTest {
    // writeGifImage into file; its status.
    CodecStatus saveGif(const std::string& file, const ImageWindow* window);
    // readGifImage of file, or of bytes written to a file first.
    CodecStatus loadGif(const std::string& file, ImageWindow* window);
    CodecStatus loadGifBytes(const Bytes& bytes, ImageWindow* window);
};

// Band 0 shown through the window's table: red, green, blue per pixel.
Bytes coloursOf(const ImageWindow* window);
// Smooth structure with noise of 13 levels, one band: long strings and a
// table that fills.
Bytes gifPhotoLike(int32_t width, int32_t lines, uint32_t seed);

// ---- hand-made files ----------------------------------------------------------

// Codes packed least significant bit first, each with its own width.
struct Code {
    uint32_t value;
    int width;
};
Bytes packCodes(const std::vector<Code>& codes);
// Data bytes cut into sub-blocks of at most blockSize, with the terminator.
Bytes subBlocks(const Bytes& data, size_t blockSize = 255);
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
