// VELK writer: the header and colour table, then the samples raw or in the
// difference-rank code. The coded bytes are fixed by the format: the width
// choice and the rank order below decide them, so both follow the rules to
// the letter; only the way the bits are gathered is free.
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "formats/block_pieces.h"
#include "formats/byte_order.h"
#include "formats/progress.h"
#include "formats/velk.h"
#include "formats/velk_header.h"
#include "store/store.h"

namespace {

constexpr int MAX_CODE_WIDTH = 16;
constexpr int SHORT_RUNS = 256;                 // groups shorter than this are counted by length
constexpr size_t OUTPUT_BYTES = 1 << 16;        // the coder's output buffer
// The difference chain runs on through lines and bands, so the passes go
// through the block in spans of this many samples, whatever the image's
// shape, and look at the meter between spans.
constexpr int64_t SPAN = 1 << 16;

struct CodingStatistics {
    int64_t counts[VELK_DIFFERENCES];        // occurrences of each difference, at d + 255
    int64_t runs[SHORT_RUNS];                // groups of c < 256 samples, by c
    int64_t runCost[MAX_CODE_WIDTH + 1];     // bits the run counts take at width w
    int64_t limit[MAX_CODE_WIDTH + 1];       // m = 2^w - 1
    int64_t trailingZeros;                   // zero differences after the last non-zero one
};

struct CodingChoice {
    int valueWidth;                          // U
    int runWidth;                            // N
    int16_t rankTable[VELK_DIFFERENCES];     // d + 255 of the difference of rank r
    uint16_t rankOf[VELK_DIFFERENCES];       // rank of the difference d + 255
};

// The coder's output: a buffer of OUTPUT_BYTES and room for one more 8-byte
// store, written to the file whenever it fills.
struct BitWriter {
    std::FILE* file;
    uint8_t* buffer;
    int failed;
    ProgressSteps steps;   // by samples
};

// Where the coding loops stand; passed by value so that it stays in registers.
struct BitCursor {
    uint8_t* out;
    uint8_t* limit;   // buffer + OUTPUT_BYTES
    uint64_t bits;    // codes not yet stored, least significant first
    int count;        // how many of them, 0..63
};

// Each difference's rank escape-coded in width U, as one code where it fits
// in 32 bits: the code, and its length in the top byte (0xFF: built code by
// code instead).
constexpr uint64_t LONG_CODE = 0xFF;
constexpr uint64_t LONGER_THAN_HALF = uint64_t{1} << 55;      // set for codes of more than 24 bits
constexpr uint64_t LONGER_THAN_QUARTER = uint64_t{1} << 54;   // and for more than 12

struct ValueCodes {
    uint64_t packed[VELK_DIFFERENCES];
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

// The block as it lies.
int writeRawSamples(std::FILE* file, const ImageWindow* window) {
    ProgressSteps steps = startProgress("Saving VELK image", sampleCount(window));
    CodecStatus status = writeBlockPieces(file, window->pixelStart, sampleCount(window), &steps);
    finishProgress();
    return status != CODEC_OK;
}

// One group of c samples.
void tallyRun(CodingStatistics* s, int64_t c) {
    if (c < SHORT_RUNS) {
        s->runs[c]++;
        return;
    }
    for (int w = 1; w <= MAX_CODE_WIDTH; w++) s->runCost[w] += (c - 1) / s->limit[w] + 1;
}

// The statistics pass counts each sample once, in a table of (difference,
// group length 1..3) pairs; slot 0 stands for 4 and more, which are rare and
// tallied apart. Zero differences land in row 255, which is not read back:
// their count is what the others leave. Four tables taken in turn keep equal
// neighbours from waiting on one counter.
constexpr int PAIR_SLOTS = 4;
constexpr int COUNTING_TABLES = 4;
constexpr int COUNT_BLOCK = 32;   // samples whose table slots are worked out together
constexpr int ZERO_STEP = 8;      // zero differences the coder steps over at once

struct PartialCounts {
    uint32_t pairs[COUNTING_TABLES][VELK_DIFFERENCES * PAIR_SLOTS];
};

// Only ever compared for equality, so the byte order does not matter.
inline uint64_t load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The sample at index i (the one before it at i - 1); last is the index of
// the latest sample with a non-zero difference, so its group has i - last
// samples.
inline void countSample(uint32_t* pairs, const uint8_t* samples, int64_t i, int64_t* last, CodingStatistics* s) {
    int d = samples[i - 1] - samples[i];
    int64_t n = i - *last;
    bool ends = d != 0;
    pairs[(d + 255) * PAIR_SLOTS + (n < PAIR_SLOTS ? static_cast<int>(n) : 0)]++;
    if (ends && n >= PAIR_SLOTS) [[unlikely]] tallyRun(s, n);
    *last = ends ? i : *last;
}

// Counts COUNT_BLOCK samples at q (at least 4 into the image): the group
// length up to 3 follows from the three differences before, so nothing
// carries from sample to sample and the slots are worked out on vectors.
// 1 when a group of 4 or more ends in the block.
int countBlock(const uint8_t* q, PartialCounts* p) {
    uint16_t slots[COUNT_BLOCK];
    uint8_t longEnd[COUNT_BLOCK];
    for (int j = 0; j < COUNT_BLOCK; j++) {
        int d = q[j - 1] - q[j];
        int one = q[j - 2] != q[j - 1], two = q[j - 3] != q[j - 2], three = q[j - 4] != q[j - 3];
        int n = one ? 1 : two ? 2 : three ? 3 : 0;
        slots[j] = static_cast<uint16_t>((d + 255) * PAIR_SLOTS + n);
        longEnd[j] = static_cast<uint8_t>((d != 0) & (n == 0));
    }
    for (int j = 0; j < COUNT_BLOCK; j += COUNTING_TABLES) {
        p->pairs[0][slots[j]]++;
        p->pairs[1][slots[j + 1]]++;
        p->pairs[2][slots[j + 2]]++;
        p->pairs[3][slots[j + 3]]++;
    }
    uint64_t any = 0;
    for (int j = 0; j < COUNT_BLOCK; j += 8) any |= load64(longEnd + j);
    return any != 0;
}

// The groups of 4 or more that end in the block starting at index i.
void tallyLongGroups(const uint8_t* samples, int64_t i, int64_t last, CodingStatistics* s) {
    for (int64_t k = i; k < i + COUNT_BLOCK; k++) {
        if (samples[k - 1] == samples[k]) continue;
        if (k - last >= PAIR_SLOTS) tallyRun(s, k - last);
        last = k;
    }
}

// Samples [from, to) of the block.
void countSamples(const uint8_t* samples, int64_t from, int64_t to, int64_t* last, CodingStatistics* s,
                  PartialCounts* p) {
    int64_t i = from;
    for (; i < to && i < PAIR_SLOTS; i++) countSample(p->pairs[0], samples, i, last, s);
    for (; i + COUNT_BLOCK <= to; i += COUNT_BLOCK) {
        const uint8_t* q = samples + i;
        if (std::memcmp(q - 1, q, COUNT_BLOCK) == 0) continue;
        if (countBlock(q, p)) tallyLongGroups(samples, i, *last, s);
        int j = COUNT_BLOCK - 1;
        while (q[j - 1] == q[j]) j--;
        *last = i + j;
    }
    for (; i < to; i++) countSample(p->pairs[0], samples, i, last, s);
}

// Counts the differences and the group lengths c (a group: the zero
// differences and the non-zero one that ends them, so c = zeros + 1; the
// trailing zeros last).
void gatherStatistics(const ImageWindow* window, CodingStatistics* s, PartialCounts* p) {
    const uint8_t* samples = storeBytes(window->pixelStart);
    const int64_t total = sampleCount(window);
    ProgressSteps steps = startProgress("Gathering statistics", total);
    int64_t last = 0;
    for (int64_t from = 1; from < total; from += SPAN) {
        int64_t to = total - from < SPAN ? total : from + SPAN;
        countSamples(samples, from, to, &last, s, p);
        advanceProgress(&steps, to);
    }
    s->trailingZeros = total - 1 - last;
    if (s->trailingZeros != 0) tallyRun(s, s->trailingZeros);
    int64_t nonZero = 0;
    for (int i = 0; i < VELK_DIFFERENCES; i++) {
        if (i == 255) continue;
        for (int k = 0; k < COUNTING_TABLES; k++) {
            for (int slot = 0; slot < PAIR_SLOTS; slot++) {
                uint32_t n = p->pairs[k][i * PAIR_SLOTS + slot];
                s->counts[i] += n;
                if (slot != 0) s->runs[slot] += n;
            }
        }
        nonZero += s->counts[i];
    }
    s->counts[255] = total - 1 - nonZero;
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

// Bits of every difference's rank escape-coded in width u.
int64_t rankBits(const CodingStatistics& s, const int64_t* sorted, int u) {
    int64_t codes = 0;
    for (int r = 0; r < VELK_DIFFERENCES; r++) codes += (r / s.limit[u] + 1) * sorted[r];
    return u * codes;
}

// The cheapest (U, N) by the counts alone, starting from raw at (8, 0); a
// later pair wins only when strictly cheaper. Sums in 64 bits: a large noisy
// image overflows 32.
void chooseWidths(const CodingStatistics& s, const int64_t* sorted, int64_t rawBits, CodingChoice* c) {
    int64_t best = rawBits;
    c->valueWidth = 8;
    c->runWidth = 0;
    for (int u = 1; u <= 8; u++) {
        int64_t all = rankBits(s, sorted, u) / u;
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

// Writes the buffer up to out; the buffer's start.
uint8_t* flushOutput(BitWriter* w, uint8_t* out) {
    size_t used = static_cast<size_t>(out - w->buffer);
    if (used != 0 && !w->failed) w->failed = writeBytes(w->file, w->buffer, used);
    return w->buffer;
}

// Adds a code of up to 56 bits; 64 gathered bits go out as 8 bytes.
inline BitCursor putBits(BitCursor k, BitWriter* w, uint64_t code, int width) {
    k.bits |= code << k.count;
    int total = k.count + width;
    if (total >= 64) [[unlikely]] {
        putLittle64(k.out, k.bits);
        k.out += 8;
        total -= 64;
        k.bits = total == 0 ? 0 : code >> (width - total);
        if (k.out >= k.limit) k.out = flushOutput(w, k.out);
    }
    k.count = total;
    return k;
}

// v / m codes of m, which are all ones, then v mod m.
BitCursor putEscaped(BitCursor k, BitWriter* w, uint64_t v, int width, uint32_t limit) {
    uint64_t ones = v / limit * width;
    for (; ones >= 32; ones -= 32) k = putBits(k, w, 0xffffffffu, 32);
    if (ones != 0) k = putBits(k, w, (uint64_t{1} << ones) - 1, static_cast<int>(ones));
    return putBits(k, w, v % limit, width);
}

void finishBits(BitCursor k, BitWriter* w) {
    for (; k.count > 0; k.count -= 8) {
        *k.out++ = static_cast<uint8_t>(k.bits);
        k.bits >>= 8;
    }
    flushOutput(w, k.out);
}

void makeValueCodes(const CodingChoice& c, ValueCodes* v) {
    const int u = c.valueWidth;
    const uint32_t limit = (1u << u) - 1;
    for (int i = 0; i < VELK_DIFFERENCES; i++) {
        uint32_t rank = c.rankOf[i], escapes = rank / limit;
        int length = static_cast<int>(escapes + 1) * u;
        v->packed[i] = LONG_CODE << 56 | LONGER_THAN_HALF | LONGER_THAN_QUARTER;
        if (length > 32) continue;
        uint64_t ones = (uint64_t{1} << (escapes * u)) - 1;
        v->packed[i] = (ones | uint64_t{rank % limit} << (escapes * u)) | uint64_t(length) << 56 |
                       (length > 24 ? LONGER_THAN_HALF : 0) | (length > 12 ? LONGER_THAN_QUARTER : 0);
    }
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

inline BitCursor putRank(BitCursor k, BitWriter* w, const CodingChoice& c, const ValueCodes& v, int i) {
    uint64_t e = v.packed[i];
    if ((e >> 56) == LONG_CODE) [[unlikely]]
        return putEscaped(k, w, c.rankOf[i], c.valueWidth, (1u << c.valueWidth) - 1);
    return putBits(k, w, e & 0xFFFFFFFFu, static_cast<int>(e >> 56));
}

// Two codes of up to 24 bits as one.
inline BitCursor putTwoRanks(BitCursor k, BitWriter* w, const CodingChoice& c, const ValueCodes& v, int i, int j) {
    uint64_t a = v.packed[i], b = v.packed[j];
    if ((a | b) & LONGER_THAN_HALF) [[unlikely]] return putRank(putRank(k, w, c, v, i), w, c, v, j);
    int first = static_cast<int>(a >> 56);
    return putBits(k, w, (a & 0xFFFFFFFFu) | (b & 0xFFFFFFFFu) << first, first + static_cast<int>(b >> 56));
}

// N = 0: every sample after the first, its rank; four codes at a time where
// all are short, so that fewer steps wait on the writer.
BitCursor codeRanks(const ImageWindow* window, const CodingChoice& c, const ValueCodes& v, BitWriter* w, BitCursor k) {
    const uint8_t* samples = storeBytes(window->pixelStart);
    const int64_t total = sampleCount(window);
    for (int64_t from = 1; from < total; from += SPAN) {
        const uint8_t* row = samples + from;
        const int64_t width = total - from < SPAN ? total - from : SPAN;
        int64_t x = 0;
        for (; x + 4 <= width; x += 4) {
            int i0 = row[x - 1] - row[x] + 255, i1 = row[x] - row[x + 1] + 255;
            int i2 = row[x + 1] - row[x + 2] + 255, i3 = row[x + 2] - row[x + 3] + 255;
            uint64_t e0 = v.packed[i0], e1 = v.packed[i1], e2 = v.packed[i2], e3 = v.packed[i3];
            if ((e0 | e1 | e2 | e3) & LONGER_THAN_QUARTER) [[unlikely]] {
                k = putTwoRanks(putTwoRanks(k, w, c, v, i0, i1), w, c, v, i2, i3);
                continue;
            }
            int l0 = static_cast<int>(e0 >> 56), l1 = static_cast<int>(e1 >> 56);
            int l2 = static_cast<int>(e2 >> 56), l3 = static_cast<int>(e3 >> 56);
            uint64_t code = (e0 & 0xFFFu) | (e1 & 0xFFFu) << l0 | (e2 & 0xFFFu) << (l0 + l1) |
                            (e3 & 0xFFFu) << (l0 + l1 + l2);
            k = putBits(k, w, code, l0 + l1 + l2 + l3);
        }
        for (; x < width; x++) k = putRank(k, w, c, v, row[x - 1] - row[x] + 255);
        advanceProgress(&w->steps, from + width);
    }
    return k;
}

// N >= 1: for each non-zero difference, the zeros before it in width N and
// then its rank, or with U = 8 the sample itself; the trailing zeros last.
// Zero differences put a code of no bits, so nothing waits on a guess, and
// runs of 8 are stepped over whole.
template <bool RAW_VALUES>
BitCursor codeRuns(const ImageWindow* window, const CodingChoice& c, const ValueCodes& v, BitWriter* w, BitCursor k) {
    const uint8_t* samples = storeBytes(window->pixelStart);
    const int64_t total = sampleCount(window);
    const int u = c.valueWidth, n = c.runWidth;
    const uint64_t runLimit = (uint64_t{1} << n) - 1;
    uint64_t zeros = 0;
    for (int64_t from = 1; from < total; from += SPAN) {
        const uint8_t* row = samples + from;
        const int64_t width = total - from < SPAN ? total - from : SPAN;
        for (int64_t x = 0; x < width; x++) {
            if (x + ZERO_STEP <= width && load64(row + x - 1) == load64(row + x)) {
                zeros += ZERO_STEP;
                x += ZERO_STEP - 1;
                continue;
            }
            int i = row[x - 1] - row[x] + 255;
            bool ends = i != 255;
            uint64_t e = RAW_VALUES ? row[x] | uint64_t{8} << 56 : v.packed[i];
            int length = static_cast<int>(e >> 56);
            if (ends && (zeros >= runLimit || length == LONG_CODE)) [[unlikely]] {
                k = putEscaped(k, w, zeros, n, static_cast<uint32_t>(runLimit));
                if (RAW_VALUES) k = putBits(k, w, row[x], 8);
                else k = putEscaped(k, w, c.rankOf[i], u, (1u << u) - 1);
                zeros = 0;
                continue;
            }
            uint64_t code = ends ? zeros | (e & 0xFFFFFFFFu) << n : 0;
            k = putBits(k, w, code, ends ? n + length : 0);
            zeros = ends ? 0 : zeros + 1;
        }
        advanceProgress(&w->steps, from + width);
    }
    return putEscaped(k, w, zeros, n, static_cast<uint32_t>(runLimit));
}

// The preamble and the bit stream; the output buffer and the code table are
// the caller's.
int writeCodedSamples(std::FILE* file, const ImageWindow* window, const CodingChoice& c, uint8_t* buffer,
                      ValueCodes* codes) {
    BitWriter w{file, buffer, 0, {}};
    makeValueCodes(c, codes);
    w.steps = startProgress("Saving VELK image", sampleCount(window));
    if (writeCodedPreamble(file, window, c) == 0) {
        BitCursor k{buffer, buffer + OUTPUT_BYTES, 0, 0};
        if (c.runWidth == 0) k = codeRanks(window, c, *codes, &w, k);
        else if (c.valueWidth == 8) k = codeRuns<true>(window, c, *codes, &w, k);
        else k = codeRuns<false>(window, c, *codes, &w, k);
        finishBits(k, &w);
    } else {
        w.failed = 1;
    }
    finishProgress();
    return w.failed;
}

// The coder's working memory, all had before anything is written.
struct CoderTables {
    CodingStatistics* statistics;
    CodingChoice* choice;
    PartialCounts* partial;
    uint8_t* output;
    ValueCodes* codes;
};

void freeCoderTables(CoderTables* t) {
    std::free(t->statistics);
    std::free(t->choice);
    std::free(t->partial);
    std::free(t->output);
    std::free(t->codes);
}

// The length of the stream the coder lays out for the choice, exactly. The
// choice's own figures with runs leave out rank 0 whatever difference holds
// it, price U = 8 as ranks where the samples go as they are, and count the
// trailing zeros as a group, so they can fall far below it.
int64_t streamBits(const CodingStatistics& s, const int64_t* sorted, const CodingChoice& c) {
    const int u = c.valueWidth, n = c.runWidth;
    if (n == 0) return rankBits(s, sorted, u);
    // Every non-zero difference's rank, or with U = 8 its sample.
    int64_t values = rankBits(s, sorted, u) - u * (c.rankOf[255] / s.limit[u] + 1) * s.counts[255];
    if (u == 8) {
        values = 0;
        for (int i = 0; i < VELK_DIFFERENCES; i++) values += i == 255 ? 0 : 8 * s.counts[i];
    }
    // The trailing zeros go as one escaped count, z / m + 1 codes, where the
    // tally of a group of z took (z - 1) / m + 1, and of none, nothing.
    const int64_t z = s.trailingZeros, m = s.limit[n];
    const int64_t tallied = z == 0 ? 0 : (z - 1) / m + 1;
    return s.runCost[n] + values + n * (z / m + 1 - tallied);
}

// Counts, ranks and widths; the choice is left in t->choice.
void chooseCoding(const ImageWindow* window, CoderTables* t) {
    CodingStatistics* s = t->statistics;
    CodingChoice* c = t->choice;
    for (int w = 0; w <= MAX_CODE_WIDTH; w++) s->limit[w] = (int64_t{1} << w) - 1;
    gatherStatistics(window, s, t->partial);
    addShortRunCosts(s);
    int64_t sorted[VELK_DIFFERENCES], spareKeys[VELK_DIFFERENCES];
    int16_t spareIndices[VELK_DIFFERENCES];
    std::memcpy(sorted, s->counts, sizeof sorted);
    for (int i = 0; i < VELK_DIFFERENCES; i++) c->rankTable[i] = static_cast<int16_t>(i);
    sortDescending(VELK_DIFFERENCES, sorted, c->rankTable, spareKeys, spareIndices);
    chooseWidths(*s, sorted, int64_t{window->bitsPerSample} * sampleCount(window), c);
    for (int r = 0; r < VELK_DIFFERENCES; r++) c->rankOf[c->rankTable[r]] = static_cast<uint16_t>(r);
    // Coding that does not pay is not used: when the first sample and the
    // stream would take more bytes than the samples, the file is raw.
    if ((c->valueWidth != 8 || c->runWidth != 0) && 1 + (streamBits(*s, sorted, *c) + 7) / 8 > sampleCount(window)) {
        c->valueWidth = 8;
        c->runWidth = 0;
    }
    finishProgress();
}

CodecStatus writeCoded(std::FILE* file, const ImageWindow* window) {
    CoderTables t{static_cast<CodingStatistics*>(std::calloc(1, sizeof(CodingStatistics))),
                  static_cast<CodingChoice*>(std::calloc(1, sizeof(CodingChoice))),
                  static_cast<PartialCounts*>(std::calloc(1, sizeof(PartialCounts))),
                  static_cast<uint8_t*>(std::malloc(OUTPUT_BYTES + 8)),
                  static_cast<ValueCodes*>(std::malloc(sizeof(ValueCodes)))};
    if (!t.statistics || !t.choice || !t.partial || !t.output || !t.codes) {
        freeCoderTables(&t);
        return CODEC_NO_MEMORY;
    }
    chooseCoding(window, &t);
    CodingChoice* c = t.choice;
    int failed = 0;
    if (c->valueWidth == 8 && c->runWidth == 0) {
        failed = writeHeaderAndColours(file, window, 0) || writeRawSamples(file, window);
    } else {
        failed = writeHeaderAndColours(file, window, 1) || writeCodedSamples(file, window, *c, t.output, t.codes);
    }
    freeCoderTables(&t);
    return failed ? CODEC_COULD_NOT_WRITE : CODEC_OK;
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

CodecStatus writeVelkImage(std::FILE* file, const ImageWindow* window, int compressed) {
    if (window->pixelsPerLine > VELK_MAX_SIZE || window->lineCount > VELK_MAX_SIZE ||
        window->bandCount > VELK_MAX_SIZE)
        return CODEC_TOO_LARGE;
    CodecStatus status = CODEC_OK;
    if (compressed) status = writeCoded(file, window);
    else if (writeHeaderAndColours(file, window, 0) || writeRawSamples(file, window)) status = CODEC_COULD_NOT_WRITE;
    if (status == CODEC_OK && (std::fflush(file) != 0 || std::ferror(file))) status = CODEC_COULD_NOT_WRITE;
    return status;
}
