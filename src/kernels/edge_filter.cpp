#include "kernels/edge_filter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernels/filter_vector.h"
#include "kernels/kernel_progress.h"

namespace {

// Each derivative is a difference or a sum across three (Simple: two)
// columns of sums or differences down them: gx of Sobel is s[x + 1] - s[x - 1]
// with s = a + 2m + b, gy is t[x - 1] + 2t[x] + t[x + 1] with t = b - a, for
// the lines above (a), at (m) and below (b). Each column sum is made of a term
// of lines y - 1 and y, kept from the line before, and one of lines y and
// y + 1 (Sobel's s of a + m and m + b, t of (m - a) + (b - m)), so a pass
// reads lines y and y + 1 alone and line y can be written in place as soon as
// its sums are known. The largest magnitude, 1020, fits 16 bits.
template <int32_t K, int32_t D>
FILTER_LOOP void columnSums(const uint8_t* __restrict m, const uint8_t* __restrict b, int16_t* __restrict kept,
                            int16_t* __restrict s, int32_t w) {
    for (int32_t x = 0; x < w; x++) {
        const int16_t next = static_cast<int16_t>(D == 0 ? m[x] + b[x] : b[x] - m[x]);
        if constexpr (K == EDGE_SIMPLE) s[x] = kept[x];   // a + m, m - a
        else if constexpr (K == EDGE_PREWITT && D == 0) s[x] = static_cast<int16_t>(kept[x] + b[x]);
        else s[x] = static_cast<int16_t>(kept[x] + next);
        kept[x] = next;
    }
}

// The derivative at column x from the column sums.
template <int32_t K, int32_t D>
FILTER_LOOP int16_t across(const int16_t* s, int32_t x) {
    constexpr int32_t c = K == EDGE_SOBEL ? 2 : 1;
    if constexpr (K == EDGE_SIMPLE) return static_cast<int16_t>(D == 0 ? s[x] - s[x - 1] : s[x] + s[x - 1]);
    return static_cast<int16_t>(D == 0 ? s[x + 1] - s[x - 1] : s[x - 1] + c * s[x] + s[x + 1]);
}

// gx or gy of columns 1 .. w - 2 of line y into g from lines y (m) and y + 1
// (b), the kept terms and s, a line of room for the sums.
using Derivative = void (*)(const uint8_t* m, const uint8_t* b, int16_t* kept, int16_t* g, int32_t w, int16_t* s);

template <int32_t K, int32_t D>
FILTER_LOOP void derivatives(const uint8_t* m, const uint8_t* b, int16_t* kept, int16_t* __restrict g, int32_t w,
                             int16_t* __restrict s) {
    columnSums<K, D>(m, b, kept, s, w);
    for (int32_t x = 1; x + 1 < w; x++) g[x] = across<K, D>(s, x);
}

struct Kernel {
    FilterPair<Derivative> x, y;
};
template <int32_t K>
constexpr Kernel kernelOf() {
    return {filterPair<derivatives<K, 0>>, filterPair<derivatives<K, 1>>};
}
constexpr Kernel KERNELS[] = {kernelOf<EDGE_SOBEL>(), kernelOf<EDGE_PREWITT>(), kernelOf<EDGE_SIMPLE>()};

// The derivative outputs take each derivative straight into their extremes
// or bytes, a stretch of columns at a time so that the sums are still in the
// first-level cache when read: the sums of columns [x, x + n) give the
// derivatives of columns [x - 1, x + n - 1) that the sums before them have
// not given.
constexpr int32_t SUMS_STRETCH = 512;

struct Stretch {
    int32_t n;          // sums made, of columns [x, x + n)
    int32_t from, to;   // derivatives completed
};
inline Stretch stretchAt(int32_t x, int32_t w) {
    const int32_t n = w - x < SUMS_STRETCH ? w - x : SUMS_STRETCH;
    return {n, x > 1 ? x - 1 : 1, x + n < w ? x + n - 1 : w - 1};
}

template <int32_t K, int32_t D>
FILTER_LOOP void rangeOf(const int16_t* __restrict s, int32_t from, int32_t to, int16_t* lo, int16_t* hi) {
    int16_t l = *lo, h = *hi;
    for (int32_t x = from; x < to; x++) {
        const int16_t v = across<K, D>(s, x);
        l = v < l ? v : l;
        h = v > h ? v : h;
    }
    *lo = l;
    *hi = h;
}

template <int32_t K, int32_t D>
FILTER_LOOP void derivativeRange(const uint8_t* m, const uint8_t* b, int16_t* kept, int32_t w, int32_t* lo, int32_t* hi,
                                 int16_t* s) {
    int16_t l = static_cast<int16_t>(*lo), h = static_cast<int16_t>(*hi);
    for (int32_t x = 0; x < w; x += SUMS_STRETCH) {
        const Stretch t = stretchAt(x, w);
        columnSums<K, D>(m + x, b + x, kept + x, s + x, t.n);
        rangeOf<K, D>(s, t.from, t.to, &l, &h);
    }
    *lo = l;
    *hi = h;
}

// The stretched derivative, (d - lo) * 255 / range truncated.
template <int32_t K, int32_t D, bool SMALL>
FILTER_LOOP void stretchedLine(const int16_t* __restrict s, int16_t lo, StretchDivisor divisor, uint8_t* __restrict out,
                               int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) out[x] = stretched<SMALL>(static_cast<uint16_t>(across<K, D>(s, x) - lo), divisor);
}

