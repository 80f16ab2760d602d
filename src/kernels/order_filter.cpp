#include "kernels/order_filter.h"

#include <cstdint>

#include "kernels/filter_vector.h"
#include "kernels/kernel_progress.h"

namespace {

inline uint8_t lower(uint8_t a, uint8_t b) { return a < b ? a : b; }
inline uint8_t higher(uint8_t a, uint8_t b) { return a > b ? a : b; }
inline uint8_t median3(uint8_t p, uint8_t q, uint8_t r) { return lower(higher(p, q), higher(lower(p, q), r)); }

// Out of three lines a, m, b: out[x] for x in [from, to); spare has three
// lines of room.
using Line3 = void (*)(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to,
                       uint8_t* spare);

// Each column of three sorted: its smallest, middle and largest.
FILTER_LOOP void sortColumns(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t* __restrict b, uint8_t* __restrict lo, uint8_t* __restrict mid, uint8_t* __restrict hi,
                             int32_t w) {
    for (int32_t x = 0; x < w; x++) {
        lo[x] = lower(lower(a[x], m[x]), b[x]);
        hi[x] = higher(higher(a[x], m[x]), b[x]);
        mid[x] = median3(a[x], m[x], b[x]);
    }
}

// The median of nine as the median of three sorted columns: the largest of
// their smallest, the median of their middles and the smallest of their
// largest have the median of the nine as their own median.
FILTER_LOOP void mediansOfColumns(const uint8_t* __restrict lo, const uint8_t* __restrict mid, const uint8_t* __restrict hi, uint8_t* __restrict out, int32_t from,
                                  int32_t to) {
    for (int32_t x = from; x < to; x++) {
        const uint8_t l = higher(higher(lo[x - 1], lo[x]), lo[x + 1]);
        const uint8_t h = lower(lower(hi[x - 1], hi[x]), hi[x + 1]);
        out[x] = median3(l, median3(mid[x - 1], mid[x], mid[x + 1]), h);
    }
}

// The line a stretch at a time, so that the sorted columns are still in the
// first-level cache when the medians read them.
constexpr int32_t MEDIAN_STRETCH = 512;

FILTER_LOOP void squareMedian(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to, uint8_t* spare) {
    for (int32_t x = from; x < to; x += MEDIAN_STRETCH) {
        const int32_t first = x - 1, n = (to - x < MEDIAN_STRETCH ? to - x : MEDIAN_STRETCH) + 2;
        sortColumns(a + first, m + first, b + first, spare, spare + n, spare + 2 * n, n);
        mediansOfColumns(spare, spare + n, spare + 2 * n, out + first, 1, n - 1);
    }
}

FILTER_LOOP void columnHighest(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t* __restrict b, uint8_t* __restrict c, int32_t w) {
    for (int32_t x = 0; x < w; x++) c[x] = higher(higher(a[x], m[x]), b[x]);
}
FILTER_LOOP void columnLowest(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t* __restrict b, uint8_t* __restrict c, int32_t w) {
    for (int32_t x = 0; x < w; x++) c[x] = lower(lower(a[x], m[x]), b[x]);
}
FILTER_LOOP void rowHighest(const uint8_t* __restrict c, uint8_t* __restrict out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) out[x] = higher(higher(c[x - 1], c[x]), c[x + 1]);
}
FILTER_LOOP void rowLowest(const uint8_t* __restrict c, uint8_t* __restrict out, int32_t from, int32_t to) {
    for (int32_t x = from; x < to; x++) out[x] = lower(lower(c[x - 1], c[x]), c[x + 1]);
}

FILTER_LOOP void squareMaximum(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to, uint8_t* spare) {
    columnHighest(a, m, b, spare, to + 1);
    rowHighest(spare, out, from, to);
}

FILTER_LOOP void squareMinimum(const uint8_t* a, const uint8_t* m, const uint8_t* b, uint8_t* out, int32_t from, int32_t to, uint8_t* spare) {
    columnLowest(a, m, b, spare, to + 1);
    rowLowest(spare, out, from, to);
}

// The three values of the horizontal shape are m[x - 1], m[x], m[x + 1];
// those of the vertical shape a[x], m[x], b[x].
FILTER_LOOP void rowMedian(const uint8_t*, const uint8_t* __restrict m, const uint8_t*, uint8_t* __restrict out, int32_t from, int32_t to, uint8_t*) {
    for (int32_t x = from; x < to; x++) out[x] = median3(m[x - 1], m[x], m[x + 1]);
}
FILTER_LOOP void rowMaximum(const uint8_t*, const uint8_t* __restrict m, const uint8_t*, uint8_t* __restrict out, int32_t from, int32_t to, uint8_t*) {
    for (int32_t x = from; x < to; x++) out[x] = higher(higher(m[x - 1], m[x]), m[x + 1]);
}
FILTER_LOOP void rowMinimum(const uint8_t*, const uint8_t* __restrict m, const uint8_t*, uint8_t* __restrict out, int32_t from, int32_t to, uint8_t*) {
    for (int32_t x = from; x < to; x++) out[x] = lower(lower(m[x - 1], m[x]), m[x + 1]);
}
FILTER_LOOP void columnMedian(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t* __restrict b, uint8_t* __restrict out, int32_t from, int32_t to, uint8_t*) {
    for (int32_t x = from; x < to; x++) out[x] = median3(a[x], m[x], b[x]);
}
FILTER_LOOP void columnMaximum(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t* __restrict b, uint8_t* __restrict out, int32_t from, int32_t to, uint8_t*) {
    for (int32_t x = from; x < to; x++) out[x] = higher(higher(a[x], m[x]), b[x]);
}
FILTER_LOOP void columnMinimum(const uint8_t* __restrict a, const uint8_t* __restrict m, const uint8_t* __restrict b, uint8_t* __restrict out, int32_t from, int32_t to, uint8_t*) {
    for (int32_t x = from; x < to; x++) out[x] = lower(lower(a[x], m[x]), b[x]);
}

struct Shape {
    int32_t edgeLines;     // lines left at the top and at the bottom
    int32_t edgeColumns;   // columns left at the left and at the right
    FilterPair<Line3> statistic[3];   // median, maximum, minimum
    const char* title[3];
};
constexpr Shape SHAPES[] = {
    {1, 1, {filterPair<squareMedian>, filterPair<squareMaximum>, filterPair<squareMinimum>}, {"3 x 3 Median filter", "3 x 3 Max. filter", "3 x 3 Min. filter"}},
    {0, 1, {filterPair<rowMedian>, filterPair<rowMaximum>, filterPair<rowMinimum>}, {"Horizontal Median filter", "Horizontal Max. filter", "Horizontal Min. filter"}},
    {1, 0, {filterPair<columnMedian>, filterPair<columnMaximum>, filterPair<columnMinimum>}, {"Vertical Median filter", "Vertical Max. filter", "Vertical Min. filter"}},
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
            statistic(lines->above, lines->centre, below, filterLine(lines, y), from, to, lines->spare);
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
    runShape(&lines, s, s.statistic[statistic].chosen());
    kernelProgressEnd();
    closeFilterLines(&lines);
    return FILTER_DONE;
}
