#include "formats/band_lines.h"

#include <cstring>

namespace {

template <int BANDS, int BYTES>
void spread(const uint8_t* pixels, int32_t count, uint8_t* line, int64_t plane) {
    if (BANDS == 1 && BYTES == 1) {
        std::memcpy(line, pixels, static_cast<size_t>(count));
        return;
    }
    for (int b = 0; b < BANDS; b++) {
        const uint8_t* p = pixels + b * BYTES;
        uint8_t* out = line + b * plane;
        for (int32_t x = 0; x < count; x++) out[x] = p[x * BANDS * BYTES];
    }
}

template <int BANDS>
void gather(const uint8_t* line, int64_t plane, int32_t count, uint8_t* pixels) {
    if (BANDS == 1) {
        std::memcpy(pixels, line, static_cast<size_t>(count));
        return;
    }
    for (int b = 0; b < BANDS; b++) {
        const uint8_t* in = line + b * plane;
        uint8_t* p = pixels + b;
        for (int32_t x = 0; x < count; x++) p[x * BANDS] = in[x];
    }
}

using Spread = void (*)(const uint8_t*, int32_t, uint8_t*, int64_t);
using Gather = void (*)(const uint8_t*, int64_t, int32_t, uint8_t*);

// Each band count and sample size its own loop, so that the strides are
// constants the compiler can unroll and vectorise.
constexpr Spread SPREADS[4][2] = {
    {spread<1, 1>, spread<1, 2>}, {spread<2, 1>, spread<2, 2>},
    {spread<3, 1>, spread<3, 2>}, {spread<4, 1>, spread<4, 2>},
};
constexpr Gather GATHERS[4] = {gather<1>, gather<2>, gather<3>, gather<4>};

}  // namespace

void spreadPixels(const uint8_t* pixels, int32_t bands, int32_t bytesPerSample, int32_t count, uint8_t* line,
                  int64_t plane) {
    SPREADS[bands - 1][bytesPerSample - 1](pixels, count, line, plane);
}

void gatherPixels(const uint8_t* line, int64_t plane, int32_t bands, int32_t count, uint8_t* pixels) {
    GATHERS[bands - 1](line, plane, count, pixels);
}
