#include "kernels/order_filter.h"

#include <cstdint>

#include "kernels/filter_vector.h"
#include "kernels/kernel_progress.h"

namespace {

inline uint8_t lower(uint8_t a, uint8_t b) { return a < b ? a : b; }
inline uint8_t higher(uint8_t a, uint8_t b) { return a > b ? a : b; }
inline uint8_t median3(uint8_t p, uint8_t q, uint8_t r) { return lower(higher(p, q), higher(lower(p, q), r)); }

// Out of three lines a, m, b: out[x] for x in [from, to).
using Line3 = void (*)(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to);

// The median of nine as the median of the sorted columns: the largest of the
// columns' smallest, the median of their middles and the smallest of their
// largest have the median of the nine as their own median.
FILTER_LOOP void squareMedian(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) {
        uint8_t lo[3], mid[3], hi[3];
        for (int k = 0; k < 3; k++) {
            const uint8_t p = a[x + k - 1], q = m[x + k - 1], r = b[x + k - 1];
            lo[k] = lower(lower(p, q), r);
            hi[k] = higher(higher(p, q), r);
            mid[k] = median3(p, q, r);
        }
        const uint8_t l = higher(higher(lo[0], lo[1]), lo[2]);
        const uint8_t h = lower(lower(hi[0], hi[1]), hi[2]);
        out[x] = median3(l, median3(mid[0], mid[1], mid[2]), h);
    }
}

FILTER_LOOP void squareMaximum(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) {
        const uint8_t l = higher(higher(a[x - 1], m[x - 1]), b[x - 1]);
        const uint8_t c = higher(higher(a[x], m[x]), b[x]);
        const uint8_t r = higher(higher(a[x + 1], m[x + 1]), b[x + 1]);
        out[x] = higher(higher(l, c), r);
    }
}

FILTER_LOOP void squareMinimum(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) {
        const uint8_t l = lower(lower(a[x - 1], m[x - 1]), b[x - 1]);
        const uint8_t c = lower(lower(a[x], m[x]), b[x]);
        const uint8_t r = lower(lower(a[x + 1], m[x + 1]), b[x + 1]);
        out[x] = lower(lower(l, c), r);
    }
}

// The three values of the horizontal shape are m[x - 1], m[x], m[x + 1];
// those of the vertical shape a[x], m[x], b[x].
FILTER_LOOP void rowMedian(const uint8_t*, const uint8_t* m, const uint8_t*, uint8_t* out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) out[x] = median3(m[x - 1], m[x], m[x + 1]);
}
FILTER_LOOP void rowMaximum(const uint8_t*, const uint8_t* m, const uint8_t*, uint8_t* out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) out[x] = higher(higher(m[x - 1], m[x]), m[x + 1]);
}
FILTER_LOOP void rowMinimum(const uint8_t*, const uint8_t* m, const uint8_t*, uint8_t* out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) out[x] = lower(lower(m[x - 1], m[x]), m[x + 1]);
}
FILTER_LOOP void columnMedian(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) out[x] = median3(a[x], m[x], b[x]);
}
FILTER_LOOP void columnMaximum(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) out[x] = higher(higher(a[x], m[x]), b[x]);
}
FILTER_LOOP void columnMinimum(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) out[x] = lower(lower(a[x], m[x]), b[x]);
}

struct Shape {
    int32_t edgeLines;     // lines left at the top and at the bottom
    int32_t edgeColumns;   // columns left at the left and at the right
    Line3 statistic[3];    // median, maximum, minimum
    const char* title[3];
};
constexpr Shape SHAPES[] = {
    {1, 1, {squareMedian, squareMaximum, squareMinimum}, {"3 x 3 Median filter", "3 x 3 Max. filter", "3 x 3 Min. filter"}},
    {0, 1, {rowMedian, rowMaximum, rowMinimum}, {"Horizontal Median filter", "Horizontal Max. filter", "Horizontal Min. filter"}},
    {1, 0, {columnMedian, columnMaximum, columnMinimum}, {"Vertical Median filter", "Vertical Max. filter", "Vertical Min. filter"}},
};

// Line y is written from the copies of lines y - 1 and y and from line
// y + 1, which is still as it was.
void runShape(FilterLines* lines, const Shape& shape, Line3 statistic) {
    const int32_t w = lines->width, h = lines->height;
    const int32_t from = shape.edgeColumns, to = w - shape.edgeColumns;
    startFilterLines(lines);
    for (int32_t y = 0; y < h; y++) {
        const bool written = y >= shape.edgeLines && y < h - shape.edgeLines && from < to;
        if (written) {
            const uint8_t* below = y + 1 < h ? filterLine(lines, y + 1) : nullptr;
            statistic(lines->above, lines->centre, below, filterLine(lines, y), from, to);
        }
        if (y + 1 < h) advanceFilterLines(lines, y);
        if (y < h - shape.edgeLines || y == 0) kernelProgressUpdate(y, h);
    }
}

}  // namespace

int orderFilter(const ImageWindow* image, int32_t statistic, int32_t shape) {
    if (statistic < 0 || statistic > 2 || shape < 0 || shape > 2) return FILTER_NO_IMAGE;
    FilterLines lines;
    const int opened = openFilterLines(image, &lines);
    if (opened != FILTER_DONE) return opened;
    const Shape& s = SHAPES[shape];
    kernelProgressBegin(s.title[statistic]);
    runShape(&lines, s, s.statistic[statistic]);
    kernelProgressEnd();
    closeFilterLines(&lines);
    return FILTER_DONE;
}