// out may be line m itself: a column is written only once its sums are made.
template <int32_t K, int32_t D>
FILTER_LOOP void derivativeBytes(const uint8_t* m, const uint8_t* b, int16_t* kept, int16_t lo, StretchDivisor divisor,
                                 uint8_t* out, int32_t w, int16_t* s) {
    for (int32_t x = 0; x < w; x += SUMS_STRETCH) {
        const Stretch t = stretchAt(x, w);
        columnSums<K, D>(m + x, b + x, kept + x, s + x, t.n);
        if (divisor.small) stretchedLine<K, D, true>(s, lo, divisor, out, t.from, t.to);
        else stretchedLine<K, D, false>(s, lo, divisor, out, t.from, t.to);
    }
}

using DerivativeRange = void (*)(const uint8_t*, const uint8_t*, int16_t*, int32_t, int32_t*, int32_t*, int16_t*);
using DerivativeBytes = void (*)(const uint8_t*, const uint8_t*, int16_t*, int16_t, StretchDivisor, uint8_t*, int32_t, int16_t*);
struct DerivativePasses {
    FilterPair<DerivativeRange> range;
    FilterPair<DerivativeBytes> bytes;
};
template <int32_t K, int32_t D>
constexpr DerivativePasses passesOf() {
    return {filterPair<derivativeRange<K, D>>, filterPair<derivativeBytes<K, D>>};
}
// By kernel, then gx, gy.
constexpr DerivativePasses DERIVATIVE_PASSES[3][2] = {
    {passesOf<EDGE_SOBEL, 0>(), passesOf<EDGE_SOBEL, 1>()},
    {passesOf<EDGE_PREWITT, 0>(), passesOf<EDGE_PREWITT, 1>()},
    {passesOf<EDGE_SIMPLE, 0>(), passesOf<EDGE_SIMPLE, 1>()},
};

constexpr const char* TITLES[] = {"Gradient magnitude", "Horizontal high-pass", "Vertical high-pass", "Orientation"};

// The running extremes start inside the range so that the lower end of the
// magnitude's scale is never above 48 (2304 = 48 squared).
constexpr int32_t EXTREME_START = 2304;

// The builds of the loops a run takes, chosen once.
struct Loops {
    Derivative x, y;
    DerivativeRange range;   // the derivative outputs'
    DerivativeBytes bytes;
    void (*squares)(const int16_t*, const int16_t*, int32_t*, int32_t);
    void (*extremes)(int32_t*, int32_t, int32_t*, int32_t*, const int16_t*, const int16_t*);
    void (*magnitudes)(const int32_t*, double, double, uint8_t*, uint8_t*, int32_t);
};

