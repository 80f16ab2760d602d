#include "kernels/scale.h"

#include <immintrin.h>

#include <cstdlib>
#include <cstring>

#include "kernels/kernel_progress.h"
#include "kernels/result_block.h"
#include "kernels/wide_instructions.h"
#include "store/store.h"

namespace {

// Where each output column samples a source line. The column coordinate
// restarts at 0 on every line and grows by the same step, so one table
// serves every line of every band.
struct Columns {
    int32_t* low;     // source column j, held inside the line
    int32_t* high;    // j + 1, the edge column repeated past the end
    float* fraction;
    int32_t whole;    // 1 when no column has a fraction
    int32_t stride;   // s when column x reads source column s x exactly, else 0
};

// How the wide path gathers the neighbour pairs of eight output columns: from
// `windows` loads of 16 source bytes, each shuffled into its columns' places.
// 0 windows: the block is gathered one pair at a time.
constexpr int32_t BLOCK = 8;
struct PairBlock {
    int32_t windows;
    int32_t base[BLOCK];
    uint8_t mask[BLOCK][16];
};

// What the resampling works in, sized to the new width: the column table,
// and two source lines blended across with the plan of their gathering
// (bilinear only).
struct Workspace {
    void* block;
    Columns columns;
    float* rows[2];
    int32_t rowLine[2];   // the source line each row holds, -1 for none
    PairBlock* blocks;    // one for each whole block of eight output columns
};

int32_t atMost(int32_t v, int32_t limit) { return v < limit ? v : limit; }

int allocateWorkspace(int32_t width, Workspace* w) {
    // Five tables of four bytes, each a whole number of 32-byte pieces, and
    // the blocks.
    const size_t n = (static_cast<size_t>(width) + 7) / 8 * 8;
    w->block = std::malloc(n * 5 * 4 + n / BLOCK * sizeof(PairBlock));
    if (w->block == nullptr) return 1;
    auto* base = static_cast<char*>(w->block);
    w->columns.low = reinterpret_cast<int32_t*>(base);
    w->columns.high = reinterpret_cast<int32_t*>(base + 4 * n);
    w->columns.fraction = reinterpret_cast<float*>(base + 8 * n);
    w->rows[0] = reinterpret_cast<float*>(base + 12 * n);
    w->rows[1] = reinterpret_cast<float*>(base + 16 * n);
    w->blocks = reinterpret_cast<PairBlock*>(base + 20 * n);
    w->rowLine[0] = w->rowLine[1] = -1;
    return 0;
}

void fillColumns(int32_t sourceWidth, int32_t width, float step, Columns* c) {
    float sx = 0.0f;
    c->whole = 1;
    for (int32_t x = 0; x < width; x++) {
        const int32_t j = static_cast<int32_t>(sx);
        c->fraction[x] = sx - static_cast<float>(j);
        c->low[x] = atMost(j, sourceWidth - 1);
        c->high[x] = atMost(j + 1, sourceWidth - 1);
        c->whole &= c->fraction[x] == 0.0f;
        sx = sx + step;
    }
}

// Column x reads column s x of the source for every x: the pick of every
// s-th sample has a path of its own.
void findStride(const int32_t* columns, int32_t width, Columns* c) {
    const int32_t s = width > 1 ? columns[1] - columns[0] : 1;
    c->stride = s >= 1 && columns[0] == 0 ? s : 0;
    for (int32_t x = 0; x < width && c->stride != 0; x++)
        if (columns[x] != s * x) c->stride = 0;
}

// The two source lines an output line lies between, and how far between.
struct RowPlace {
    int32_t above, below;
    float fraction;
};

// Past the last line the coordinate keeps its fraction but reads the last
// line: the accumulated coordinate can run beyond the source.
RowPlace rowPlace(float sy, int32_t lines) {
    const int32_t i = static_cast<int32_t>(sy);
    return RowPlace{atMost(i, lines - 1), atMost(i + 1, lines - 1), sy - static_cast<float>(i)};
}

struct Bands {
    const uint8_t* source;   // band 0 of the source
    uint8_t* result;         // band 0 of the result
    int32_t sourceWidth, sourceLines, width, lines, count;
};

// ---- taking source samples ----------------------------------------------------------

// Every second or fourth byte: the wanted bytes masked out of their words or
// double words and packed down.
void pickEverySecond(const uint8_t* in, int32_t sourceWidth, int32_t width, uint8_t* out) {
    const __m128i low = _mm_set1_epi16(0x00ff);
    int32_t x = 0;
    for (; x + 16 <= width && 2 * x + 32 <= sourceWidth; x += 16) {
        const __m128i a = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * x)), low);
        const __m128i b = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * x + 16)), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(a, b));
    }
    for (; x < width; x++) out[x] = in[2 * x];
}

