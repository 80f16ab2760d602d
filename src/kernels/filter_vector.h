// The inner loops of the neighbourhood filters are built twice, for the
// baseline x86-64 and for AVX2, and the loader picks one on the processor at
// hand. Both are the same integer operations, so they give the same bytes.
#pragma once

// GCC builds the program; clang (the fuzzing build) cannot clone templates
// and gets the baseline loops alone.
#if defined(__x86_64__) && !defined(__clang__)
#define FILTER_LOOP __attribute__((target_clones("avx2", "default"), optimize("tree-vectorize", "no-math-errno")))
#else
#define FILTER_LOOP
#endif