struct Work {
    FilterLines lines;
    Loops loops;
    int32_t output;
    int16_t* gx;   // the derivatives of the line at hand
    int16_t* gy;
    int32_t* g2;   // their squared magnitudes
    int16_t* sums;   // the column sums of the derivative at hand
    int16_t* keptX;   // the terms of lines y - 1 and y of gx's and gy's column sums
    int16_t* keptY;
    int32_t lo, hi;   // the running extremes of pass 1
    StretchDivisor divisor;   // for hi - lo, the derivative outputs' range
    uint16_t* directions;   // orientation bytes met so far by (gx, gy), or null
};

// The derivatives the output needs of line y, from lines y and y + 1.
void gradients(const Work* work, int32_t y) {
    const int32_t w = work->lines.width;
    const uint8_t* m = filterLine(&work->lines, y);
    const uint8_t* b = filterLine(&work->lines, y + 1);
    if (work->output != EDGE_VERTICAL) work->loops.x(m, b, work->keptX, work->gx, w, work->sums);
    if (work->output != EDGE_HORIZONTAL) work->loops.y(m, b, work->keptY, work->gy, w, work->sums);
}

// Either pass starts by keeping the terms of lines 0 and 1.
void startPass(const Work* work) { gradients(work, 0); }

int16_t* keptOf(const Work* work) { return work->output == EDGE_VERTICAL ? work->keptY : work->keptX; }

FILTER_LOOP void squares(const int16_t* __restrict gx, const int16_t* __restrict gy, int32_t* __restrict g2, int32_t w) {
    for (int32_t x = 1; x + 1 < w; x++) g2[x] = gx[x] * gx[x] + gy[x] * gy[x];
}

// The extremes of G squared, each kept in g2 for the line.
FILTER_LOOP void extremes(int32_t* __restrict g2, int32_t w, int32_t* lo, int32_t* hi, const int16_t* __restrict gx,
                          const int16_t* __restrict gy) {
    int32_t l = *lo, h = *hi;
    for (int32_t x = 1; x + 1 < w; x++) {
        const int32_t v = gx[x] * gx[x] + gy[x] * gy[x];
        g2[x] = v;
        l = v < l ? v : l;
        h = v > h ? v : h;
    }
    *lo = l;
    *hi = h;
}

// The first pass over the source as it is: the extremes of G squared or of
// the derivative asked.
void findExtremes(Work* work) {
    const int32_t w = work->lines.width, h = work->lines.height;
    int32_t lo = EXTREME_START, hi = -EXTREME_START;
    startPass(work);
    for (int32_t y = 1; y + 1 < h; y++) {
        if (work->output == EDGE_MAGNITUDE) {
            gradients(work, y);
            work->loops.extremes(work->g2, w, &lo, &hi, work->gx, work->gy);
        } else {
            work->loops.range(filterLine(&work->lines, y), filterLine(&work->lines, y + 1), keptOf(work), w, &lo, &hi, work->sums);
        }
        kernelProgressUpdate(y, 2 * int64_t{h});
    }
    work->lo = lo;
    work->hi = hi;
}

uint8_t lowByte(long double v) { return static_cast<uint8_t>(static_cast<int32_t>(v)); }

uint8_t orientationByte(int32_t gx, int32_t gy) {
    if (gx == 0 && gy == 0) return 0;
    const float a = static_cast<float>(std::atan2(static_cast<double>(gy), static_cast<double>(gx)));
    return lowByte((static_cast<long double>(a) + 3.141592654L) * 255.0L / 6.283185308L);
}

struct Scale {
    float smin, smax;
};

uint8_t magnitudeByte(int32_t g2, const Scale* scale) {
    const double root = std::sqrt(static_cast<double>(g2));
    return lowByte((static_cast<long double>(root) - scale->smin) * 255.0L / (static_cast<long double>(scale->smax) - scale->smin));
}

