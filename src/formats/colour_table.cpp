#include "formats/colour_table.h"

#include <cstring>

#include "store/store.h"

namespace {

int entrySum(const uint8_t* colours, int entry) {
    return colours[3 * entry] + colours[3 * entry + 1] + colours[3 * entry + 2];
}

int isBlackAndWhite(const uint8_t* colours) {
    static constexpr uint8_t BLACK[3] = {0, 0, 0};
    static constexpr uint8_t WHITE[3] = {255, 255, 255};
    return std::memcmp(colours, BLACK, 3) == 0 && std::memcmp(colours + 3 * 255, WHITE, 3) == 0;
}

// Exchanges entries a and b of the table, and the values a and b in the
// sample map built so far.
void exchange(uint8_t* colours, uint8_t* sampleMap, int a, int b) {
    if (a == b) return;
    for (int k = 0; k < 3; k++) {
        uint8_t kept = colours[3 * a + k];
        colours[3 * a + k] = colours[3 * b + k];
        colours[3 * b + k] = kept;
    }
    for (int v = 0; v < 256; v++) {
        if (sampleMap[v] == a) sampleMap[v] = static_cast<uint8_t>(b);
        else if (sampleMap[v] == b) sampleMap[v] = static_cast<uint8_t>(a);
    }
}

void remapSamples(const ImageWindow* window, const uint8_t* sampleMap) {
    if (window->pixelStart == 0) return;
    int64_t count = int64_t{window->pixelsPerLine} * window->lineCount * window->bandCount;
    int64_t held = int64_t{window->pixelEnd} - window->pixelStart;
    if (count > held) count = held;
    uint8_t* sample = storeBytes(window->pixelStart);
    for (int64_t i = 0; i < count; i++) sample[i] = sampleMap[sample[i]];
}

}  // namespace

void placeColourEntries(ImageWindow* window, const uint8_t* colours, int entries) {
    std::memcpy(window->colours, colours, 3 * static_cast<size_t>(entries));
    if (entries < 255) std::memset(window->colours + 3 * 254, 0, 3);
    if (entries < 256) std::memset(window->colours + 3 * 255, 255, 3);
    window->colourKind = COLOURS_OWN;
}

// Two exchanges keep this a permutation whatever the table holds: the
// darkest entry goes to 0, then the brightest (wherever the first exchange
// left it) to 255.
void normaliseColourTable(ImageWindow* window) {
    uint8_t* colours = window->colours;
    if (window->colourKind != COLOURS_OWN || isBlackAndWhite(colours)) return;
    int darkest = 0, brightest = 0;
    int least = entrySum(colours, 0), most = -1;
    for (int i = 0; i < 256; i++) {
        int sum = entrySum(colours, i);
        if (sum < least) least = sum, darkest = i;     // first on ties
        if (sum >= most) most = sum, brightest = i;    // last on ties
    }
    uint8_t sampleMap[256];
    for (int v = 0; v < 256; v++) sampleMap[v] = static_cast<uint8_t>(v);
    exchange(colours, sampleMap, darkest, 0);
    exchange(colours, sampleMap, sampleMap[brightest], 255);
    std::memset(colours, 0, 3);
    std::memset(colours + 3 * 255, 255, 3);
    for (int v = 0; v < 256; v++) {
        if (sampleMap[v] != v) {
            remapSamples(window, sampleMap);
            break;
        }
    }
}
