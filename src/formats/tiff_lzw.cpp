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

// Copies an earlier string that ends at or before o. Pieces of 16 bytes
// where the room allows (bytes past the string's end are overwritten by the
// strings that follow); the last piece is loaded first, so every load meets
// whole earlier stores and none waits on a store of this copy.
inline void copyString(uint8_t* out, size_t o, size_t start, size_t length, size_t outBytes) {
    if (length + 16 <= outBytes - o) {
        size_t last = (length - 1) & ~size_t{15};
        uint8_t tail[16], piece[16];
        std::memcpy(tail, out + start + last, 16);
        for (size_t i = 0; i < last; i += 16) {
            std::memcpy(piece, out + start + i, 16);
            std::memcpy(out + o + i, piece, 16);
        }
        std::memcpy(out + o + last, tail, 16);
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
        int repeatsFirst = 0;   // the code being defined: the previous string and its first byte
        if (code < LZW_CLEAR) {
            start = o;
            length = 1;
        } else if (code < nextCode) {
            start = table[code].start;
            length = table[code].length;
        } else if (code == nextCode && previousLength != 0) {
            start = previousStart;
            length = previousLength + 1;
            repeatsFirst = 1;
        } else {
            status = 1;   // a code not yet defined
            break;
        }
        if (previousLength != 0 && nextCode < LZW_CODES) {
            table[nextCode] = {static_cast<uint32_t>(previousStart), static_cast<uint32_t>(previousLength + 1)};
            nextCode++;
            if (nextCode >= (1u << width) - 1 && width < LZW_MAX_WIDTH) width++;
        }
        if (code < LZW_CLEAR) {
            out[o] = static_cast<uint8_t>(code);
        } else if (repeatsFirst) {
            copyString(out, o, start, length - 1, outBytes);
            if (length - 1 < outBytes - o) out[o + length - 1] = out[o];
        } else {
            copyString(out, o, start, length, outBytes);
        }
        previousStart = o;
        previousLength = length;
        o += length;
    }
    *produced = o < outBytes ? o : outBytes;
    return status;
}
