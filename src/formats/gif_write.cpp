// Writing band 0 of a window as a GIF87a file with a 256-entry global table.
//
// The LZW dictionary is a direct table: the code of (prefix code, byte) at
// prefix x 256 + byte, 0 meaning none (no string gets code 0). A reset clears
// only the entries made since the last one.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/gif.h"
#include "formats/gif_records.h"
#include "store/store.h"
#include "ui/message.h"

static_assert(std::endian::native == std::endian::little, "the code writer stores little-endian words");

namespace {

constexpr const char* SAVING_TITLE = "Saving GIF image";
constexpr uint8_t IMAGE_FLAGS = 0x07;        // no local table, not interlaced
constexpr uint8_t SCREEN_FLAGS = 0xF7;       // global table of 256, 8-bit colour resolution
constexpr size_t BLOCK_BYTES = 255;          // data bytes of a full sub-block
constexpr size_t CODE_BYTES = BLOCK_BYTES * 256;   // LZW bytes packed into sub-blocks at once
constexpr uint32_t NO_STRING = 0xFFFFFFFF;

struct GifWriter {
    std::FILE* file;
    int failed;                                  // a write fell short
    uint16_t dictionary[GIF_MAX_CODES * 256];    // code of prefix x 256 + byte, 0 for none
    uint32_t made[GIF_MAX_CODES];                // dictionary entries made since the last reset
    uint8_t codes[CODE_BYTES + 16];              // LZW bytes not yet written; room for a word store
    uint8_t blocks[CODE_BYTES + 256 + 2];        // the same as sub-blocks
};

void writeBytes(GifWriter* gif, const void* bytes, size_t count) {
    if (!gif->failed && std::fwrite(bytes, 1, count, gif->file) != count) gif->failed = 1;
}

// Writes the held LZW bytes as full sub-blocks (and, at the end, the last
// short one); the new end of the bytes still held.
uint8_t* writeSubBlocks(GifWriter* gif, uint8_t* end, int last) {
    size_t held = static_cast<size_t>(end - gif->codes);
    size_t whole = held / BLOCK_BYTES, rest = held - whole * BLOCK_BYTES;
    uint8_t* out = gif->blocks;
    for (size_t b = 0; b < whole; b++) {
        *out++ = BLOCK_BYTES;
        std::memcpy(out, gif->codes + b * BLOCK_BYTES, BLOCK_BYTES);
        out += BLOCK_BYTES;
    }
    if (last && rest != 0) {
        *out++ = static_cast<uint8_t>(rest);
        std::memcpy(out, gif->codes + whole * BLOCK_BYTES, rest);
        out += rest;
        rest = 0;
    }
    writeBytes(gif, gif->blocks, static_cast<size_t>(out - gif->blocks));
    std::memmove(gif->codes, gif->codes + whole * BLOCK_BYTES, rest);
    return gif->codes + rest;
}

// The smallest code size of 2..8 the samples fit, from bitsPerSample; 8 when
// a sample does not fit the size the record claims.
int chooseCodeSize(const ImageWindow* window, const uint8_t* pixels, uint64_t count) {
    int size = window->bitsPerSample < 2 ? 2 : window->bitsPerSample > 8 ? 8 : window->bitsPerSample;
    if (size == 8) return size;
    uint8_t highest = 0;
    for (uint64_t i = 0; i < count; i++) highest = pixels[i] > highest ? pixels[i] : highest;
    return highest >> size ? 8 : size;
}

void writeHeader(GifWriter* gif, const ImageWindow* window, int codeSize) {
    GifScreenDescriptor screen = {{'G', 'I', 'F', '8', '7', 'a'}, {}, {}, SCREEN_FLAGS, 0, 0};
    setGifNumber(screen.width, window->pixelsPerLine);
    setGifNumber(screen.height, window->lineCount);
    GifImageDescriptor image = {{0, 0}, {0, 0}, {}, {}, IMAGE_FLAGS};
    setGifNumber(image.width, window->pixelsPerLine);
    setGifNumber(image.height, window->lineCount);
    uint8_t separator = GIF_IMAGE, size = static_cast<uint8_t>(codeSize);
    writeBytes(gif, &screen, sizeof screen);
    writeBytes(gif, window->colours, sizeof window->colours);
    writeBytes(gif, &separator, 1);
    writeBytes(gif, &image, sizeof image);
    writeBytes(gif, &size, 1);
}

// The LZW code stream of the band, written as sub-blocks.
struct CodeWriter {
    GifWriter* gif;
    uint64_t bits;       // bits not yet stored as whole bytes, lowest first
    int count;
    int width;           // current code width
    uint32_t widenAt;    // next free code that widens the following code
    uint8_t* end;        // one past the LZW bytes held
};

void setWidth(CodeWriter* writer, int width) {
    writer->width = width;
    writer->widenAt = (1u << width) + 1;
}

// A code grows one bit wider once the code 2^width has been given out, which
// is where a decoder, one definition behind, widens its reads.
inline void emitCode(CodeWriter* writer, uint32_t code, uint32_t nextCode) {
    if (nextCode >= writer->widenAt) setWidth(writer, writer->width + 1);
    writer->bits |= uint64_t{code} << writer->count;
    writer->count += writer->width;
    std::memcpy(writer->end, &writer->bits, 8);
    writer->end += writer->count >> 3;
    writer->bits >>= writer->count & ~7;
    writer->count &= 7;
    if (writer->end >= writer->gif->codes + CODE_BYTES) writer->end = writeSubBlocks(writer->gif, writer->end, 0);
}

void clearDictionary(GifWriter* gif, uint32_t* made) {
    for (uint32_t i = 0; i < *made; i++) gif->dictionary[gif->made[i]] = 0;
    *made = 0;
}

void encodeBand(GifWriter* gif, const uint8_t* pixels, int32_t lineLength, int32_t lines, int codeSize) {
    const uint32_t clear = 1u << codeSize, endCode = clear + 1;
    uint16_t* dictionary = gif->dictionary;
    CodeWriter writer = {gif, 0, 0, 0, 0, gif->codes};
    setWidth(&writer, codeSize + 1);
    uint32_t nextCode = clear + 2, made = 0, current = NO_STRING;
    emitCode(&writer, clear, nextCode);
    for (int32_t y = 0; y < lines && !gif->failed; y++) {
        const uint8_t* line = pixels + static_cast<uint64_t>(y) * static_cast<uint64_t>(lineLength);
        for (int32_t x = 0; x < lineLength; x++) {
            uint32_t c = line[x];
            if (current == NO_STRING) {
                current = c;
                continue;
            }
            uint32_t entry = current << 8 | c;
            if (dictionary[entry] != 0) {
                current = dictionary[entry];
                continue;
            }
            dictionary[entry] = static_cast<uint16_t>(nextCode);
            gif->made[made++] = entry;
            emitCode(&writer, current, nextCode);
            nextCode++;
            current = c;
            if (nextCode == GIF_MAX_CODES) {
                // Table full: the byte as a code of its own, then a fresh table.
                emitCode(&writer, c, nextCode);
                emitCode(&writer, clear, nextCode);
                clearDictionary(gif, &made);
                setWidth(&writer, codeSize + 1);
                nextCode = clear + 2;
                current = NO_STRING;
            }
        }
        showProgress(SAVING_TITLE, y + 1, lines, PROGRESS_UPDATE);
    }
    // A table filled by the last pixel leaves no string to end with.
    if (current != NO_STRING) emitCode(&writer, current, nextCode);
    // The decoder has made one more definition by now; its end code is read
    // one bit wider when that definition took 2^width.
    if (nextCode >= (1u << writer.width) && writer.width < GIF_MAX_CODE_WIDTH) setWidth(&writer, writer.width + 1);
    emitCode(&writer, endCode, 0);
    if (writer.count > 0) *writer.end++ = static_cast<uint8_t>(writer.bits);
    writeSubBlocks(gif, writer.end, 1);
}

}  // namespace

