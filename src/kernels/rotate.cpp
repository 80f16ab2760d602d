#include "kernels/rotate.h"

#include <immintrin.h>

#include <cstring>
#include <utility>

#include "kernels/kernel_progress.h"
#include "kernels/result_block.h"
#include "kernels/wide_instructions.h"
#include "store/image_steps.h"
#include "store/store.h"

namespace {

// ---- reversing and exchanging lines ------------------------------------------------

__m128i reversed(__m128i v) {
    v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}

// Sixteen bytes from each end at a time, exchanged reversed, while the two
// ends are at least 32 apart; the middle one pair at a time.
void reverseLine(uint8_t* p, int64_t n) {
    int64_t a = 0, b = n;
    for (; b - a >= 32; a += 16, b -= 16) {
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + a));
        const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + b - 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + a), reversed(right));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + b - 16), reversed(left));
    }
    for (b--; a < b; a++, b--) std::swap(p[a], p[b]);
}

// The same 64 bytes at a time where the processor has the instructions. A
// 32-byte piece is loaded with its halves exchanged, so that reversing each
// half in place reverses the whole.
__attribute__((target("avx2"))) __m256i loadReversed(const uint8_t* p) {
    const __m256i mirror = _mm256_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11,
                                            10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i swapped = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 1);
    return _mm256_shuffle_epi8(swapped, mirror);
}

__attribute__((target("avx2"))) void store32(uint8_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

__attribute__((target("avx2"))) void reverseLineWide(uint8_t* p, int64_t n) {
    int64_t a = 0, b = n;
    for (; b - a >= 128; a += 64, b -= 64) {
        const __m256i l0 = loadReversed(p + a), l1 = loadReversed(p + a + 32);
        const __m256i r0 = loadReversed(p + b - 32), r1 = loadReversed(p + b - 64);
        store32(p + a, r0);
        store32(p + a + 32, r1);
        store32(p + b - 32, l0);
        store32(p + b - 64, l1);
    }
    reverseLine(p + a, b - a);
}

__attribute__((target("avx2"))) void exchangeLinesWide(uint8_t* a, uint8_t* b, int64_t n) {
    int64_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i + 32));
        const __m256i y0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i));
        const __m256i y1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i + 32));
        store32(a + i, y0);
        store32(a + i + 32, y1);
        store32(b + i, x0);
        store32(b + i + 32, x1);
    }
    for (; i < n; i++) std::swap(a[i], b[i]);
}

void exchangeLines(uint8_t* a, uint8_t* b, int64_t n) {
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i), y);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), x);
    }
    for (; i < n; i++) std::swap(a[i], b[i]);
}

// ---- transposing ----------------------------------------------------------------

// Square tiles: a tile's source lines and result lines both stay in the
// cache while it is worked; 16 x 16 blocks go through the vector registers.
constexpr int32_t TILE = 64;
constexpr int32_t BLOCK = 16;

// Four rounds of interleaving rows k and k + 8 turn the 16 x 16 block over
// its diagonal: each round rotates the four row bits and the four column bits
// of a byte's place by one, so four rounds exchange them. Unrolled whole, the
// rows stay in registers.
void transposeBlock(const uint8_t* in, int64_t inStride, uint8_t* out, int64_t outStride) {
    __m128i r[BLOCK], t[BLOCK];
#pragma GCC unroll 16
    for (int i = 0; i < BLOCK; i++) r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i * inStride));
#pragma GCC unroll 4
    for (int round = 0; round < 4; round++) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; k++) {
            t[2 * k] = _mm_unpacklo_epi8(r[k], r[k + 8]);
            t[2 * k + 1] = _mm_unpackhi_epi8(r[k], r[k + 8]);
        }
#pragma GCC unroll 16
        for (int i = 0; i < BLOCK; i++) r[i] = t[i];
    }
#pragma GCC unroll 16
    for (int i = 0; i < BLOCK; i++) _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i * outStride), r[i]);
}

// Source columns [x0, x1) of lines [y0, y1) one byte at a time.
void transposeBytes(const uint8_t* in, int32_t width, uint8_t* out, int32_t lines, int32_t x0, int32_t x1,
                    int32_t y0, int32_t y1) {
    for (int32_t x = x0; x < x1; x++)
        for (int32_t y = y0; y < y1; y++) out[int64_t{x} * lines + y] = in[int64_t{y} * width + x];
}

