/*
 * Clips rectangles of band 0 and copies them between images. Both functions trim one axis at a
 * time with cutSpan. The copy trims each axis against the source and then the target, shifting the
 * other side's start each time so that the two stay aligned, and works out offsets only after
 * that.
 */
#include "kernels/band_rectangle.h"

#include "kernels/histogram.h"
#include "store/store.h"

namespace {

// Cuts [*start, *start + *length) to [0, limit), moving *paired, the same
// span's start on the other side of a copy, by what the front lost.
void cutSpan(int32_t* start, int32_t* length, int32_t* paired, int32_t limit) {
    if (*start < 0) {
        *paired -= *start;
        *length += *start;
        *start = 0;
    }
    // Summed in 64 bits, since start + length may pass the 32-bit range.
    if (int64_t{*start} + *length > limit) *length = limit - *start;
    // A span wholly outside [0, limit) has gone negative by now.
    if (*length < 0) *length = 0;
}

}  // namespace

BandRectangle clipToImage(const ImageWindow* image, BandRectangle r) {
    int32_t unused = 0;
    cutSpan(&r.column, &r.width, &unused, image->pixelsPerLine);
    cutSpan(&r.row, &r.lines, &unused, image->lineCount);
    if (r.width == 0 || r.lines == 0) r.width = r.lines = 0;
    return r;
}

int copyBandRectangle(const ImageWindow* from, BandRectangle source, const ImageWindow* to, int32_t column,
                      int32_t row) {
    const int32_t fromStart = bandStart(from, 0), toStart = bandStart(to, 0);
    if (fromStart == 0 || toStart == 0) return 1;
    cutSpan(&source.column, &source.width, &column, from->pixelsPerLine);
    // Pasting 10 columns from source column 5 at column -3 gives column 0, width 7 and source
    // column 8.
    cutSpan(&column, &source.width, &source.column, to->pixelsPerLine);
    cutSpan(&source.row, &source.lines, &row, from->lineCount);
    cutSpan(&row, &source.lines, &source.row, to->lineCount);
    if (source.width == 0 || source.lines == 0) return 1;
    for (int32_t y = 0; y < source.lines; y++) {
        const int64_t fromOffset = int64_t{source.row + y} * from->pixelsPerLine + source.column;
        const int64_t toOffset = int64_t{row + y} * to->pixelsPerLine + column;
        blockMoveWithinStore(fromStart + static_cast<int32_t>(fromOffset), toStart + static_cast<int32_t>(toOffset),
                             source.width);
    }
    return 0;
}
