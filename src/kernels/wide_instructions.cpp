/*
 * Combines a process-wide switch, initially on, with the processor's own feature flags.
 */
#include "kernels/wide_instructions.h"

namespace {
int allowed = 1;
}

int wideInstructions() { return allowed && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"); }

void allowWideInstructions(int on) { allowed = on; }
