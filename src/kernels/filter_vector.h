// The inner loops of the neighbourhood filters are written once, as bodies
// always inlined, and built twice: for the baseline x86-64 and for AVX2 with
// FMA. Which build runs is the program's choice at run time (wideInstructions),
// so the tests run both on one machine and compare. Both are the same integer
// operations and the same correctly rounded floating-point ones (nothing is
// fused: -ffp-contract=off), so they give the same bytes.
#pragma once
#include <cstdint>

#include "kernels/wide_instructions.h"

#define FILTER_LOOP [[gnu::always_inline]] inline

#if defined(__x86_64__)
#define FILTER_WIDE __attribute__((target("avx2,fma")))
#else
#define FILTER_WIDE
#endif

// The two builds of the loop Loop, each a function of Loop's own parameters.
template <auto Loop>
struct FilterBuilds;
template <class... A, void (*Loop)(A...)>
struct FilterBuilds<Loop> {
    static void narrow(A... a) { Loop(a...); }
    FILTER_WIDE static void wide(A... a) { Loop(a...); }
};

// Both builds of one loop, for tables; F is its pointer type.
template <class F>
struct FilterPair {
    F narrow, wide;
    F chosen() const { return wideInstructions() ? wide : narrow; }
};
template <auto Loop>
constexpr FilterPair<decltype(Loop)> filterPair{FilterBuilds<Loop>::narrow, FilterBuilds<Loop>::wide};

// trunc(n * 255 / range) for 0 <= n <= range <= 2040 in 16-bit steps, which
// vectorise as whole lines of high-half products. A range below 8 (SMALL) is
// first scaled by 256 with n, leaving the quotient alone, so that 8 <= range
// <= 2040 below. q = (32n * m) >> 16 with m = trunc(255 * 2048 / range) falls
// short of the quotient by less than n / 2048 < 1, so it is the quotient or
// one less, and the remainder 255n - q range (below 2 range, so exact in 16
// bits even as both terms wrap) says which.
struct StretchDivisor {
    uint16_t multiplier;
    uint16_t range;   // scaled
    bool small;
};

inline StretchDivisor stretchDivisor(uint32_t range) {
    const bool small = range < 8;
    const uint32_t scaled = small ? range * 256 : range;
    return {static_cast<uint16_t>(255 * 2048 / scaled), static_cast<uint16_t>(scaled), small};
}

// GCC finds the high-half product only in this spelling of it; the sum is
// kept to 16 bits (the minimum never bites) so that it packs to bytes once.
template <bool SMALL>
FILTER_LOOP uint8_t stretched(uint16_t n, StretchDivisor d) {
    const uint16_t scaled = SMALL ? static_cast<uint16_t>(n << 8) : n;
    const uint16_t q = static_cast<uint16_t>((static_cast<uint32_t>(static_cast<uint16_t>(scaled << 5)) * d.multiplier) >> 16);
    const uint16_t rest = static_cast<uint16_t>(static_cast<uint16_t>(scaled * 255u) - static_cast<uint16_t>(q * d.range));
    // Both below 2^15, so compared as signed.
    const uint16_t sum = static_cast<uint16_t>(q + (static_cast<int16_t>(rest) >= static_cast<int16_t>(d.range) ? 1 : 0));
    return static_cast<uint8_t>(sum < 255 ? sum : 255);
}
