#include "formats/png_filters.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

void unfilterUp(uint8_t* row, const uint8_t* previous, size_t bytes) {
    for (size_t i = 0; i < bytes; i++) row[i] = static_cast<uint8_t>(row[i] + previous[i]);
}

// Byte by byte, the step a constant of each instance: the first pixel has
// no left neighbour (0 stands for it), the rest take the one already done.
template <int STEP>
void unfilterBytes(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes) {
    size_t first = bytes < STEP ? bytes : STEP;
    for (size_t i = 0; i < first; i++) {
        int add = filter == 1 ? 0 : filter == 3 ? previous[i] >> 1 : previous[i];
        row[i] = static_cast<uint8_t>(row[i] + add);
    }
    if (filter == 1)
        for (size_t i = STEP; i < bytes; i++) row[i] = static_cast<uint8_t>(row[i] + row[i - STEP]);
    else if (filter == 3)
        for (size_t i = STEP; i < bytes; i++) row[i] = static_cast<uint8_t>(row[i] + ((row[i - STEP] + previous[i]) >> 1));
    else
        for (size_t i = STEP; i < bytes; i++) {
            int predicted = paethPredictor(row[i - STEP], previous[i], previous[i - STEP]);
            row[i] = static_cast<uint8_t>(row[i] + predicted);
        }
}

#if defined(__SSE2__)
// Pixels of three or four bytes, one pixel a step in a vector's low lanes:
// the dependence on the pixel to the left keeps a row from going wider, but
// each pixel's bytes go together.
// A three-byte pixel is moved through a four-byte word, never reading or
// writing past the row, and kept in registers: put together through memory
// it would wait on every store before it.
template <int STEP>
inline __m128i loadPixel(const uint8_t* p) {
    uint32_t v = 0;
    if constexpr (STEP == 4) {
        std::memcpy(&v, p, 4);
    } else {
        uint16_t low = 0;
        std::memcpy(&low, p, 2);
        v = low | uint32_t{p[2]} << 16;   // SSE2 hosts are little-endian
    }
    return _mm_cvtsi32_si128(static_cast<int>(v));
}

template <int STEP>
inline void storePixel(uint8_t* p, __m128i v) {
    uint32_t w = static_cast<uint32_t>(_mm_cvtsi128_si32(v));
    if constexpr (STEP == 4) {
        std::memcpy(p, &w, 4);
    } else {
        p[0] = static_cast<uint8_t>(w);
        p[1] = static_cast<uint8_t>(w >> 8);
        p[2] = static_cast<uint8_t>(w >> 16);
    }
}

template <int STEP>
void subPixels(uint8_t* row, size_t bytes) {
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i + STEP <= bytes; i += STEP) {
        a = _mm_add_epi8(loadPixel<STEP>(row + i), a);
        storePixel<STEP>(row + i, a);
    }
}

template <int STEP>
void averagePixels(uint8_t* row, const uint8_t* previous, size_t bytes) {
    const __m128i one = _mm_set1_epi8(1);
    __m128i a = _mm_setzero_si128();
    for (size_t i = 0; i + STEP <= bytes; i += STEP) {
        __m128i b = loadPixel<STEP>(previous + i);
        // avg_epu8 rounds up; the filter's mean rounds down.
        __m128i mean = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        a = _mm_add_epi8(loadPixel<STEP>(row + i), mean);
        storePixel<STEP>(row + i, a);
    }
}

inline __m128i absolute16(__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(_mm_setzero_si128(), v)); }

// The predictor in 16-bit lanes: pa = |b - c|, pb = |a - c|, pc = |a + b - 2c|,
// and a where pa is the least, else b where pb is, else c.
template <int STEP>
void paethPixels(uint8_t* row, const uint8_t* previous, size_t bytes) {
    const __m128i zero = _mm_setzero_si128();
    __m128i a = zero, c = zero;
    for (size_t i = 0; i + STEP <= bytes; i += STEP) {
        __m128i b = _mm_unpacklo_epi8(loadPixel<STEP>(previous + i), zero);
        __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
        __m128i pa = absolute16(bc), pb = absolute16(ac), pc = absolute16(_mm_add_epi16(bc, ac));
        __m128i least = _mm_min_epi16(pa, _mm_min_epi16(pb, pc));
        __m128i takeA = _mm_cmpeq_epi16(pa, least), takeB = _mm_andnot_si128(takeA, _mm_cmpeq_epi16(pb, least));
        __m128i takeC = _mm_andnot_si128(_mm_or_si128(takeA, takeB), _mm_set1_epi16(-1));
        __m128i predicted = _mm_or_si128(_mm_or_si128(_mm_and_si128(takeA, a), _mm_and_si128(takeB, b)),
                                         _mm_and_si128(takeC, c));
        __m128i x = _mm_add_epi8(loadPixel<STEP>(row + i), _mm_packus_epi16(predicted, zero));
        storePixel<STEP>(row + i, x);
        a = _mm_unpacklo_epi8(x, zero);
        c = b;
    }
}

template <int STEP>
void unfilterPixels(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes) {
    if (filter == 1) subPixels<STEP>(row, bytes);
    else if (filter == 3) averagePixels<STEP>(row, previous, bytes);
    else paethPixels<STEP>(row, previous, bytes);
}
#endif

using Unfilter = void (*)(uint8_t, uint8_t*, const uint8_t*, size_t);

// By the bytes of a pixel; the sizes PNG has no pixel of are never asked for.
#if defined(__SSE2__)
constexpr Unfilter BY_PIXEL_BYTES[9] = {nullptr,           unfilterBytes<1>,  unfilterBytes<2>,
                                        unfilterPixels<3>, unfilterPixels<4>, nullptr,
                                        unfilterBytes<6>,  nullptr,           unfilterBytes<8>};
#else
constexpr Unfilter BY_PIXEL_BYTES[9] = {nullptr,          unfilterBytes<1>, unfilterBytes<2>,
                                        unfilterBytes<3>, unfilterBytes<4>, nullptr,
                                        unfilterBytes<6>, nullptr,          unfilterBytes<8>};
#endif

}  // namespace

int unfilterPngRow(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes, int32_t pixelBytes) {
    if (filter > 4) return 1;
    if (filter == 0) return 0;
    if (filter == 2) unfilterUp(row, previous, bytes);
    else BY_PIXEL_BYTES[pixelBytes](filter, row, previous, bytes);
    return 0;
}
