#include "kernels/histogram.h"

#include <cstdlib>
#include <cstring>

#include "store/store.h"

namespace {

// Four tables, so that runs of one value do not wait on the same counter.
constexpr int TABLES = 4;
constexpr uint64_t EVERY_BYTE = 0x0101010101010101ull;
constexpr int32_t PAIRS = GREY_LEVELS * GREY_LEVELS;
// Below this the pair table costs more to clear and fold than it saves.
constexpr int64_t PAIR_COUNTING_FROM = int64_t{1} << 20;

void countSpan(const uint8_t* p, int64_t n, uint32_t (*tables)[GREY_LEVELS]) {
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, p + i, 8);
        tables[0][eight & 255]++;
        tables[1][(eight >> 8) & 255]++;
        tables[2][(eight >> 16) & 255]++;
        tables[3][(eight >> 24) & 255]++;
        tables[0][(eight >> 32) & 255]++;
        tables[1][(eight >> 40) & 255]++;
        tables[2][(eight >> 48) & 255]++;
        tables[3][eight >> 56]++;
    }
    for (; i < n; i++) tables[0][p[i]]++;
}

// Large spans: one count per pair of neighbouring bytes halves the stores,
// which bound the byte tables; a word of one value (a run) is one addition.
// The pairs are folded into the byte tables at the end.
void countSpanInPairs(const uint8_t* p, int64_t n, uint32_t* pairs, uint32_t (*tables)[GREY_LEVELS]) {
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        uint64_t a, b;
        std::memcpy(&a, p + i, 8);
        std::memcpy(&b, p + i + 8, 8);
        if (a == b && a == (a & 255) * EVERY_BYTE) {
            tables[0][a & 255] += 16;
            continue;
        }
        pairs[a & 0xffff]++;
        pairs[(a >> 16) & 0xffff]++;
        pairs[(a >> 32) & 0xffff]++;
        pairs[a >> 48]++;
        pairs[b & 0xffff]++;
        pairs[(b >> 16) & 0xffff]++;
        pairs[(b >> 32) & 0xffff]++;
        pairs[b >> 48]++;
    }
    for (; i < n; i++) tables[0][p[i]]++;
    for (int32_t k = 0; k < PAIRS; k++) {
        tables[1][k & 255] += pairs[k];
        tables[2][k >> 8] += pairs[k];
    }
}

}  // namespace

int32_t bandStart(const ImageWindow* image, int32_t band) {
    if (image->pixelStart == 0 || image->pixelsPerLine <= 0 || image->lineCount <= 0) return 0;
    if (band < 0 || band >= image->bandCount) return 0;
    const int64_t bandBytes = int64_t{image->pixelsPerLine} * image->lineCount;
    if ((band + 1) * bandBytes > int64_t{image->pixelEnd} - image->pixelStart) return 0;
    return image->pixelStart + static_cast<int32_t>(band * bandBytes);
}

int bandHistogram(const ImageWindow* image, int32_t band, int64_t counts[GREY_LEVELS]) {
    std::memset(counts, 0, GREY_LEVELS * sizeof(int64_t));
    const int32_t start = bandStart(image, band);
    if (start == 0) return 1;
    uint32_t tables[TABLES][GREY_LEVELS] = {};
    // A band holds fewer than 2^31 samples (the store is addressed in 32 bits),
    // so no table can overflow.
    const int64_t n = int64_t{image->pixelsPerLine} * image->lineCount;
    uint32_t* pairs =
        n >= PAIR_COUNTING_FROM ? static_cast<uint32_t*>(std::calloc(PAIRS, sizeof(uint32_t))) : nullptr;
    if (pairs != nullptr) countSpanInPairs(storeBytes(start), n, pairs, tables);
    else countSpan(storeBytes(start), n, tables);
    std::free(pairs);
    for (int v = 0; v < GREY_LEVELS; v++) {
        counts[v] = 0;
        for (int k = 0; k < TABLES; k++) counts[v] += tables[k][v];
    }
    return 0;
}