int writeGifImage(std::FILE* file, const ImageWindow* window) {
    int32_t lineLength = window->pixelsPerLine, lines = window->lineCount;
    if (lineLength > GIF_MAX_SIZE || lines > GIF_MAX_SIZE) {
        showMessage("ERROR... image size too large.");
        return 1;
    }
    GifWriter* gif = static_cast<GifWriter*>(std::calloc(1, sizeof(GifWriter)));
    if (gif == nullptr) {
        reportOutOfMemory();
        return 1;
    }
    gif->file = file;
    uint64_t count = 0;
    if (lineLength > 0 && lines > 0) count = static_cast<uint64_t>(lineLength) * static_cast<uint64_t>(lines);
    const uint8_t* pixels = count != 0 ? storeBytes(window->pixelStart) : nullptr;
    int codeSize = chooseCodeSize(window, pixels, count);
    showProgress(SAVING_TITLE, 0, 1, PROGRESS_OPEN);
    writeHeader(gif, window, codeSize);
    encodeBand(gif, pixels, lineLength, lines, codeSize);
    static constexpr uint8_t ENDING[2] = {0, GIF_TRAILER};   // block terminator, trailer
    writeBytes(gif, ENDING, sizeof ENDING);
    if (!gif->failed && std::fflush(file) != 0) gif->failed = 1;
    int failed = gif->failed;
    std::free(gif);
    showProgress(SAVING_TITLE, lines, lines, PROGRESS_CLOSE);
    return failed;
}