void pickEveryFourth(const uint8_t* in, int32_t sourceWidth, int32_t width, uint8_t* out) {
    const __m128i low = _mm_set1_epi32(0xff);
    int32_t x = 0;
    for (; x + 16 <= width && 4 * x + 64 <= sourceWidth; x += 16) {
        __m128i v[4];
        for (int k = 0; k < 4; k++)
            v[k] = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 4 * x + 16 * k)), low);
        const __m128i words = _mm_packus_epi16(_mm_packs_epi32(v[0], v[1]), _mm_packs_epi32(v[2], v[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), words);
    }
    for (; x < width; x++) out[x] = in[4 * x];
}

// out[x] = in[columns[x]].
void pickColumns(const uint8_t* in, int32_t sourceWidth, const int32_t* columns, int32_t stride, int32_t width,
                 uint8_t* out) {
    if (stride == 1) std::memcpy(out, in, static_cast<size_t>(width));
    else if (stride == 2) pickEverySecond(in, sourceWidth, width, out);
    else if (stride == 4) pickEveryFourth(in, sourceWidth, width, out);
    else
        for (int32_t x = 0; x < width; x++) out[x] = in[columns[x]];
}

// Asks for the part of a source line that the columns read ahead of its use:
// lines far apart in a large source would otherwise each wait on memory.
void prefetchLine(const uint8_t* line, const Columns& c, int32_t width) {
    const uint8_t* end = line + c.high[width - 1];
    for (const uint8_t* p = line + c.low[0]; p <= end; p += 64) _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(end), _MM_HINT_T0);
}

void nearestBand(const Bands& b, int32_t band, const Columns& c, float step) {
    const uint8_t* source = b.source + int64_t{band} * b.sourceWidth * b.sourceLines;
    uint8_t* out = b.result + int64_t{band} * b.width * b.lines;
    const int64_t total = int64_t{b.lines} * b.count;
    int32_t previous = -1;
    float sy = 0.0f;
    for (int32_t y = 0; y < b.lines; y++, out += b.width) {
        const RowPlace p = rowPlace(sy, b.sourceLines);
        const int32_t line = p.fraction > 0.5f ? p.below : p.above;
        const RowPlace next = rowPlace(sy + step, b.sourceLines);
        const int32_t nextLine = next.fraction > 0.5f ? next.below : next.above;
        if (nextLine != line && y + 1 < b.lines) prefetchLine(source + int64_t{nextLine} * b.sourceWidth, c, b.width);
        if (line == previous) std::memcpy(out, out - b.width, static_cast<size_t>(b.width));
        else pickColumns(source + int64_t{line} * b.sourceWidth, b.sourceWidth, c.low, c.stride, b.width, out);
        previous = line;
        sy = sy + step;
        kernelProgressUpdate(int64_t{band} * b.lines + y, total);
    }
}

// ---- blending ---------------------------------------------------------------------

// One source line blended across: (1 - fx) x left + fx x right in double,
// where it is exact (fx has no bits below 2^-34 for the widths and steps
// that pass the size checks), then rounded to single precision.
void blendAcross(const uint8_t* in, const Columns& c, int32_t from, int32_t width, float* row) {
    for (int32_t x = from; x < width; x++) {
        const double f = c.fraction[x];
        row[x] = static_cast<float>((1.0 - f) * in[c.low[x]] + f * in[c.high[x]]);
    }
}

