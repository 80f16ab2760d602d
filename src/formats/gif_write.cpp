// Writing band 0 of a window as a GIF87a file with a 256-entry global table.
//
// The LZW dictionary keeps, for each prefix code, a row of the codes of the
// bytes within 15 of the prefix's last byte, and a word of bits saying which
// of them are made. In most images the next byte is near the one before, and
// most strings find no longer one: that answer comes from the words alone,
// which the nearest cache holds. A code's word is cleared as the code is
// made, so a reset clears only the words of the single bytes. The few far
// bytes go to a small open-addressed table. Lines with long runs also keep
// the strings of one repeated byte by length, so that a run is matched in
// one step instead of one dictionary step a pixel. Either way the codes are
// those of the plain pixel-by-pixel greedy match.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/byte_order.h"
#include "formats/gif.h"
#include "formats/gif_records.h"
#include "formats/progress.h"
#include "platform/platform.h"
#include "store/store.h"

namespace {

constexpr const char* SAVING_TITLE = "Saving GIF image";
constexpr uint8_t IMAGE_FLAGS = 0x07;        // no local table, not interlaced
constexpr uint8_t SCREEN_FLAGS = 0xF7;       // global table of 256, 8-bit colour resolution
constexpr size_t BLOCK_BYTES = 255;          // data bytes of a full sub-block
constexpr size_t CODE_BYTES = BLOCK_BYTES * 256;   // LZW bytes packed into sub-blocks at once
constexpr uint32_t NO_STRING = 0xFFFFFFFF;
constexpr uint32_t NEAR_SPAN = 31;                  // bytes last - 15 .. last + 15
constexpr uint32_t NEAR_ROW = 32;                   // a near row's length, a cache line of codes
constexpr uint32_t FAR_CHILD = 1u << NEAR_SPAN;     // in a code's children: some far entry is made
constexpr uint32_t FAR_SLOTS = 2 * GIF_MAX_CODES;   // never half full: a probe seldom passes a taken slot
constexpr uint32_t CODE_BITS = GIF_MAX_CODE_WIDTH;  // a far slot: (prefix << 8 | byte) << CODE_BITS | code

// What the pixel loop changes as it goes: the bits of codes not yet stored
// and the code to give out next. Only these are held in registers, so no
// function that is not inlined takes the coder's address.
struct LzwCoder {
    uint64_t bits;       // lowest first
    uint32_t count;      // bits held
    uint32_t width;      // current code width
    uint32_t nextCode;
    uint32_t event;      // the next free code that widens the codes or fills the table
    uint8_t* end;        // one past the LZW bytes held
};

// The host clears each page of this when it is first touched: what every
// image uses comes first, under half a megabyte; the run codes, which only
// lines with long runs touch, last.
struct GifWriter {
    std::FILE* file;
    int failed;                                  // a write fell short
    // Bit n: the near entry n of the code is made; FAR_CHILD: a far one is.
    // A sixteenth of the near rows, it stays in the nearest cache, so most
    // lookups that find nothing never wait for the rows.
    uint32_t children[GIF_MAX_CODES];
    alignas(64) uint16_t nearRows[GIF_MAX_CODES][NEAR_ROW];   // meaningful only where children says
    uint32_t far[FAR_SLOTS];                     // open addressing; 0 for an empty slot
    uint32_t farMade[GIF_MAX_CODES];             // the slots taken since the last reset
    uint32_t runTop[256];                        // as far as the run codes are known
    uint32_t clear;                              // the clear code
    uint32_t codeSize;
    uint32_t farCount;                           // far entries made since the last reset
    int runsReady;                               // the run codes of single bytes are set
    LzwCoder lzw;
    uint8_t codes[CODE_BYTES + 16];              // LZW bytes not yet written; room for a word store
    uint8_t blocks[CODE_BYTES + 256 + 2];        // the same as sub-blocks
    uint16_t runCodes[GIF_MAX_CODES + 1][256];   // code of the byte k times, for k up to runTop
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

// A code grows one bit wider once the code 2^width has been given out, which
// is where a decoder, one definition behind, widens its reads.
void setWidth(LzwCoder* lzw, uint32_t width) {
    lzw->width = width;
    lzw->event = std::min((1u << width) + 1, uint32_t{GIF_MAX_CODES});
}

inline void emitCode(GifWriter* gif, LzwCoder* lzw, uint32_t code) {
    lzw->bits |= uint64_t{code} << lzw->count;
    lzw->count += lzw->width;
    putLittle64(lzw->end, lzw->bits);
    lzw->end += lzw->count >> 3;
    lzw->bits >>= lzw->count & ~7u;
    lzw->count &= 7;
    if (lzw->end >= gif->codes + CODE_BYTES) [[unlikely]]
        lzw->end = writeSubBlocks(gif, lzw->end, 0);
}

// Where c lies in the near row of a prefix string that ends with the byte
// last; NEAR_SPAN or more when it is far.
inline uint32_t nearOf(uint32_t last, uint32_t c) { return c + NEAR_SPAN / 2 - last; }   // wraps below

// The far slot of the key prefix << 8 | c, or the empty one where it would go.
inline uint32_t farSlot(const GifWriter* gif, uint32_t key) {
    constexpr int SLOT_BITS = std::countr_zero(FAR_SLOTS);
    uint32_t slot = key * 0x9E3779B1u >> (32 - SLOT_BITS);
    while (gif->far[slot] != 0 && gif->far[slot] >> CODE_BITS != key) slot = (slot + 1) & (FAR_SLOTS - 1);
    return slot;
}

// The code of the string prefix + c, 0 for none.
inline uint32_t childOf(const GifWriter* gif, uint32_t prefix, uint32_t near, uint32_t c) {
    uint32_t made = gif->children[prefix];
    if (near < NEAR_SPAN) return made >> near & 1 ? gif->nearRows[prefix][near] : 0;
    if (!(made & FAR_CHILD)) return 0;
    return gif->far[farSlot(gif, prefix << 8 | c)] & ((1u << CODE_BITS) - 1);
}

// Codes get their children cleared as they are made; only the single bytes
// and the far slots are left to clear.
void resetTables(GifWriter* gif, LzwCoder* lzw) {
    for (uint32_t i = 0; i < gif->farCount; i++) gif->far[gif->farMade[i]] = 0;
    gif->farCount = 0;
    std::memset(gif->children, 0, 256 * sizeof gif->children[0]);
    for (int v = 0; v < 256; v++) gif->runTop[v] = 1;
    lzw->nextCode = gif->clear + 2;
    setWidth(lzw, gif->codeSize + 1);
}

// Called only when prefix + c has no code.
[[gnu::noinline]] void addFar(GifWriter* gif, uint32_t prefix, uint32_t c, uint32_t code) {
    uint32_t key = prefix << 8 | c, slot = farSlot(gif, key);
    gif->far[slot] = key << CODE_BITS | code;
    gif->farMade[gif->farCount++] = slot;
    gif->children[prefix] |= FAR_CHILD;
}

// The string that filled the table ends with c alone; then the clear code.
[[gnu::noinline]] LzwCoder fillTable(GifWriter* gif, LzwCoder lzw, uint32_t c) {
    emitCode(gif, &lzw, c);
    emitCode(gif, &lzw, gif->clear);
    resetTables(gif, &lzw);
    return lzw;
}

// Gives the next code to the string prefix + c and emits prefix. When that
// fills the table, c goes out as a code of its own and a clear code follows;
// 1 then, as no string is left.
inline int endString(GifWriter* gif, LzwCoder* lzw, uint32_t prefix, uint32_t near, uint32_t c) {
    uint32_t code = lzw->nextCode;
    if (near < NEAR_SPAN) [[likely]] {
        gif->nearRows[prefix][near] = static_cast<uint16_t>(code);
        gif->children[prefix] |= 1u << near;
    } else {
        addFar(gif, prefix, c, code);
    }
    gif->children[code] = 0;
    emitCode(gif, lzw, prefix);
    if (++lzw->nextCode < lzw->event) [[likely]]
        return 0;
    if (lzw->nextCode < GIF_MAX_CODES) {
        setWidth(lzw, lzw->width + 1);
        return 0;
    }
    *lzw = fillTable(gif, *lzw, c);
    return 1;
}

// How many times c the run codes reach, after taking in what the
// dictionary has defined since they were last asked.
uint32_t knownRun(GifWriter* gif, uint32_t c) {
    uint32_t top = gif->runTop[c];
    while (top < GIF_MAX_CODES - 1) {
        uint32_t longer = childOf(gif, gif->runCodes[top][c], nearOf(c, c), c);
        if (longer == 0) break;
        gif->runCodes[++top][c] = static_cast<uint16_t>(longer);
    }
    gif->runTop[c] = top;
    return top;
}

// The first pixel from p on, before stop, that is not c.
inline const uint8_t* sameBytes(const uint8_t* p, const uint8_t* stop, uint32_t c) {
    uint64_t repeated = c * 0x0101010101010101ull;
    for (; stop - p >= 8; p += 8) {
        if (uint64_t differ = getLittle64(p) ^ repeated; differ != 0) return p + std::countr_zero(differ) / 8;
    }
    while (p < stop && *p == c) p++;
    return p;
}

struct RunEnd {
    const uint8_t* next;   // the first pixel not taken
    uint32_t current;      // the string then, NO_STRING when the table was emptied
};

// A string has just started with c and the pixels from next on repeat it:
// takes the run as far as the known strings of c reach, ending strings
// where the pixel loop would.
RunEnd matchRun(GifWriter* gif, LzwCoder* lzw, const uint8_t* next, const uint8_t* end, uint32_t c) {
    for (uint32_t k = 1;;) {
        uint32_t top = knownRun(gif, c);
        const uint8_t* stop = end - next > top - k ? next + (top - k) + 1 : end;
        const uint8_t* p = sameBytes(next, stop, c);
        uint32_t reached = k + static_cast<uint32_t>(p - next);
        if (reached <= top) return {p, gif->runCodes[reached][c]};
        // Matched to top times c; the c after them starts a new string.
        next = p;
        if (endString(gif, lzw, gif->runCodes[top][c], nearOf(c, c), c)) return {next, NO_STRING};
        k = 1;
    }
}

// A string that starts with at least this many of one byte takes the run
// path; shorter runs go through the dictionary like any other string.
constexpr int RUN_START = 5;

// The word is only compared with one byte repeated: its order does not matter.
inline int startsRun(const uint8_t* next, const uint8_t* end, uint32_t c) {
    uint32_t following;
    if (end - next < RUN_START - 1) return 0;
    std::memcpy(&following, next, 4);
    return following == c * 0x01010101u;
}

// Whether a quarter or more of 32 words taken across the line hold one byte
// repeated. Only a guess at which loop is faster: both give the same codes.
int hasLongRuns(const uint8_t* line, int32_t length) {
    constexpr int32_t SAMPLES = 32;
    if (length < 8 * SAMPLES) return 0;
    int32_t uniform = 0, step = (length - 8) / (SAMPLES - 1);
    for (int32_t i = 0; i < SAMPLES; i++) {
        uint64_t word;
        std::memcpy(&word, line + i * step, 8);
        uniform += word == (word & 0xFF) * 0x0101010101010101ull;
    }
    return 4 * uniform >= SAMPLES;
}

// One line, the string matched so far going in and out. The coder is a
// local copy: in the loop without runs it stays in registers, which matters
// as that loop waits on the dictionary for almost every pixel.
template <int RUNS>
uint32_t encodeLine(GifWriter* gif, const uint8_t* next, const uint8_t* end, uint32_t current) {
    LzwCoder lzw = gif->lzw;
    if (next == end) return current;
    if (current == NO_STRING) current = *next++;
    // The string so far ends with the pixel before, in this line or the last
    // one, as the lines lie one after the other.
    uint32_t last = next[-1];
    while (next < end) {
        uint32_t c = *next++, near = nearOf(last, c);
        last = c;
        if (near < NEAR_SPAN) [[likely]] {
            if (gif->children[current] >> near & 1) {
                current = gif->nearRows[current][near];
                continue;
            }
        } else if (uint32_t longer = childOf(gif, current, near, c); longer != 0) {
            current = longer;
            continue;
        }
        if (endString(gif, &lzw, current, near, c)) [[unlikely]] {
            // The table was emptied: the next pixel starts afresh.
            current = next < end ? *next++ : NO_STRING;
            last = next[-1];
        } else if (RUNS && startsRun(next, end, c)) {
            RunEnd run = matchRun(gif, &lzw, next, end, c);
            next = run.next;
            current = run.current;
            if (current == NO_STRING && next < end) current = *next++;
            last = next[-1];
        } else {
            current = c;
        }
    }
    gif->lzw = lzw;
    return current;
}

// Lines with long runs take them in steps through the run codes; others go
// pixel by pixel. Both give the codes of the plain greedy match.
void encodeBand(GifWriter* gif, const uint8_t* pixels, int32_t lineLength, int32_t lines, int codeSize,
                ProgressSteps* steps) {
    LzwCoder* lzw = &gif->lzw;
    *lzw = {0, 0, 0, 0, 0, gif->codes};
    gif->clear = 1u << codeSize;
    gif->codeSize = static_cast<uint32_t>(codeSize);
    gif->farCount = 0;
    gif->runsReady = 0;
    resetTables(gif, lzw);
    emitCode(gif, lzw, gif->clear);
    uint32_t current = NO_STRING;
    for (int32_t y = 0; y < lines && !gif->failed; y++) {
        const uint8_t* line = pixels + static_cast<uint64_t>(y) * static_cast<uint64_t>(lineLength);
        if (hasLongRuns(line, lineLength)) {
            if (!gif->runsReady) {
                for (int v = 0; v < 256; v++) gif->runCodes[1][v] = static_cast<uint16_t>(v);
                gif->runsReady = 1;
            }
            current = encodeLine<1>(gif, line, line + lineLength, current);
        } else {
            current = encodeLine<0>(gif, line, line + lineLength, current);
        }
        advanceProgress(steps, y + 1);
    }
    // A table filled by the last pixel leaves no string to end with.
    if (current != NO_STRING) emitCode(gif, lzw, current);
    // The decoder has made one more definition by now; its end code is read
    // one bit wider when that definition took 2^width.
    if (lzw->nextCode >= (1u << lzw->width) && lzw->width < uint32_t{GIF_MAX_CODE_WIDTH}) setWidth(lzw, lzw->width + 1);
    emitCode(gif, lzw, gif->clear + 1);
    if (lzw->count > 0) *lzw->end++ = static_cast<uint8_t>(lzw->bits);
    writeSubBlocks(gif, lzw->end, 1);
}

}  // namespace

CodecStatus writeGifImage(std::FILE* file, const ImageWindow* window) {
    int32_t lineLength = window->pixelsPerLine, lines = window->lineCount;
    if (lineLength > GIF_MAX_SIZE || lines > GIF_MAX_SIZE) return CODEC_TOO_LARGE;
    // The dictionary is read at random for every pixel: in huge pages its
    // lookups do not also miss the address cache.
    GifWriter* gif = reinterpret_cast<GifWriter*>(platformReserveMemory(sizeof(GifWriter)));
    if (gif == nullptr) return CODEC_NO_MEMORY;
    gif->file = file;
    uint64_t count = 0;
    if (lineLength > 0 && lines > 0) count = static_cast<uint64_t>(lineLength) * static_cast<uint64_t>(lines);
    const uint8_t* pixels = count != 0 ? storeBytes(window->pixelStart) : nullptr;
    int codeSize = chooseCodeSize(window, pixels, count);
    ProgressSteps steps = startProgress(SAVING_TITLE, lines);
    writeHeader(gif, window, codeSize);
    encodeBand(gif, pixels, lineLength, lines, codeSize, &steps);
    static constexpr uint8_t ENDING[2] = {0, GIF_TRAILER};   // block terminator, trailer
    writeBytes(gif, ENDING, sizeof ENDING);
    if (!gif->failed && std::fflush(file) != 0) gif->failed = 1;
    int failed = gif->failed;
    platformReleaseMemory(reinterpret_cast<uint8_t*>(gif), sizeof(GifWriter));
    finishProgress();
    return failed ? CODEC_COULD_NOT_WRITE : CODEC_OK;
}