// The same scaling in double precision, which comes within 1e-12 of the
// extended one; only a result that close to a whole number could truncate
// otherwise, and those are marked in doubt for magnitudeByte to redo.
FILTER_LOOP void magnitudeBytes(const int32_t* __restrict g2, double smin, double span, uint8_t* __restrict out,
                                uint8_t* __restrict doubt, int32_t w) {
    constexpr double NEAR = 1e-9;
    for (int32_t x = 1; x + 1 < w; x++) {
        const double r = (std::sqrt(static_cast<double>(g2[x])) - smin) * 255.0 / span;
        const int32_t t = static_cast<int32_t>(r);
        out[x] = static_cast<uint8_t>(t);
        doubt[x] = (r - t < NEAR) | (t + 1 - r < NEAR);
    }
}

void magnitudeLine(const Work* work, const Scale* scale, uint8_t* out) {
    const int32_t w = work->lines.width;
    uint8_t* doubt = work->lines.spare;
    work->loops.magnitudes(work->g2, scale->smin, static_cast<double>(scale->smax) - scale->smin, out, doubt, w);
    for (int32_t x = 1; x + 1 < w; x++)
        if (doubt[x]) out[x] = magnitudeByte(work->g2[x], scale);
}

// An image has far fewer distinct gradients than pixels, so each one's arc
// tangent is worked out once and kept in a table of every (gx, gy) pair.
constexpr int32_t DERIVATIVE_LIMIT = 1020, DERIVATIVE_VALUES = 2 * DERIVATIVE_LIMIT + 1;
constexpr uint16_t NOT_MET = 0xffff;

uint16_t* directionTable() {
    constexpr size_t ENTRIES = size_t{DERIVATIVE_VALUES} * DERIVATIVE_VALUES;
    auto* table = static_cast<uint16_t*>(std::malloc(ENTRIES * sizeof(uint16_t)));
    if (table != nullptr) std::memset(table, 0xff, ENTRIES * sizeof(uint16_t));
    return table;
}

void orientationLine(const Work* work, uint8_t* out) {
    const int32_t w = work->lines.width;
    const int16_t* gx = work->gx;
    const int16_t* gy = work->gy;
    uint16_t* table = work->directions;
    if (table == nullptr) {
        for (int32_t x = 1; x + 1 < w; x++) out[x] = orientationByte(gx[x], gy[x]);
        return;
    }
    for (int32_t x = 1; x + 1 < w; x++) {
        uint16_t& known = table[(gy[x] + DERIVATIVE_LIMIT) * DERIVATIVE_VALUES + gx[x] + DERIVATIVE_LIMIT];
        if (known == NOT_MET) known = orientationByte(gx[x], gy[x]);
        out[x] = static_cast<uint8_t>(known);
    }
}

void writeLine(const Work* work, const Scale* scale, uint8_t* out) {
    const int32_t w = work->lines.width;
    const int16_t* gx = work->gx;
    const int16_t* gy = work->gy;
    if (work->output == EDGE_ORIENTATION) {
        orientationLine(work, out);
    } else if (scale->smax <= scale->smin) {
        std::memset(out + 1, 0, static_cast<size_t>(w - 2));
    } else {
        work->loops.squares(gx, gy, work->g2, w);
        magnitudeLine(work, scale, out);
    }
    out[0] = out[w - 1] = 0;
}

void derivativeLine(const Work* work, int32_t y) {
    const int32_t w = work->lines.width;
    uint8_t* out = filterLine(&work->lines, y);
    const uint8_t* below = filterLine(&work->lines, y + 1);
    if (work->hi == work->lo) std::memset(out + 1, 0, static_cast<size_t>(w - 2));
    else work->loops.bytes(out, below, keptOf(work), static_cast<int16_t>(work->lo), work->divisor, out, w, work->sums);
    out[0] = out[w - 1] = 0;
}

// The writing pass, in place: line y is written once lines y and y + 1 have
// given their terms.
void writePass(Work* work, const Scale* scale, int64_t doneBefore, int64_t total) {
    FilterLines* lines = &work->lines;
    const int32_t w = lines->width, h = lines->height;
    startPass(work);
    std::memset(filterLine(lines, 0), 0, static_cast<size_t>(w));
    for (int32_t y = 1; y < h; y++) {
        if (y + 1 == h) std::memset(filterLine(lines, y), 0, static_cast<size_t>(w));
        else if (work->output == EDGE_HORIZONTAL || work->output == EDGE_VERTICAL) derivativeLine(work, y);
        else {
            gradients(work, y);
            writeLine(work, scale, filterLine(lines, y));
        }
        kernelProgressUpdate(doneBefore + y, total);
    }
}

