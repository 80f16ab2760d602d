#include "formats/band_lines.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define BAND_LINES_SHUFFLE 1
#endif

namespace {

#ifdef BAND_LINES_SHUFFLE
// Byte shuffles that take the band's samples of 16 RGB pixels (48 bytes in
// three vectors) from each vector into place; 0x80 gives a zero.
struct RgbShuffles {
    alignas(16) uint8_t of[3][3][16];   // [band][vector][lane]
    constexpr RgbShuffles() : of() {
        for (int band = 0; band < 3; band++)
            for (int vector = 0; vector < 3; vector++)
                for (int lane = 0; lane < 16; lane++) {
                    int at = 3 * lane + band - 16 * vector;
                    of[band][vector][lane] = static_cast<uint8_t>(at >= 0 && at < 16 ? at : 0x80);
                }
    }
};
constexpr RgbShuffles RGB_SHUFFLES;

// Sixteen pixels a step by byte shuffles, the rest as any other line. The
// loops are unrolled by pragma: -O2 keeps them rolled and spills the pixels
// to the stack on every step, at more than twice the time; unrolled, the
// nine shuffles stay in registers for the whole line.
__attribute__((target("ssse3"))) void spreadRgbShuffled(const uint8_t* p, uint8_t* line, int64_t plane, size_t width) {
    __m128i shuffles[3][3];
#pragma GCC unroll 9
    for (int i = 0; i < 9; i++)
        shuffles[i / 3][i % 3] = _mm_load_si128(reinterpret_cast<const __m128i*>(RGB_SHUFFLES.of[i / 3][i % 3]));
    size_t x = 0;
    for (; x + 16 <= width; x += 16, p += 48) {
        __m128i v[3];
#pragma GCC unroll 3
        for (int k = 0; k < 3; k++) v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
#pragma GCC unroll 3
        for (int band = 0; band < 3; band++) {
            const __m128i* s = shuffles[band];
            __m128i out = _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(v[0], s[0]), _mm_shuffle_epi8(v[1], s[1])),
                                       _mm_shuffle_epi8(v[2], s[2]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(line + band * plane + x), out);
        }
    }
    spreadRgbLine<false>(p, line + x, line + plane + x, line + 2 * plane + x, width - x);
}

// Thirty-two pixels a step, sixteen in each half of the vectors (AVX2
// shuffles keep to their half), the rest sixteen at a time as above.
__attribute__((target("avx2"))) void spreadRgbShuffledWide(const uint8_t* p, uint8_t* line, int64_t plane,
                                                           size_t width) {
    __m256i shuffles[3][3];
#pragma GCC unroll 9
    for (int i = 0; i < 9; i++)
        shuffles[i / 3][i % 3] = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(RGB_SHUFFLES.of[i / 3][i % 3])));
    size_t x = 0;
    for (; x + 32 <= width; x += 32, p += 96) {
        __m256i v[3];
#pragma GCC unroll 3
        for (int k = 0; k < 3; k++)
            v[k] = _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(p + 48 + 16 * k),
                                       reinterpret_cast<const __m128i*>(p + 16 * k));
#pragma GCC unroll 3
        for (int band = 0; band < 3; band++) {
            const __m256i* s = shuffles[band];
            __m256i out = _mm256_or_si256(
                _mm256_or_si256(_mm256_shuffle_epi8(v[0], s[0]), _mm256_shuffle_epi8(v[1], s[1])),
                _mm256_shuffle_epi8(v[2], s[2]));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(line + band * plane + x), out);
        }
    }
    spreadRgbShuffled(p, line + x, plane, width - x);
}

const bool HAS_SHUFFLES = __builtin_cpu_supports("ssse3");
const bool HAS_WIDE_SHUFFLES = __builtin_cpu_supports("avx2");
#endif

template <int BANDS, int BYTES>
void spread(const uint8_t* pixels, int32_t count, uint8_t* line, int64_t plane) {
    if (BANDS == 1 && BYTES == 1) {
        std::memcpy(line, pixels, static_cast<size_t>(count));
        return;
    }
    if (BANDS == 3 && BYTES == 1) {
#ifdef BAND_LINES_SHUFFLE
        if (HAS_WIDE_SHUFFLES) return spreadRgbShuffledWide(pixels, line, plane, static_cast<size_t>(count));
        if (HAS_SHUFFLES) return spreadRgbShuffled(pixels, line, plane, static_cast<size_t>(count));
#endif
        spreadRgbLine<false>(pixels, line, line + plane, line + 2 * plane, static_cast<size_t>(count));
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