// The block as `windows` loads, if each window's columns lie within 16 bytes
// of its first and inside the line.
int planBlock(const Columns& c, int32_t sourceWidth, int32_t x0, int32_t windows, PairBlock* b) {
    const int32_t per = BLOCK / windows;
    std::memset(b->mask, 0x80, sizeof b->mask);
    for (int32_t k = 0; k < windows; k++) {
        const int32_t base = c.low[x0 + k * per];
        if (base + 16 > sourceWidth || c.high[x0 + (k + 1) * per - 1] - base > 15) return 0;
        b->base[k] = base;
        for (int32_t i = 0; i < per; i++) {
            const int32_t x = x0 + k * per + i, place = 2 * (x - x0);
            b->mask[k][place] = static_cast<uint8_t>(c.low[x] - base);
            b->mask[k][place + 1] = static_cast<uint8_t>(c.high[x] - base);
        }
    }
    b->windows = windows;
    return 1;
}

void planBlocks(const Columns& c, int32_t sourceWidth, int32_t width, PairBlock* blocks) {
    for (int32_t x0 = 0; x0 + BLOCK <= width; x0 += BLOCK) {
        PairBlock* b = &blocks[x0 / BLOCK];
        b->windows = 0;
        for (int32_t windows = 1; windows <= 4 && !planBlock(c, sourceWidth, x0, windows, b); windows *= 2) {}
    }
}

// The eight neighbour pairs of a block, left byte low, as planned.
__attribute__((target("avx2,fma"))) __m128i gatherPairs(const uint8_t* in, const Columns& c, const PairBlock& b,
                                                        int32_t x0) {
    if (b.windows == 0) {
        alignas(16) uint16_t pairs[BLOCK];
        for (int32_t i = 0; i < BLOCK; i++)
            pairs[i] = static_cast<uint16_t>(in[c.low[x0 + i]] | in[c.high[x0 + i]] << 8);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(pairs));
    }
    __m128i p = _mm_setzero_si128();
    for (int32_t k = 0; k < b.windows; k++) {
        const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + b.base[k]));
        p = _mm_or_si128(p, _mm_shuffle_epi8(window, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.mask[k]))));
    }
    return p;
}

// Eight columns at a time: left + fx x (right - left) with one rounding is
// the single-precision value nearest the exact sum above, as the double path
// gives it.
__attribute__((target("avx2,fma"))) __m256 blendBlock(__m128i pairs, const float* fraction) {
    const __m256i p = _mm256_cvtepu16_epi32(pairs);
    const __m256 left = _mm256_cvtepi32_ps(_mm256_and_si256(p, _mm256_set1_epi32(0xff)));
    const __m256 right = _mm256_cvtepi32_ps(_mm256_srli_epi32(p, 8));
    return _mm256_fmadd_ps(_mm256_loadu_ps(fraction), _mm256_sub_ps(right, left), left);
}

__attribute__((target("avx2,fma"))) void blendAcrossWide(const uint8_t* in, const Columns& c, const PairBlock* blocks,
                                                         int32_t width, float* row) {
    int32_t x = 0;
    for (; x + BLOCK <= width; x += BLOCK)
        _mm256_storeu_ps(row + x, blendBlock(gatherPairs(in, c, blocks[x / BLOCK], x), c.fraction + x));
    blendAcross(in, c, x, width, row);
}

// Two lines at once through the same plan, so that both are fetched from
// memory together; the lines after them are asked for a block at a time.
struct LinePair {
    const uint8_t* in[2];
    const uint8_t* next[2];   // the lines the next output line needs, or null
    float* row[2];
};

__attribute__((target("avx2,fma"))) void blendTwoAcrossWide(const LinePair& l, const Columns& c,
                                                            const PairBlock* blocks, int32_t width) {
    int32_t x = 0;
    for (; x + BLOCK <= width; x += BLOCK) {
        const PairBlock& b = blocks[x / BLOCK];
        for (int k = 0; k < 2; k++) {
            if (l.next[k] != nullptr) _mm_prefetch(reinterpret_cast<const char*>(l.next[k] + c.low[x]), _MM_HINT_T0);
            _mm256_storeu_ps(l.row[k] + x, blendBlock(gatherPairs(l.in[k], c, b, x), c.fraction + x));
        }
    }
    for (int k = 0; k < 2; k++) blendAcross(l.in[k], c, x, width, l.row[k]);
}

// fy x below + (1 - fy) x above in double, truncated.
void blendDown(const float* above, const float* below, float fraction, int32_t from, int32_t width, uint8_t* out) {
    const double f = fraction, g = 1.0 - f;
    for (int32_t x = from; x < width; x++)
        out[x] = static_cast<uint8_t>(static_cast<int32_t>(f * below[x] + g * above[x]));
}

