// Whether the kernels take their paths through the processor's wider vector
// instructions (AVX2 with FMA) where it has them. Every path gives the same
// bytes; the tests run both and compare.
#pragma once

// 1 when the processor has them and they have not been turned off.
int wideInstructions();
void allowWideInstructions(int allowed);
