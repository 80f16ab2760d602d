// LZW as TIFF 6.0 has it: codes most significant bit first, 9 to 12 bits
// wide, 256 clears the table, 257 ends the strip, and the width grows one
// code early (once 511, 1023 and 2047 entries are in use). The table keeps
// each string as the place where it first came out in this strip and its
// length, so emitting a code is a copy from earlier output, not a prefix walk.
#include <cstring>

#include "formats/tiff_records.h"

namespace {

constexpr uint32_t LZW_CLEAR = 256;
constexpr uint32_t LZW_END = 257;
constexpr uint32_t LZW_FIRST = 258;
constexpr uint32_t LZW_CODES = 4096;
constexpr int LZW_MIN_WIDTH = 9;
constexpr int LZW_MAX_WIDTH = 12;

struct LzwString {
    uint32_t start;    // offset in the strip's output of its first occurrence
    uint32_t length;
};

// The next code's bits at the top of a 64-bit window.
struct BitReader {
    const uint8_t* next;
    const uint8_t* end;
    uint64_t bits;
    int held;
};

inline void refill(BitReader* r) {
    if (r->end - r->next >= 8) {
        uint64_t v;
        std::memcpy(&v, r->next, 8);
        r->bits |= __builtin_bswap64(v) >> r->held;
        r->next += (63 - r->held) >> 3;
        r->held |= 56;
        return;
    }
    while (r->held <= 56 && r->next < r->end) {
        r->bits |= static_cast<uint64_t>(*r->next++) << (56 - r->held);
        r->held += 8;
    }
}

// Copies an earlier string forward; source and destination may overlap
// (a code defined by its own use repeats the previous string's first byte).
inline void copyString(uint8_t* out, size_t o, size_t start, size_t length, size_t outBytes) {
    size_t distance = o - start;
    if (distance >= 8 && length + 8 <= outBytes - o) {
        for (size_t i = 0; i < length; i += 8) std::memcpy(out + o + i, out + start + i, 8);
        return;
    }
    if (length > outBytes - o) length = outBytes - o;
    for (size_t i = 0; i < length; i++) out[o + i] = out[start + i];
}

}  // namespace

int decodeLzw(const uint8_t* in, size_t inBytes, uint8_t* out, size_t outBytes, size_t* produced) {
    // Offsets are kept in 32 bits; strips are bounded by the store, far below.
    static_assert(sizeof(LzwString) == 8);
    LzwString table[LZW_CODES];
    BitReader reader{in, in + inBytes, 0, 0};
    uint32_t nextCode = LZW_FIRST;
    int width = LZW_MIN_WIDTH;
    size_t o = 0, previousStart = 0, previousLength = 0;   // length 0: no previous code
    int status = 0;
    while (o < outBytes) {
        refill(&reader);
        if (reader.held < width) break;   // the data ended without an end code
        uint32_t code = static_cast<uint32_t>(reader.bits >> (64 - width));
        reader.bits <<= width;
        reader.held -= width;
        if (code == LZW_CLEAR) {
            nextCode = LZW_FIRST;
            width = LZW_MIN_WIDTH;
            previousLength = 0;
            continue;
        }
        if (code == LZW_END) break;
        size_t start, length;
        if (code < LZW_CLEAR) {
            start = o;
            length = 1;
        } else if (code < nextCode) {
            start = table[code].start;
            length = table[code].length;
        } else if (code == nextCode && previousLength != 0) {
            start = previousStart;
            length = previousLength + 1;
        } else {
            status = 1;   // a code not yet defined
            break;
        }
        if (previousLength != 0 && nextCode < LZW_CODES) {
            table[nextCode] = {static_cast<uint32_t>(previousStart), static_cast<uint32_t>(previousLength + 1)};
            nextCode++;
            if (nextCode >= (1u << width) - 1 && width < LZW_MAX_WIDTH) width++;
        }
        if (code < LZW_CLEAR) out[o] = static_cast<uint8_t>(code);
        else copyString(out, o, start, length, outBytes);
        previousStart = o;
        previousLength = length;
        o += length;
    }
    *produced = o < outBytes ? o : outBytes;
    return status;
}