// The same double operations sixteen columns at a time.
__attribute__((target("avx2,fma"))) __m128i blendFour(const float* above, const float* below, __m256d f, __m256d g) {
    const __m256d b = _mm256_mul_pd(f, _mm256_cvtps_pd(_mm_loadu_ps(below)));
    const __m256d a = _mm256_mul_pd(g, _mm256_cvtps_pd(_mm_loadu_ps(above)));
    return _mm256_cvttpd_epi32(_mm256_add_pd(b, a));
}

__attribute__((target("avx2,fma"))) void blendDownWide(const float* above, const float* below, float fraction,
                                                       int32_t width, uint8_t* out) {
    const double fd = fraction;
    const __m256d f = _mm256_set1_pd(fd), g = _mm256_set1_pd(1.0 - fd);
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m128i v0 = blendFour(above + x, below + x, f, g), v1 = blendFour(above + x + 4, below + x + 4, f, g);
        const __m128i v2 = blendFour(above + x + 8, below + x + 8, f, g), v3 = blendFour(above + x + 12, below + x + 12, f, g);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(v0, v1), _mm_packs_epi32(v2, v3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), bytes);
    }
    blendDown(above, below, fraction, x, width, out);
}

// The blended row of a source line, made in the slot that does not hold keep.
// The blended row of a source line, made in the slot that does not hold keep.
const float* blendedRow(Workspace* w, const uint8_t* source, int32_t sourceWidth, int32_t width, int32_t line,
                        int32_t keep, int wide) {
    for (int k = 0; k < 2; k++)
        if (w->rowLine[k] == line) return w->rows[k];
    const int k = w->rowLine[0] == keep ? 1 : 0;
    const uint8_t* in = source + int64_t{line} * sourceWidth;
    if (wide) blendAcrossWide(in, w->columns, w->blocks, width, w->rows[k]);
    else blendAcross(in, w->columns, 0, width, w->rows[k]);
    w->rowLine[k] = line;
    return w->rows[k];
}

// Both rows of an output line when neither is held yet, as when shrinking.
void blendBothRows(Workspace* w, const uint8_t* source, const Bands& b, RowPlace p, RowPlace next, int more) {
    const auto line = [&](int32_t i) { return source + int64_t{i} * b.sourceWidth; };
    const LinePair l{{line(p.above), line(p.below)},
                     {more ? line(next.above) : nullptr, more ? line(next.below) : nullptr},
                     {w->rows[0], w->rows[1]}};
    blendTwoAcrossWide(l, w->columns, w->blocks, b.width);
    w->rowLine[0] = p.above;
    w->rowLine[1] = p.below;
}

int holds(const Workspace* w, int32_t line) { return w->rowLine[0] == line || w->rowLine[1] == line; }

void bilinearBand(const Bands& b, int32_t band, Workspace* w, float step) {
    const uint8_t* source = b.source + int64_t{band} * b.sourceWidth * b.sourceLines;
    uint8_t* out = b.result + int64_t{band} * b.width * b.lines;
    const int64_t total = int64_t{b.lines} * b.count;
    const int wide = wideInstructions();
    w->rowLine[0] = w->rowLine[1] = -1;
    float sy = 0.0f;
    for (int32_t y = 0; y < b.lines; y++, out += b.width) {
        const RowPlace p = rowPlace(sy, b.sourceLines);
        if (p.fraction == 0.0f && w->columns.whole) {
            // On whole source pixels: 0 x below + 1 x above is the sample itself.
            pickColumns(source + int64_t{p.above} * b.sourceWidth, b.sourceWidth, w->columns.low, w->columns.stride,
                        b.width, out);
        } else {
            if (wide && p.above != p.below && !holds(w, p.above) && !holds(w, p.below))
                blendBothRows(w, source, b, p, rowPlace(sy + step, b.sourceLines), y + 1 < b.lines);
            const float* above = blendedRow(w, source, b.sourceWidth, b.width, p.above, p.below, wide);
            const float* below = blendedRow(w, source, b.sourceWidth, b.width, p.below, p.above, wide);
            if (wide) blendDownWide(above, below, p.fraction, b.width, out);
            else blendDown(above, below, p.fraction, 0, b.width, out);
        }
        sy = sy + step;
        kernelProgressUpdate(int64_t{band} * b.lines + y, total);
    }
}

