/*
 * Averages band 0 in place, one line at a time. boxFilter opens the lines, boxFor swaps or drops
 * an average the image is too small for, and runBox passes each line and its neighbours to the
 * line function picked from BOXES. A line is overwritten while the next one still needs its source
 * values, so runBox takes the lines above and at y from FilterLines' own pointers and moves them
 * on after each line.
 */
#include "kernels/box_filter.h"

#include <cstring>

#include "kernels/filter_vector.h"
#include "kernels/kernel_progress.h"

namespace {

// One output line from the source lines above (p), at (l) and below (n) it;
// p or n is null where the image has no such line. w is at least 2 for the
// averages that take columns.
using BoxLine = void (*)(const uint8_t* p, const uint8_t* l, const uint8_t* n, uint8_t* out, int32_t w);

// Stops before the last column, which has no right neighbour; box2x2 fills that one itself.
FILTER_LOOP void pairs(const uint8_t* __restrict l, uint8_t* __restrict out, int32_t w) {
    for (int32_t x = 0; x + 1 < w; x++) out[x] = static_cast<uint8_t>((l[x] + l[x + 1]) >> 1);
}

FILTER_LOOP void quads(const uint8_t* __restrict p, const uint8_t* __restrict l, uint8_t* __restrict out, int32_t w) {
    for (int32_t x = 0; x + 1 < w; x++) out[x] = static_cast<uint8_t>((l[x] + l[x + 1] + p[x] + p[x + 1]) >> 2);
}

FILTER_LOOP void box2x2(const uint8_t* p, const uint8_t* l, const uint8_t*, uint8_t* out, int32_t w) {
    if (p == nullptr) {
        pairs(l, out, w);
        // The last pixel of the first line has neither a right neighbour nor a line above, so it
        // keeps its value.
        out[w - 1] = l[w - 1];
        return;
    }
    quads(p, l, out, w);
    // In a single column quads writes nothing and this line does all the work.
    out[w - 1] = static_cast<uint8_t>((l[w - 1] + p[w - 1]) >> 1);
}

// Leaves columns 0 and w - 1 to box3x3, as they have only four pixels to average here.
FILTER_LOOP void sixes(const uint8_t* __restrict l, const uint8_t* __restrict k, uint8_t* __restrict out, int32_t w) {
    for (int32_t x = 1; x + 1 < w; x++)
        out[x] = static_cast<uint8_t>((l[x - 1] + l[x] + l[x + 1] + k[x - 1] + k[x] + k[x + 1]) / 6);
}

FILTER_LOOP void nines(const uint8_t* __restrict p, const uint8_t* __restrict l, const uint8_t* __restrict n, uint8_t* __restrict out, int32_t w) {
    for (int32_t x = 1; x + 1 < w; x++) {
        const int32_t s = p[x - 1] + p[x] + p[x + 1] + l[x - 1] + l[x] + l[x + 1] + n[x - 1] + n[x] + n[x + 1];
        out[x] = static_cast<uint8_t>(s / 9);
    }
}

// The first and last line average with the one line beside them, K.
FILTER_LOOP void box3x3(const uint8_t* p, const uint8_t* l, const uint8_t* n, uint8_t* out, int32_t w) {
    // At least one of p and n is present, because boxFor turns a 3 x 3 average of a single line
    // into the horizontal one.
    if (p == nullptr || n == nullptr) {
        const uint8_t* k = p == nullptr ? n : p;
        out[0] = static_cast<uint8_t>((l[0] + l[1] + k[0] + k[1]) >> 2);
        const uint8_t last = static_cast<uint8_t>((l[w - 2] + l[w - 1] + k[w - 2] + k[w - 1]) >> 2);
        sixes(l, k, out, w);
        out[w - 1] = last;
        return;
    }
    // Side columns of an inner line have six pixels in reach, against nine further in.
    const uint8_t first = static_cast<uint8_t>((l[0] + l[1] + p[0] + p[1] + n[0] + n[1]) / 6);
    const uint8_t last = static_cast<uint8_t>((l[w - 2] + l[w - 1] + p[w - 2] + p[w - 1] + n[w - 2] + n[w - 1]) / 6);
    nines(p, l, n, out, w);
    out[0] = first;
    out[w - 1] = last;
}

FILTER_LOOP void threes(const uint8_t* __restrict l, uint8_t* __restrict out, int32_t w) {
    for (int32_t x = 1; x + 1 < w; x++) out[x] = static_cast<uint8_t>((l[x - 1] + l[x] + l[x + 1]) / 3);
}

FILTER_LOOP void boxHorizontal(const uint8_t*, const uint8_t* l, const uint8_t*, uint8_t* out, int32_t w) {
    threes(l, out, w);
    // Each end averages with its one neighbour; l[1] and l[w - 2] exist because boxFor drops this
    // average when w is 1.
    out[0] = static_cast<uint8_t>((l[0] + l[1]) >> 1);
    out[w - 1] = static_cast<uint8_t>((l[w - 1] + l[w - 2]) >> 1);
}

FILTER_LOOP void columnThrees(const uint8_t* __restrict p, const uint8_t* __restrict l, const uint8_t* __restrict n, uint8_t* __restrict out, int32_t w) {
    for (int32_t x = 0; x < w; x++) out[x] = static_cast<uint8_t>((p[x] + l[x] + n[x]) / 3);
}

FILTER_LOOP void columnPairs(const uint8_t* __restrict l, const uint8_t* __restrict k, uint8_t* __restrict out, int32_t w) {
    for (int32_t x = 0; x < w; x++) out[x] = static_cast<uint8_t>((l[x] + k[x]) >> 1);
}

// The first and last line average with the one neighbour they have; boxFor has already dropped
// images of a single line.
FILTER_LOOP void boxVertical(const uint8_t* p, const uint8_t* l, const uint8_t* n, uint8_t* out, int32_t w) {
    if (p != nullptr && n != nullptr) columnThrees(p, l, n, out, w);
    else columnPairs(l, p == nullptr ? n : p, out, w);
}

struct Box {
    FilterPair<BoxLine> line;
    const char* title;
};
// Indexed by the BOX_ constants, so the entries must stay in their order.
constexpr Box BOXES[] = {
    {filterPair<box2x2>, "2 x 2 smoothing"},
    {filterPair<box3x3>, "3 x 3 smoothing"},
    {filterPair<boxHorizontal>, "Horizontal smoothing"},
    {filterPair<boxVertical>, "Vertical smoothing"},
};

// The average an image of this size takes in place of the one asked, or -1
// when it has nothing to average.
int32_t boxFor(int32_t box, int32_t w, int32_t h) {
    // The order matters: a 1 x 1 image asked for 3 x 3 becomes vertical here, skips the next test
    // and is then dropped for having one line.
    if (box == BOX_3X3 && w == 1) box = BOX_VERTICAL;
    if (box == BOX_3X3 && h == 1) box = BOX_HORIZONTAL;
    if ((box == BOX_HORIZONTAL || box == BOX_3X3) && w == 1) return -1;
    if (box == BOX_VERTICAL && h == 1) return -1;
    return box;
}

void runBox(FilterLines* lines, BoxLine boxLine) {
    const int32_t w = lines->width, h = lines->height;
    startFilterLines(lines);
    for (int32_t y = 0; y < h; y++) {
        const uint8_t* above = y > 0 ? lines->above : nullptr;
        // Lines are written from the top down, so line y + 1 of the band still holds source
        // values.
        const uint8_t* below = y + 1 < h ? filterLine(lines, y + 1) : nullptr;
        boxLine(above, lines->centre, below, filterLine(lines, y), w);
        if (y + 1 < h) advanceFilterLines(lines, y);
        kernelProgressUpdate(y, h);
    }
}

}  // namespace

int boxFilter(const ImageWindow* image, int32_t box) {
    // Keeps the index into BOXES within the table.
    if (box < BOX_2X2 || box > BOX_VERTICAL) return FILTER_NO_IMAGE;
    FilterLines lines;
    const int opened = openFilterLines(image, &lines);
    if (opened != FILTER_DONE) return opened;
    // The title is that of the average asked for, even when boxFor puts another in its place.
    kernelProgressBegin(BOXES[box].title);
    const int32_t used = boxFor(box, lines.width, lines.height);
    // With nothing to average the band stays as it is, but the meter still gets its last update.
    if (used >= 0) runBox(&lines, BOXES[used].line.chosen());
    else kernelProgressUpdate(lines.height - 1, lines.height);
    kernelProgressEnd();
    closeFilterLines(&lines);
    return FILTER_DONE;
}
