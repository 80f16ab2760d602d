// VELK writer: the header and colour table, then the samples raw or in the
// difference-rank code. The coded bytes are fixed by the format: the width
// choice and the rank order below decide them, so both follow the rules to
// the letter; only the way the bits are gathered is free.
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/shell.h"
#include "formats/velk.h"
#include "formats/velk_header.h"
#include "input/mouse.h"
#include "store/store.h"
#include "ui/message.h"

namespace {

constexpr int MAX_CODE_WIDTH = 16;
constexpr int SHORT_RUNS = 256;                 // groups shorter than this are counted by length
constexpr size_t OUTPUT_BYTES = 1 << 16;        // the coder's output buffer

struct CodingStatistics {
    int64_t counts[VELK_DIFFERENCES];        // occurrences of each difference, at d + 255
    int64_t runs[SHORT_RUNS];                // groups of c < 256 samples, by c
    int64_t runCost[MAX_CODE_WIDTH + 1];     // bits the run counts take at width w
    int64_t limit[MAX_CODE_WIDTH + 1];       // m = 2^w - 1
};

struct CodingChoice {
    int valueWidth;                          // U
    int runWidth;                            // N
    int16_t rankTable[VELK_DIFFERENCES];     // d + 255 of the difference of rank r
    uint16_t rankOf[VELK_DIFFERENCES];       // rank of the difference d + 255
};

struct BitWriter {
    std::FILE* file;
    uint8_t* buffer;
    size_t used;
    uint64_t bits;   // codes not yet stored, least significant first
    int count;       // how many of them; below 32 between calls
    int failed;
};

int writeBytes(std::FILE* file, const void* data, size_t n) {
    return std::fwrite(data, 1, n, file) == n ? 0 : 1;
}

int writeHeaderAndColours(std::FILE* file, const ImageWindow* window, int compression) {
    VelkHeader header{};
    std::memcpy(header.signature, "VELK", 4);
    header.version = VELK_VERSION;
    header.compression = static_cast<uint16_t>(compression);
    header.bitsPerSample = window->bitsPerSample;
    header.pixelsPerLine = static_cast<int16_t>(window->pixelsPerLine);
    header.lineCount = static_cast<int16_t>(window->lineCount);
    header.bandCount = static_cast<int16_t>(window->bandCount);
    uint8_t bytes[VELK_HEADER_BYTES];
    packVelkHeader(header, bytes);
    if (writeBytes(file, bytes, sizeof bytes) != 0) return 1;
    return writeBytes(file, window->colours, sizeof window->colours);
}

int64_t sampleCount(const ImageWindow* window) {
    return static_cast<int64_t>(window->pixelsPerLine) * window->lineCount * window->bandCount;
}

// The block in 16384-byte pieces through scratchBuffer.
int writeRawSamples(std::FILE* file, const ImageWindow* window) {
    int64_t total = sampleCount(window);
    int32_t fullPieces = static_cast<int32_t>(total / SCRATCH_BUFFER_SIZE);
    int failed = 0;
    showProgress("Saving VELK image", 0, 1, PROGRESS_OPEN);
    int64_t offset = 0;
    for (int32_t piece = 1; piece <= fullPieces && !failed; piece++) {
        blockMoveFromStore(window->pixelStart + static_cast<int32_t>(offset), scratchBuffer,
                           SCRATCH_BUFFER_SIZE);
        failed = writeBytes(file, scratchBuffer, SCRATCH_BUFFER_SIZE);
        offset += SCRATCH_BUFFER_SIZE;
        showProgress("", piece, fullPieces, PROGRESS_UPDATE);
    }
    if (!failed && offset < total) {
        int32_t rest = static_cast<int32_t>(total - offset);
        blockMoveFromStore(window->pixelStart + static_cast<int32_t>(offset), scratchBuffer, rest);
        failed = writeBytes(file, scratchBuffer, rest);
    }
    showProgress("", 0, 0, PROGRESS_CLOSE);
    return failed;
}

void tallyRun(CodingStatistics* s, int64_t c) {
    if (c < SHORT_RUNS) {
        s->runs[c]++;
        return;
    }
    for (int w = 1; w <= MAX_CODE_WIDTH; w++) s->runCost[w] += (c - 1) / s->limit[w] + 1;
}

// Counts the differences and the group lengths (a group: the zero-difference
// samples and the non-zero one that ends them; the trailing zeros last).
void gatherStatistics(const ImageWindow* window, CodingStatistics* s) {
    showProgress("Gathering statistics", 0, 1, PROGRESS_OPEN);
    const uint8_t* samples = storeBytes(window->pixelStart);
    const int64_t width = window->pixelsPerLine;
    const int32_t lines = window->lineCount * window->bandCount;
    int previous = samples[0];
    int64_t zeros = 0, run = 0;   // run: zero differences since the last non-zero one
    for (int32_t line = 0; line < lines; line++) {
        const uint8_t* row = samples + line * width;
        for (int64_t x = line == 0 ? 1 : 0; x < width; x++) {
            int d = previous - row[x];
            previous = row[x];
            if (d == 0) {
                run++;
                continue;
            }
            s->counts[d + 255]++;
            zeros += run;
            tallyRun(s, run + 1);
            run = 0;
        }
        showProgress("", line, lines, PROGRESS_UPDATE);
    }
    zeros += run;
    if (run != 0) tallyRun(s, run);
    s->counts[255] += zeros;
}

void addShortRunCosts(CodingStatistics* s) {
    for (int w = 1; w <= MAX_CODE_WIDTH; w++) {
        for (int j = 1; j < SHORT_RUNS; j++) s->runCost[w] += ((j - 1) / s->limit[w] + 1) * s->runs[j];
        s->runCost[w] *= w;
    }
}

// Descending merge sort carrying the indices; below 6 entries a bubble sort
// that swaps only on a smaller first key. On equal keys the merge takes the
// second half first: the rank table depends on this order.
void sortDescending(int n, int64_t* keys, int16_t* indices, int64_t* spareKeys, int16_t* spareIndices) {
    if (n < 6) {
        for (int pass = 0; pass < n; pass++) {
            for (int j = 0; j + 1 < n; j++) {
                if (keys[j] < keys[j + 1]) {
                    std::swap(keys[j], keys[j + 1]);
                    std::swap(indices[j], indices[j + 1]);
                }
            }
        }
        return;
    }
    int half = n / 2;
    sortDescending(half, keys, indices, spareKeys, spareIndices);
    sortDescending(n - half, keys + half, indices + half, spareKeys, spareIndices);
    int i = 0, j = half, k = 0;
    while (i < half && j < n) {
        int from = keys[j] >= keys[i] ? j++ : i++;
        spareKeys[k] = keys[from];
        spareIndices[k++] = indices[from];
    }
    for (; i < half; i++, k++) spareKeys[k] = keys[i], spareIndices[k] = indices[i];
    for (; j < n; j++, k++) spareKeys[k] = keys[j], spareIndices[k] = indices[j];
    std::memcpy(keys, spareKeys, n * sizeof *keys);
    std::memcpy(indices, spareIndices, n * sizeof *indices);
}

// The cheapest (U, N) by the counts alone, starting from raw at (8, 0); a
// later pair wins only when strictly cheaper. Sums in 64 bits: a large noisy
// image overflows 32.
void chooseWidths(const CodingStatistics& s, const int64_t* sorted, int64_t rawBits, CodingChoice* c) {
    int64_t best = rawBits;
    c->valueWidth = 8;
    c->runWidth = 0;
    for (int u = 1; u <= 8; u++) {
        int64_t all = 0;
        for (int r = 0; r < VELK_DIFFERENCES; r++) all += (r / s.limit[u] + 1) * sorted[r];
        int64_t withoutFirst = all - sorted[0];
        for (int n = 0; n <= MAX_CODE_WIDTH; n++) {
            if (u == 8 && n == 0) continue;
            int64_t cost = n == 0 ? u * all : s.runCost[n] + u * withoutFirst;
            if (cost < best) {
                best = cost;
                c->valueWidth = u;
                c->runWidth = n;
            }
        }
    }
}

void flushOutput(BitWriter* w) {
    if (w->used != 0 && !w->failed) w->failed = writeBytes(w->file, w->buffer, w->used);
    w->used = 0;
}

// Adds a code of up to 32 bits.
inline void putBits(BitWriter* w, uint64_t code, int width) {
    w->bits |= code << w->count;
    w->count += width;
    if (w->count >= 32) {
        uint8_t* p = w->buffer + w->used;
        p[0] = static_cast<uint8_t>(w->bits);
        p[1] = static_cast<uint8_t>(w->bits >> 8);
        p[2] = static_cast<uint8_t>(w->bits >> 16);
        p[3] = static_cast<uint8_t>(w->bits >> 24);
        w->used += 4;
        w->bits >>= 32;
        w->count -= 32;
        if (w->used >= OUTPUT_BYTES) flushOutput(w);
    }
}

// v / m codes of m, which are all ones, then v mod m.
void putEscaped(BitWriter* w, uint64_t v, int width, uint32_t limit) {
    if (v < limit) {
        putBits(w, v, width);
        return;
    }
    uint64_t ones = v / limit * width;
    for (; ones >= 32; ones -= 32) putBits(w, 0xffffffffu, 32);
    if (ones != 0) putBits(w, (uint64_t{1} << ones) - 1, static_cast<int>(ones));
    putBits(w, v % limit, width);
}

void finishBits(BitWriter* w) {
    for (; w->count > 0; w->count -= 8) {
        w->buffer[w->used++] = static_cast<uint8_t>(w->bits);
        w->bits >>= 8;
    }
    w->count = 0;
    flushOutput(w);
}

int writeCodedPreamble(std::FILE* file, const ImageWindow* window, const CodingChoice& c) {
    uint8_t bytes[VELK_CODED_PREAMBLE_BYTES];
    putLittle16(bytes, static_cast<uint16_t>(c.valueWidth));
    putLittle16(bytes + 2, static_cast<uint16_t>(c.runWidth));
    for (int r = 0; r < VELK_DIFFERENCES; r++)
        putLittle16(bytes + 4 + 2 * r, static_cast<uint16_t>(c.rankTable[r]));
    bytes[VELK_CODED_PREAMBLE_BYTES - 1] = *storeBytes(window->pixelStart);
    return writeBytes(file, bytes, sizeof bytes);
}

// Every sample after the first: its rank, or with runs the zero count before
// each non-zero difference and then its rank (U = 8: its value).
void codeSamples(const ImageWindow* window, const CodingChoice& c, BitWriter* w) {
    const uint8_t* samples = storeBytes(window->pixelStart);
    const int64_t width = window->pixelsPerLine;
    const int32_t lines = window->lineCount * window->bandCount;
    const int u = c.valueWidth, n = c.runWidth;
    const uint32_t valueLimit = (1u << u) - 1, runLimit = (1u << n) - 1;
    int previous = samples[0];
    uint64_t zeros = 0;
    for (int32_t line = 0; line < lines; line++) {
        const uint8_t* row = samples + line * width;
        for (int64_t x = line == 0 ? 1 : 0; x < width; x++) {
            int d = previous - row[x];
            previous = row[x];
            if (n == 0) {
                putEscaped(w, c.rankOf[d + 255], u, valueLimit);
                continue;
            }
            if (d == 0) {
                zeros++;
                continue;
            }
            uint32_t value = u == 8 ? row[x] : c.rankOf[d + 255];
            if (zeros < runLimit && value < valueLimit) {
                putBits(w, zeros | value << n, n + u);
            } else {
                putEscaped(w, zeros, n, runLimit);
                if (u == 8) putBits(w, value, 8);
                else putEscaped(w, value, u, valueLimit);
            }
            zeros = 0;
        }
        showProgress("", line, lines, PROGRESS_UPDATE);
    }
    if (n != 0) putEscaped(w, zeros, n, runLimit);
    finishBits(w);
}

int writeCodedSamples(std::FILE* file, const ImageWindow* window, const CodingChoice& c) {
    BitWriter w{file, static_cast<uint8_t*>(std::malloc(OUTPUT_BYTES + 8)), 0, 0, 0, 0};
    if (w.buffer == nullptr) {
        reportOutOfMemory();
        return 1;
    }
    showProgress("Saving VELK image", 0, 1, PROGRESS_OPEN);
    if (writeCodedPreamble(file, window, c) == 0) codeSamples(window, c, &w);
    else w.failed = 1;
    showProgress("", 0, 0, PROGRESS_CLOSE);
    std::free(w.buffer);
    return w.failed;
}

int writeCoded(std::FILE* file, const ImageWindow* window) {
    auto* s = static_cast<CodingStatistics*>(std::calloc(1, sizeof(CodingStatistics)));
    auto* c = static_cast<CodingChoice*>(std::calloc(1, sizeof(CodingChoice)));
    int failed = 1;
    if (s == nullptr || c == nullptr) {
        reportOutOfMemory();
    } else {
        for (int w = 0; w <= MAX_CODE_WIDTH; w++) s->limit[w] = (int64_t{1} << w) - 1;
        gatherStatistics(window, s);
        addShortRunCosts(s);
        int64_t sorted[VELK_DIFFERENCES], spareKeys[VELK_DIFFERENCES];
        int16_t spareIndices[VELK_DIFFERENCES];
        std::memcpy(sorted, s->counts, sizeof sorted);
        for (int i = 0; i < VELK_DIFFERENCES; i++) c->rankTable[i] = static_cast<int16_t>(i);
        sortDescending(VELK_DIFFERENCES, sorted, c->rankTable, spareKeys, spareIndices);
        chooseWidths(*s, sorted, int64_t{window->bitsPerSample} * sampleCount(window), c);
        showProgress("", 0, 0, PROGRESS_CLOSE);
        if (c->valueWidth == 8 && c->runWidth == 0) {
            failed = writeHeaderAndColours(file, window, 0) || writeRawSamples(file, window);
        } else {
            for (int r = 0; r < VELK_DIFFERENCES; r++) c->rankOf[c->rankTable[r]] = static_cast<uint16_t>(r);
            failed = writeHeaderAndColours(file, window, 1) || writeCodedSamples(file, window, *c);
        }
    }
    std::free(s);
    std::free(c);
    return failed;
}

}  // namespace

void packVelkHeader(const VelkHeader& h, uint8_t* bytes) {
    std::memcpy(bytes, h.signature, 4);
    putLittle16(bytes + 4, h.version);
    putLittle16(bytes + 6, h.compression);
    putLittle16(bytes + 8, static_cast<uint16_t>(h.bitsPerSample));
    putLittle16(bytes + 10, static_cast<uint16_t>(h.pixelsPerLine));
    putLittle16(bytes + 12, static_cast<uint16_t>(h.lineCount));
    putLittle16(bytes + 14, static_cast<uint16_t>(h.bandCount));
    std::memcpy(bytes + 16, h.reserved, sizeof h.reserved);
}

int writeVelkImage(std::FILE* file, const ImageWindow* window, int compressed) {
    if (window->pixelsPerLine > VELK_MAX_SIZE || window->lineCount > VELK_MAX_SIZE ||
        window->bandCount > VELK_MAX_SIZE) {
        showMessage("ERROR... image size too large.");
        return 1;
    }
    hideCursor();
    int failed = compressed ? writeCoded(file, window)
                            : writeHeaderAndColours(file, window, 0) || writeRawSamples(file, window);
    if (std::fflush(file) != 0 || std::ferror(file)) failed = 1;
    return failed;
}