// The steps 1 / factor, worked out in double and kept in single precision.
float stepOf(float factor) { return static_cast<float>(1.0 / static_cast<double>(factor)); }

void resample(const ImageWindow* image, const ScaleRequest* r, Workspace* w, Bands b) {
    const float dx = stepOf(r->horizontal.value), dy = stepOf(r->vertical.value);
    Columns& c = w->columns;
    fillColumns(b.sourceWidth, b.width, dx, &c);
    if (!r->bilinear)
        for (int32_t x = 0; x < b.width; x++) c.low[x] = c.fraction[x] > 0.5f ? c.high[x] : c.low[x];
    findStride(c.low, b.width, &c);
    if (r->bilinear) planBlocks(c, b.sourceWidth, b.width, w->blocks);
    for (int32_t band = 0; band < image->bandCount; band++) {
        if (r->bilinear) bilinearBand(b, band, w, dy);
        else nearestBand(b, band, c, dy);
    }
}

}  // namespace

int32_t thousandthsOfText(const char* text) {
    int64_t whole = 0;
    const char* c = text;
    for (; *c >= '0' && *c <= '9'; c++) whole = whole < INT32_MAX ? whole * 10 + (*c - '0') : whole;
    int32_t fraction = 0, scale = 100;
    if (*c == '.')
        for (c++; *c >= '0' && *c <= '9' && scale > 0; c++, scale /= 10) fraction += (*c - '0') * scale;
    const int64_t k = whole * 1000 + fraction;
    return k > INT32_MAX ? INT32_MAX : static_cast<int32_t>(k);
}

ScaleStatus scaledSize(const ImageWindow* image, const ScaleRequest* request, int32_t* width, int32_t* lines) {
    if (imageBytes(image) == 0) return SCALE_NO_IMAGE;
    const int64_t w = int64_t{image->pixelsPerLine} * request->horizontal.thousandths / 1000;
    const int64_t h = int64_t{image->lineCount} * request->vertical.thousandths / 1000;
    if (w > SCALE_MAX_WIDTH) return SCALE_TOO_LARGE;
    if (w < SCALE_MIN_WIDTH || h < SCALE_MIN_LINES) return SCALE_TOO_SMALL;
    if (request->horizontal.thousandths == 1000 && request->vertical.thousandths == 1000) return SCALE_UNCHANGED;
    // A factor whose text reads as zero cannot give a step.
    if (!(request->horizontal.value > 0.0f && request->vertical.value > 0.0f)) return SCALE_TOO_SMALL;
    if (h * w * image->bandCount > INT32_MAX) return SCALE_NO_MEMORY;
    *width = static_cast<int32_t>(w);
    *lines = static_cast<int32_t>(h);
    return SCALE_DONE;
}

ScaleStatus resampleBands(const ImageWindow* image, const ScaleRequest* request, int32_t result, int32_t width,
                          int32_t lines) {
    Workspace w{};
    if (allocateWorkspace(width, &w) != 0) return SCALE_NO_MEMORY;
    kernelProgressBegin("Scale");
    const Bands b{storeBytes(image->pixelStart), storeBytes(result), image->pixelsPerLine, image->lineCount,
                  width, lines, image->bandCount};
    resample(image, request, &w, b);
    kernelProgressEnd();
    std::free(w.block);
    return SCALE_DONE;
}

ScaleStatus scaleImage(ImageWindow* image, const ScaleRequest* request) {
    int32_t width = 0, lines = 0;
    ScaleStatus status = scaledSize(image, request, &width, &lines);
    if (status != SCALE_DONE) return status;
    int32_t start = 0, end = 0;
    if (allocateImageMemory(int64_t{width} * lines * image->bandCount, &start, &end) != 0) return SCALE_NO_MEMORY;
    status = resampleBands(image, request, start, width, lines);
    if (status != SCALE_DONE) {
        releaseImageMemory(end, start);
        return status;
    }
    adoptResultBlock(image, start, end, width, lines);
    return SCALE_DONE;
}