void makeScale(const Work* work, Scale* scale) {
    scale->smin = static_cast<float>(std::sqrt(static_cast<double>(work->lo)));
    scale->smax = work->hi >= 0 ? static_cast<float>(std::sqrt(static_cast<double>(work->hi))) : 0.0f;
}

void chooseLoops(int32_t kernel, int32_t output, Loops* loops) {
    const DerivativePasses& passes = DERIVATIVE_PASSES[kernel][output == EDGE_VERTICAL];
    *loops = {KERNELS[kernel].x.chosen(),          KERNELS[kernel].y.chosen(),  passes.range.chosen(),
              passes.bytes.chosen(),               filterPair<squares>.chosen(), filterPair<extremes>.chosen(),
              filterPair<magnitudeBytes>.chosen()};
}

void closeWork(Work* work) {
    std::free(work->gx);
    std::free(work->gy);
    std::free(work->g2);
    std::free(work->sums);
    std::free(work->keptX);
    std::free(work->keptY);
    std::free(work->directions);
    closeFilterLines(&work->lines);
}

int openWork(const ImageWindow* image, int32_t kernel, int32_t output, Work* work) {
    *work = Work{};
    const int opened = openFilterLines(image, &work->lines);
    if (opened != FILTER_DONE) return opened;
    chooseLoops(kernel, output, &work->loops);
    work->output = output;
    const size_t w = static_cast<size_t>(work->lines.width);
    work->gx = static_cast<int16_t*>(std::calloc(w, sizeof(int16_t)));
    work->gy = static_cast<int16_t*>(std::calloc(w, sizeof(int16_t)));
    work->g2 = static_cast<int32_t*>(std::calloc(w, sizeof(int32_t)));
    work->sums = static_cast<int16_t*>(std::calloc(w, sizeof(int16_t)));
    work->keptX = static_cast<int16_t*>(std::calloc(w, sizeof(int16_t)));
    work->keptY = static_cast<int16_t*>(std::calloc(w, sizeof(int16_t)));
    if (work->gx != nullptr && work->gy != nullptr && work->g2 != nullptr && work->sums != nullptr && work->keptX != nullptr &&
        work->keptY != nullptr)
        return FILTER_DONE;
    closeWork(work);
    return FILTER_NO_MEMORY;
}

void clearBand(const FilterLines* lines) {
    for (int32_t y = 0; y < lines->height; y++) std::memset(filterLine(lines, y), 0, static_cast<size_t>(lines->width));
}

}  // namespace

int edgeFilter(const ImageWindow* image, int32_t kernel, int32_t output) {
    if (kernel < EDGE_SOBEL || kernel > EDGE_SIMPLE || output < EDGE_MAGNITUDE || output > EDGE_ORIENTATION) return FILTER_NO_IMAGE;
    Work work;
    const int opened = openWork(image, kernel, output, &work);
    if (opened != FILTER_DONE) return opened;
    kernelProgressBegin(TITLES[output]);
    const int64_t h = work.lines.height;
    if (work.lines.width < 3 || work.lines.height < 3) clearBand(&work.lines);
    else if (output == EDGE_ORIENTATION) {
        const Scale none{};
        // Without room for the table each pixel's direction is worked out.
        work.directions = directionTable();
        writePass(&work, &none, 0, h);
    } else {
        findExtremes(&work);
        if (output != EDGE_MAGNITUDE && work.hi > work.lo) work.divisor = stretchDivisor(static_cast<uint32_t>(work.hi - work.lo));
        Scale scale;
        makeScale(&work, &scale);
        writePass(&work, &scale, h, 2 * h);
    }
    kernelProgressEnd();
    closeWork(&work);
    return FILTER_DONE;
}
