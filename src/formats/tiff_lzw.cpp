// LZW as TIFF 6.0 has it: codes most significant bit first, 9 to 12 bits
// wide, 256 clears the table, 257 ends the strip, and the width grows one
// code early (once 511, 1023 and 2047 entries are in use). The table keeps
// each string as the place where it first came out in this strip and its
// length, so emitting a code is a copy from earlier output, not a prefix walk;
// strings of one repeated byte (flat areas) are filled instead.
#include <cstring>

#include "formats/tiff_records.h"

namespace {

constexpr uint32_t LZW_CLEAR = 256;
constexpr uint32_t LZW_END = 257;
constexpr uint32_t LZW_FIRST = 258;
constexpr uint32_t LZW_CODES = 4096;
constexpr int LZW_MIN_WIDTH = 9;
constexpr int LZW_MAX_WIDTH = 12;

// A string, packed in 64 bits so that an entry is stored and loaded whole:
//   bits  0..31  offset in the strip's output of its first occurrence
//   bits 32..47  length, at most 4096 - 258 + 1
//   bits 48..55  1 when it is one byte repeated (filled, not copied)
//   bits 56..63  its first byte
using LzwString = uint64_t;

constexpr LzwString lzwString(uint64_t start, uint64_t length, uint64_t isRun, uint64_t first) {
    return start | length << 32 | isRun << 48 | first << 56;
}
constexpr uint32_t stringStart(LzwString s) { return static_cast<uint32_t>(s); }
constexpr size_t stringLength(LzwString s) { return static_cast<uint16_t>(s >> 32); }
constexpr int stringIsRun(LzwString s) { return static_cast<uint8_t>(s >> 48); }
constexpr uint8_t stringFirst(LzwString s) { return static_cast<uint8_t>(s >> 56); }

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

// A run of one byte: 32 bytes at once where the room allows (most runs are
// shorter, so the store needs no loop), then pieces of 16.
inline void fillRun(uint8_t* out, size_t o, uint8_t value, size_t length, size_t outBytes) {
    if (length + 32 <= outBytes - o) {
        uint64_t pattern = value * 0x0101010101010101ull;
        uint8_t* p = out + o;
        for (int i = 0; i < 32; i += 8) std::memcpy(p + i, &pattern, 8);
        for (size_t i = 32; i < length; i += 16) {
            std::memcpy(p + i, &pattern, 8);
            std::memcpy(p + i + 8, &pattern, 8);
        }
        return;
    }
    std::memset(out + o, value, length < outBytes - o ? length : outBytes - o);
}

}  // namespace

int decodeLzw(const uint8_t* in, size_t inBytes, uint8_t* out, size_t outBytes, size_t* produced) {
    // Offsets are kept in 32 bits; strips are bounded by the store, far below.
    LzwString table[LZW_CODES];
    BitReader reader{in, in + inBytes, 0, 0};
    uint32_t nextCode = LZW_FIRST;
    int width = LZW_MIN_WIDTH;
    size_t o = 0;
    LzwString previous = 0;   // length 0: no previous code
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
            previous = 0;
            continue;
        }
        if (code == LZW_END) break;
        LzwString current;
        int repeatsFirst = 0;   // the code being defined: the previous string and its first byte
        size_t previousLength = stringLength(previous);
        if (code < LZW_CLEAR) {
            current = lzwString(o, 1, 1, code);
        } else if (code < nextCode) {
            current = table[code];
        } else if (code == nextCode && previousLength != 0) {
            current = previous + (uint64_t{1} << 32);
            repeatsFirst = 1;
        } else {
            status = 1;   // a code not yet defined
            break;
        }
        if (previousLength != 0 && nextCode < LZW_CODES) {
            uint64_t isRun = stringIsRun(previous) && stringFirst(current) == stringFirst(previous);
            table[nextCode] = lzwString(stringStart(previous), previousLength + 1, isRun, stringFirst(previous));
            nextCode++;
            if (nextCode >= (1u << width) - 1 && width < LZW_MAX_WIDTH) width++;
        }
        size_t length = stringLength(current);
        if (length == 1) {
            out[o] = stringFirst(current);
        } else if (stringIsRun(current)) {
            fillRun(out, o, stringFirst(current), length, outBytes);
        } else if (repeatsFirst) {
            copyString(out, o, stringStart(current), length - 1, outBytes);
            if (length - 1 < outBytes - o) out[o + length - 1] = stringFirst(current);
        } else {
            copyString(out, o, stringStart(current), length, outBytes);
        }
        previous = (current & ~uint64_t{0xffffffff}) | o;
        o += length;
    }
    *produced = o < outBytes ? o : outBytes;
    return status;
}