// One tile: whole blocks where they fit, bytes along its ragged edges.
void transposeTile(const uint8_t* in, int32_t width, uint8_t* out, int32_t lines, int32_t x0, int32_t y0) {
    const int32_t x1 = x0 + TILE < width ? x0 + TILE : width, y1 = y0 + TILE < lines ? y0 + TILE : lines;
    const int32_t xb = x0 + (x1 - x0) / BLOCK * BLOCK, yb = y0 + (y1 - y0) / BLOCK * BLOCK;
    for (int32_t x = x0; x < xb; x += BLOCK)
        for (int32_t y = y0; y < yb; y += BLOCK)
            transposeBlock(in + int64_t{y} * width + x, width, out + int64_t{x} * lines + y, lines);
    transposeBytes(in, width, out, lines, xb, x1, y0, y1);
    transposeBytes(in, width, out, lines, x0, xb, yb, y1);
}

}  // namespace

// Reports after each band of source columns.
void transposeBands(const ImageWindow* image, int32_t result) {
    const int32_t width = image->pixelsPerLine, lines = image->lineCount;
    const int64_t bandBytes = int64_t{width} * lines;
    const int64_t total = int64_t{width} * image->bandCount;
    kernelProgressBegin("Transpose");
    for (int32_t band = 0; band < image->bandCount; band++) {
        const uint8_t* in = storeBytes(image->pixelStart) + band * bandBytes;
        uint8_t* out = storeBytes(result) + band * bandBytes;
        for (int32_t x = 0; x < width; x += TILE) {
            for (int32_t y = 0; y < lines; y += TILE) transposeTile(in, width, out, lines, x, y);
            kernelProgressUpdate(int64_t{band} * width + (x + TILE < width ? x + TILE : width), total);
        }
    }
    kernelProgressEnd();
}

namespace {

int allocateTransposed(const ImageWindow* image, int32_t* start, int32_t* end) {
    const int64_t bytes = imageBytes(image);
    return bytes == 0 || allocateImageMemory(bytes, start, end) != 0;
}

void reverseLines(const ImageWindow* image, int64_t lines, int report) {
    const auto reverse = wideInstructions() ? reverseLineWide : reverseLine;
    const int32_t width = image->pixelsPerLine;
    uint8_t* p = storeBytes(image->pixelStart);
    for (int64_t k = 0; k < lines; k++, p += width) {
        reverse(p, width);
        if (report) kernelProgressUpdate(k, lines);
    }
}

// A source that was mirrored on the way is turned back when an undo step
// keeps it: the step must hold the image as the command found it.
void finishTranspose(ImageWindow* image, int32_t start, int32_t end, int mirrored) {
    transposeBands(image, start);
    if (mirrored && blockKeptByStep(image->pixelStart))
        reverseLines(image, int64_t{image->lineCount} * image->bandCount, 0);
    adoptResultBlock(image, start, end, image->lineCount, image->pixelsPerLine);
}

}  // namespace

int mirrorLines(const ImageWindow* image, int allBands) {
    if (imageBytes(image) == 0) return 1;
    kernelProgressBegin("Horizontal flip");
    reverseLines(image, int64_t{image->lineCount} * (allBands ? image->bandCount : 1), 1);
    kernelProgressEnd();
    return 0;
}

int flipLinesVertically(const ImageWindow* image) {
    if (imageBytes(image) == 0) return 1;
    const auto exchange = wideInstructions() ? exchangeLinesWide : exchangeLines;
    const int32_t width = image->pixelsPerLine;
    const int64_t lines = int64_t{image->lineCount} * image->bandCount;
    uint8_t* top = storeBytes(image->pixelStart);
    uint8_t* bottom = top + (lines - 1) * width;
    kernelProgressBegin("Vertical flip");
    for (int64_t pairs = 1; top < bottom; pairs++, top += width, bottom -= width) {
        exchange(top, bottom, width);
        kernelProgressUpdate(pairs, lines / 2);
    }
    kernelProgressEnd();
    return 0;
}

int transposeImage(ImageWindow* image) {
    int32_t start = 0, end = 0;
    if (allocateTransposed(image, &start, &end) != 0) return 1;
    finishTranspose(image, start, end, 0);
    return 0;
}

int rotateQuarterTurn(ImageWindow* image) {
    int32_t start = 0, end = 0;
    if (allocateTransposed(image, &start, &end) != 0) return 1;
    mirrorLines(image, 1);
    finishTranspose(image, start, end, 1);
    return 0;
}
