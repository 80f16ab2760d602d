#include "kernels/scale.h"

#include <cstdlib>
#include <cstring>

#include "kernels/kernel_progress.h"
#include "kernels/result_block.h"
#include "store/store.h"

namespace {

// Where each output column samples a source line. The column coordinate
// restarts at 0 on every line and grows by the same step, so one table
// serves every line of every band.
struct Columns {
    int32_t* low;    // source column j, held inside the line
    int32_t* high;   // j + 1, the edge column repeated past the end
    float* fraction;
};

// What the resampling works in, sized to the new width: the column table,
// and two source lines blended across (bilinear only).
struct Workspace {
    void* block;
    Columns columns;
    float* rows[2];
    int32_t rowLine[2];   // the source line each row holds, -1 for none
};

int32_t atMost(int32_t v, int32_t limit) { return v < limit ? v : limit; }

int allocateWorkspace(int32_t width, Workspace* w) {
    w->block = std::malloc(static_cast<size_t>(width) * 5 * 4);
    if (w->block == nullptr) return 1;
    auto* base = static_cast<char*>(w->block);
    w->columns.low = reinterpret_cast<int32_t*>(base);
    w->columns.high = reinterpret_cast<int32_t*>(base + size_t{4} * width);
    w->columns.fraction = reinterpret_cast<float*>(base + size_t{8} * width);
    w->rows[0] = reinterpret_cast<float*>(base + size_t{12} * width);
    w->rows[1] = reinterpret_cast<float*>(base + size_t{16} * width);
    w->rowLine[0] = w->rowLine[1] = -1;
    return 0;
}

void fillColumns(int32_t sourceWidth, int32_t width, float step, Columns* c) {
    float sx = 0.0f;
    for (int32_t x = 0; x < width; x++) {
        const int32_t j = static_cast<int32_t>(sx);
        c->fraction[x] = sx - static_cast<float>(j);
        c->low[x] = atMost(j, sourceWidth - 1);
        c->high[x] = atMost(j + 1, sourceWidth - 1);
        sx = sx + step;
    }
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

void nearestBand(const Bands& b, int32_t band, const int32_t* columns, float step) {
    const uint8_t* source = b.source + int64_t{band} * b.sourceWidth * b.sourceLines;
    uint8_t* out = b.result + int64_t{band} * b.width * b.lines;
    const int64_t total = int64_t{b.lines} * b.count;
    int32_t previous = -1;
    float sy = 0.0f;
    for (int32_t y = 0; y < b.lines; y++, out += b.width) {
        const RowPlace p = rowPlace(sy, b.sourceLines);
        const int32_t line = p.fraction > 0.5f ? p.below : p.above;
        if (line == previous) {
            std::memcpy(out, out - b.width, static_cast<size_t>(b.width));
        } else {
            const uint8_t* in = source + int64_t{line} * b.sourceWidth;
            for (int32_t x = 0; x < b.width; x++) out[x] = in[columns[x]];
        }
        previous = line;
        sy = sy + step;
        kernelProgressUpdate(int64_t{band} * b.lines + y, total);
    }
}

// One source line blended across: (1 - fx) x left + fx x right in double,
// exact there, then rounded to single precision.
void blendAcross(const uint8_t* in, const Columns& c, int32_t width, float* row) {
    for (int32_t x = 0; x < width; x++) {
        const double f = c.fraction[x];
        row[x] = static_cast<float>((1.0 - f) * in[c.low[x]] + f * in[c.high[x]]);
    }
}

// The blended row of a source line, made in the slot that does not hold keep.
const float* blendedRow(Workspace* w, const uint8_t* source, int32_t sourceWidth, int32_t width, int32_t line,
                        int32_t keep) {
    for (int k = 0; k < 2; k++)
        if (w->rowLine[k] == line) return w->rows[k];
    const int k = w->rowLine[0] == keep ? 1 : 0;
    blendAcross(source + int64_t{line} * sourceWidth, w->columns, width, w->rows[k]);
    w->rowLine[k] = line;
    return w->rows[k];
}

// fy x below + (1 - fy) x above in double, truncated.
void blendDown(const float* above, const float* below, float fraction, int32_t width, uint8_t* out) {
    const double f = fraction, g = 1.0 - f;
    for (int32_t x = 0; x < width; x++) out[x] = static_cast<uint8_t>(static_cast<int32_t>(f * below[x] + g * above[x]));
}

void bilinearBand(const Bands& b, int32_t band, Workspace* w, float step) {
    const uint8_t* source = b.source + int64_t{band} * b.sourceWidth * b.sourceLines;
    uint8_t* out = b.result + int64_t{band} * b.width * b.lines;
    const int64_t total = int64_t{b.lines} * b.count;
    w->rowLine[0] = w->rowLine[1] = -1;
    float sy = 0.0f;
    for (int32_t y = 0; y < b.lines; y++, out += b.width) {
        const RowPlace p = rowPlace(sy, b.sourceLines);
        const float* above = blendedRow(w, source, b.sourceWidth, b.width, p.above, p.below);
        const float* below = blendedRow(w, source, b.sourceWidth, b.width, p.below, p.above);
        blendDown(above, below, p.fraction, b.width, out);
        sy = sy + step;
        kernelProgressUpdate(int64_t{band} * b.lines + y, total);
    }
}

// The steps 1 / factor, worked out in double and kept in single precision.
float stepOf(float factor) { return static_cast<float>(1.0 / static_cast<double>(factor)); }

void resample(const ImageWindow* image, const ScaleRequest* r, Workspace* w, Bands b) {
    const float dx = stepOf(r->horizontal.value), dy = stepOf(r->vertical.value);
    fillColumns(b.sourceWidth, b.width, dx, &w->columns);
    if (!r->bilinear)
        for (int32_t x = 0; x < b.width; x++)
            w->columns.low[x] = w->columns.fraction[x] > 0.5f ? w->columns.high[x] : w->columns.low[x];
    for (int32_t band = 0; band < image->bandCount; band++) {
        if (r->bilinear) bilinearBand(b, band, w, dy);
        else nearestBand(b, band, w->columns.low, dy);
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

ScaleStatus scaleImage(ImageWindow* image, const ScaleRequest* request) {
    int32_t width = 0, lines = 0;
    const ScaleStatus status = scaledSize(image, request, &width, &lines);
    if (status != SCALE_DONE) return status;
    Workspace w{};
    if (allocateWorkspace(width, &w) != 0) return SCALE_NO_MEMORY;
    int32_t start = 0, end = 0;
    if (allocateImageMemory(int64_t{width} * lines * image->bandCount, &start, &end) != 0) {
        std::free(w.block);
        return SCALE_NO_MEMORY;
    }
    kernelProgressBegin("Scale");
    const Bands b{storeBytes(image->pixelStart), storeBytes(start), image->pixelsPerLine, image->lineCount,
                  width, lines, image->bandCount};
    resample(image, request, &w, b);
    kernelProgressEnd();
    std::free(w.block);
    adoptResultBlock(image, start, end, width, lines);
    return SCALE_DONE;
}
