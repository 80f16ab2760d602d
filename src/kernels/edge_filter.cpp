#include "kernels/edge_filter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernels/filter_vector.h"
#include "kernels/kernel_progress.h"

namespace {

// gx or gy of columns 1 .. w - 2 from the lines above (a), at (m) and below
// (b); the largest magnitude, 1020, fits 16 bits.
using Derivative = void (*)(const uint8_t* a, const uint8_t* m, const uint8_t* b, int16_t* g, int32_t w);

FILTER_LOOP void sobelX(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t* __restrict b, int16_t* __restrict g, int32_t w) {
    for (int32_t x = 1; x + 1 < w; x++)
        g[x] = static_cast<int16_t>((a[x + 1] + 2 * m[x + 1] + b[x + 1]) - (a[x - 1] + 2 * m[x - 1] + b[x - 1]));
}
FILTER_LOOP void sobelY(const uint8_t* __restrict a, const uint8_t*, const uint8_t* __restrict b, int16_t* __restrict g, int32_t w) {
    for (int32_t x = 1; x + 1 < w; x++)
        g[x] = static_cast<int16_t>((b[x - 1] + 2 * b[x] + b[x + 1]) - (a[x - 1] + 2 * a[x] + a[x + 1]));
}
FILTER_LOOP void prewittX(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t* __restrict b, int16_t* __restrict g, int32_t w) {
    for (int32_t x = 1; x + 1 < w; x++)
        g[x] = static_cast<int16_t>((a[x + 1] + m[x + 1] + b[x + 1]) - (a[x - 1] + m[x - 1] + b[x - 1]));
}
FILTER_LOOP void prewittY(const uint8_t* __restrict a, const uint8_t*, const uint8_t* __restrict b, int16_t* __restrict g, int32_t w) {
    for (int32_t x = 1; x + 1 < w; x++)
        g[x] = static_cast<int16_t>((b[x - 1] + b[x] + b[x + 1]) - (a[x - 1] + a[x] + a[x + 1]));
}
// The line above and the centre line, columns x - 1 and x.
FILTER_LOOP void simpleX(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t*, int16_t* __restrict g, int32_t w) {
    for (int32_t x = 1; x + 1 < w; x++) g[x] = static_cast<int16_t>((a[x] + m[x]) - (a[x - 1] + m[x - 1]));
}
FILTER_LOOP void simpleY(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t*, int16_t* __restrict g, int32_t w) {
    for (int32_t x = 1; x + 1 < w; x++) g[x] = static_cast<int16_t>((m[x] + m[x - 1]) - (a[x] + a[x - 1]));
}

struct Kernel {
    Derivative x, y;
};
constexpr Kernel KERNELS[] = {{sobelX, sobelY}, {prewittX, prewittY}, {simpleX, simpleY}};
// One derivative at column x, for the derivative outputs, whose passes take
// it straight into their extremes or bytes (d 0 for gx, 1 for gy).
template <int32_t K, int32_t D>
inline int32_t derivativeAt(const uint8_t* a, const uint8_t* m, const uint8_t* b, int32_t x) {
    if constexpr (K == EDGE_SIMPLE)
        return D == 0 ? (a[x] + m[x]) - (a[x - 1] + m[x - 1]) : (m[x] + m[x - 1]) - (a[x] + a[x - 1]);
    constexpr int32_t c = K == EDGE_SOBEL ? 2 : 1;
    if constexpr (D == 0) return (a[x + 1] + c * m[x + 1] + b[x + 1]) - (a[x - 1] + c * m[x - 1] + b[x - 1]);
    return (b[x - 1] + c * b[x] + b[x + 1]) - (a[x - 1] + c * a[x] + a[x + 1]);
}

template <int32_t K, int32_t D>
FILTER_LOOP void derivativeRange(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t* __restrict b,
                                 int32_t w, int32_t* lo, int32_t* hi) {
    int16_t l = static_cast<int16_t>(*lo), h = static_cast<int16_t>(*hi);
    for (int32_t x = 1; x + 1 < w; x++) {
        const int16_t v = static_cast<int16_t>(derivativeAt<K, D>(a, m, b, x));
        l = v < l ? v : l;
        h = v > h ? v : h;
    }
    *lo = l;
    *hi = h;
}

// trunc(d * 255 / range) for 0 <= d <= range <= 2040, d * 255 and range
// exact in single precision: a quotient that is not a whole number lies at
// least 1 / range from the next one, far more than a single-precision
// division's error, so this truncates as the same division in extended
// precision would.
template <int32_t K, int32_t D>
FILTER_LOOP void derivativeBytes(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t* __restrict b,
                                 int16_t lo, int16_t range, uint8_t* __restrict out, int32_t w) {
    const float r = range;
    for (int32_t x = 1; x + 1 < w; x++) {
        const int16_t d = static_cast<int16_t>(static_cast<int16_t>(derivativeAt<K, D>(a, m, b, x)) - lo);
        out[x] = static_cast<uint8_t>(static_cast<int32_t>(static_cast<float>(d * 255) / r));
    }
}

struct DerivativePasses {
    void (*range)(const uint8_t*, const uint8_t*, const uint8_t*, int32_t, int32_t*, int32_t*);
    void (*bytes)(const uint8_t*, const uint8_t*, const uint8_t*, int16_t, int16_t, uint8_t*, int32_t);
};
template <int32_t K, int32_t D>
constexpr DerivativePasses passesOf() {
    return {derivativeRange<K, D>, derivativeBytes<K, D>};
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

struct Work {
    FilterLines lines;
    Kernel kernel;
    DerivativePasses derivative;   // for the derivative outputs
    int32_t output;
    int16_t* gx;   // the derivatives of the line at hand
    int16_t* gy;
    int32_t* g2;   // their squared magnitudes
    int32_t lo, hi;   // the running extremes of pass 1
    uint16_t* directions;   // orientation bytes met so far by (gx, gy), or null
};

// The derivatives the output needs, of the line m.
void gradients(const Work* work, const uint8_t* a, const uint8_t* m, const uint8_t* b) {
    const int32_t w = work->lines.width;
    if (work->output != EDGE_VERTICAL) work->kernel.x(a, m, b, work->gx, w);
    if (work->output != EDGE_HORIZONTAL) work->kernel.y(a, m, b, work->gy, w);
}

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
    for (int32_t y = 1; y + 1 < h; y++) {
        const uint8_t* a = filterLine(&work->lines, y - 1);
        const uint8_t* m = filterLine(&work->lines, y);
        const uint8_t* b = filterLine(&work->lines, y + 1);
        if (work->output == EDGE_MAGNITUDE) {
            gradients(work, a, m, b);
            extremes(work->g2, w, &lo, &hi, work->gx, work->gy);
        } else work->derivative.range(a, m, b, w, &lo, &hi);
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
    magnitudeBytes(work->g2, scale->smin, static_cast<double>(scale->smax) - scale->smin, out, doubt, w);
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
        squares(gx, gy, work->g2, w);
        magnitudeLine(work, scale, out);
    }
    out[0] = out[w - 1] = 0;
}

void derivativeLine(const Work* work, const uint8_t* below, uint8_t* out) {
    const int32_t w = work->lines.width;
    const int16_t range = static_cast<int16_t>(work->hi - work->lo);
    if (range == 0) std::memset(out + 1, 0, static_cast<size_t>(w - 2));
    else work->derivative.bytes(work->lines.above, work->lines.centre, below, static_cast<int16_t>(work->lo), range, out, w);
    out[0] = out[w - 1] = 0;
}

// The writing pass, in place, from copies of the lines above and at y.
void writePass(Work* work, const Scale* scale, int64_t doneBefore, int64_t total) {
    FilterLines* lines = &work->lines;
    const int32_t w = lines->width, h = lines->height;
    startFilterLines(lines);
    std::memset(filterLine(lines, 0), 0, static_cast<size_t>(w));
    for (int32_t y = 1; y < h; y++) {
        advanceFilterLines(lines, y - 1);
        uint8_t* out = filterLine(lines, y);
        if (y + 1 < h) {
            const uint8_t* below = filterLine(lines, y + 1);
            if (work->output == EDGE_HORIZONTAL || work->output == EDGE_VERTICAL) derivativeLine(work, below, out);
            else {
                gradients(work, lines->above, lines->centre, below);
                writeLine(work, scale, out);
            }
        } else std::memset(out, 0, static_cast<size_t>(w));
        kernelProgressUpdate(doneBefore + y, total);
    }
}

void makeScale(const Work* work, Scale* scale) {
    scale->smin = static_cast<float>(std::sqrt(static_cast<double>(work->lo)));
    scale->smax = work->hi >= 0 ? static_cast<float>(std::sqrt(static_cast<double>(work->hi))) : 0.0f;
}

void closeWork(Work* work) {
    std::free(work->gx);
    std::free(work->gy);
    std::free(work->g2);
    std::free(work->directions);
    closeFilterLines(&work->lines);
}

int openWork(const ImageWindow* image, int32_t kernel, int32_t output, Work* work) {
    *work = Work{};
    const int opened = openFilterLines(image, &work->lines);
    if (opened != FILTER_DONE) return opened;
    work->kernel = KERNELS[kernel];
    work->derivative = DERIVATIVE_PASSES[kernel][output == EDGE_VERTICAL];
    work->output = output;
    const size_t w = static_cast<size_t>(work->lines.width);
    work->gx = static_cast<int16_t*>(std::calloc(w, sizeof(int16_t)));
    work->gy = static_cast<int16_t*>(std::calloc(w, sizeof(int16_t)));
    work->g2 = static_cast<int32_t*>(std::calloc(w, sizeof(int32_t)));
    if (work->gx != nullptr && work->gy != nullptr && work->g2 != nullptr) return FILTER_DONE;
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
        Scale scale;
        makeScale(&work, &scale);
        writePass(&work, &scale, h, 2 * h);
    }
    kernelProgressEnd();
    closeWork(&work);
    return FILTER_DONE;
}
