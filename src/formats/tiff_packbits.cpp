// PackBits (TIFF compression 32773): a signed count byte n, then n + 1
// literal bytes (0 <= n <= 127) or one byte repeated 1 - n times
// (-127 <= n <= -1); -128 is a no-op.
#include <cstring>

#include "formats/tiff_records.h"

int decodePackBits(const uint8_t* in, size_t inBytes, uint8_t* out, size_t outBytes, size_t* produced) {
    size_t i = 0, o = 0;
    while (i < inBytes && o < outBytes) {
        int n = static_cast<int8_t>(in[i++]);
        if (n >= 0) {
            size_t run = static_cast<size_t>(n) + 1;
            if (run > inBytes - i) run = inBytes - i;
            if (run > outBytes - o) run = outBytes - o;
            std::memcpy(out + o, in + i, run);
            i += run;
            o += run;
        } else if (n != -128) {
            if (i == inBytes) break;
            size_t run = static_cast<size_t>(1 - n);
            if (run > outBytes - o) run = outBytes - o;
            std::memset(out + o, in[i++], run);
            o += run;
        }
    }
    *produced = o;
    return 0;
}
