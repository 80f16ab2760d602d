#include "kernels/grey_map.h"

#include <cstdlib>
#include <cstring>

#include "kernels/kernel_progress.h"
#include "store/store.h"

namespace {

// Below this many samples a table of pairs costs more to build than it saves.
constexpr int64_t PAIR_TABLE_SAMPLES = 1 << 18;
constexpr int32_t PAIRS = 65536;

void mapBytes(uint8_t* p, int64_t n, const uint8_t* table) {
    for (int64_t i = 0; i < n; i++) p[i] = table[p[i]];
}

// The same mapping two samples at a time: entry a + 256 b of the pair table
// holds map[a] + 256 map[b], which is what two adjacent bytes a, b become.
void mapPairs(uint8_t* p, int64_t n, const uint16_t* pairs, const uint8_t* table) {
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t in;
        std::memcpy(&in, p + i, 8);
        const uint64_t out = uint64_t{pairs[in & 0xffff]} | uint64_t{pairs[(in >> 16) & 0xffff]} << 16 |
                             uint64_t{pairs[(in >> 32) & 0xffff]} << 32 | uint64_t{pairs[in >> 48]} << 48;
        std::memcpy(p + i, &out, 8);
    }
    mapBytes(p + i, n - i, table);
}

uint16_t* pairTable(const GreyMap* map) {
    auto* pairs = static_cast<uint16_t*>(std::malloc(PAIRS * sizeof(uint16_t)));
    if (pairs == nullptr) return nullptr;
    for (int32_t v = 0; v < PAIRS; v++) pairs[v] = static_cast<uint16_t>(map->value[v & 255] | map->value[v >> 8] << 8);
    return pairs;
}

}  // namespace

void mapBandZero(const ImageWindow* image, const GreyMap* map, int64_t doneBefore, int64_t total) {
    const int32_t width = image->pixelsPerLine;
    // Without room for the pair table the bytes are mapped one at a time.
    uint16_t* pairs = int64_t{width} * image->lineCount >= PAIR_TABLE_SAMPLES ? pairTable(map) : nullptr;
    for (int32_t y = 0; y < image->lineCount; y++) {
        uint8_t* line = storeBytes(image->pixelStart + static_cast<int32_t>(int64_t{y} * width));
        if (pairs != nullptr) mapPairs(line, width, pairs, map->value);
        else mapBytes(line, width, map->value);
        kernelProgressUpdate(doneBefore + y, total);
    }
    std::free(pairs);
}
