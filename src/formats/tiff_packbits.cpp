// PackBits (TIFF compression 32773): a signed count byte n, then n + 1
// literal bytes (0 <= n <= 127) or one byte repeated 1 - n times
// (-127 <= n <= -1); -128 is a no-op.
#include <cstring>

#include "formats/tiff_records.h"

namespace {

// Pieces of 16 bytes where the room after the run allows (the bytes past it
// are overwritten by what follows); runs are at most 128 bytes.
inline void copyRun(uint8_t* out, const uint8_t* in, size_t run, size_t room) {
    if (run + 16 > room) {
        std::memcpy(out, in, run);
        return;
    }
    for (size_t i = 0; i < run; i += 16) std::memcpy(out + i, in + i, 16);
}

inline void fillRun(uint8_t* out, uint8_t value, size_t run, size_t room) {
    if (run + 16 > room) {
        std::memset(out, value, run);
        return;
    }
    uint64_t pattern = value * 0x0101010101010101ull;
    for (size_t i = 0; i < run; i += 16) {
        std::memcpy(out + i, &pattern, 8);
        std::memcpy(out + i + 8, &pattern, 8);
    }
}

}  // namespace

int decodePackBits(const uint8_t* in, size_t inBytes, uint8_t* out, size_t outBytes, size_t* produced) {
    size_t i = 0, o = 0;
    while (i < inBytes && o < outBytes) {
        int n = static_cast<int8_t>(in[i++]);
        if (n >= 0) {
            size_t run = static_cast<size_t>(n) + 1;
            if (run > inBytes - i) run = inBytes - i;
            if (run > outBytes - o) run = outBytes - o;
            // Reading whole pieces needs the same room in the input.
            copyRun(out + o, in + i, run, inBytes - i < outBytes - o ? inBytes - i : outBytes - o);
            i += run;
            o += run;
        } else if (n != -128) {
            if (i == inBytes) break;
            size_t run = static_cast<size_t>(1 - n);
            if (run > outBytes - o) run = outBytes - o;
            fillRun(out + o, in[i++], run, outBytes - o);
            o += run;
        }
    }
    *produced = o;
    return 0;
}
