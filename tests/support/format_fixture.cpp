/*
 * Brings the program state up and down around each format test, hands out window slots, and checks
 * lists of files against the status each must load with. Images live in the global slot table and
 * store, so a slot is taken and its record cleared before a load or an allocation fills it, and
 * closing the slot has to give the block back. The sample generators at the end depend on their
 * arguments alone, so a seed gives the same bytes in each run.
 */
#include "format_fixture.h"

#include <cmath>
#include <cstring>

#include "app/program_state.h"
#include "store/store.h"

namespace {

// 320 MiB, or 335544320 bytes. STORE_BASE is added before the cast to int32_t, so the sum has to
// stay below 2^31.
constexpr int64_t STORE_BYTES = int64_t{320} << 20;

// A linear congruential step modulo 2^32. The low bits of such a sequence repeat after short
// periods, so the lowest eight are dropped and 24 bits returned.
uint32_t nextRandom(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}

}  // namespace

void FormatTest::SetUp() {
    ASSERT_EQ(openProgramState(static_cast<int32_t>(STORE_BASE + STORE_BYTES)), 0);
    resetProgressRecord();
    dir = makeTestDirectory("files");
}

void FormatTest::TearDown() { closeProgramState(); }

void FormatTest::resizeStore(int64_t bytes) {
    // Slots are closed first, so no record is left holding positions in the store that is about to
    // be reopened.
    for (int s = 0; s < MAX_WINDOWS; s++) closeWindowSlot(s);
    ASSERT_EQ(openStore(static_cast<int32_t>(STORE_BASE + bytes)), 0);
}

ImageWindow* FormatTest::freshWindow() {
    int32_t slot = -1;
    EXPECT_EQ(findFreeWindowSlot(&slot), 0);
    if (slot < 0) return nullptr;
    // Taken at once, so the next call finds another slot.
    windowKind[slot] = KIND_IMAGE;
    windowStamp[slot] = nextFrontStamp();
    ImageWindow* w = &windowRecord[slot];
    // A pixelStart of 0 means no block, which samplesOf and the checks after a failed load rely
    // on.
    std::memset(w, 0, sizeof *w);
    return w;
}

void FormatTest::expectEachReadsAsListed(const std::vector<HostileFile>& files, LoadFormat format,
                                         const std::string& leaf) {
    for (const HostileFile& f : files) {
        SCOPED_TRACE(f.name);
        std::string file = path(leaf);
        writeFile(file, f.bytes);
        int32_t next = storeNext;
        ImageWindow* w = freshWindow();
        EXPECT_EQ(loadImage(file.c_str(), w, format, 0), f.status);
        if (f.status == CODEC_OK) {
            EXPECT_NE(w->pixelStart, 0);
        } else {
            EXPECT_EQ(w->pixelStart, 0);
            EXPECT_EQ(w->pixelEnd, 0);
            // Checked before the slot is closed: the reader itself must have returned what it
            // took.
            EXPECT_EQ(storeNext, next);
            EXPECT_EQ(std::strncmp(codecMessage(f.status), "ERROR... ", 9), 0);
        }
        closeWindowSlot(static_cast<int32_t>(w - windowRecord));
        EXPECT_EQ(storeNext, next);
    }
}

ImageWindow* FormatTest::makeImage(int32_t width, int32_t lines, int32_t bands, const Bytes& samples,
                                   const Bytes& colours) {
    ImageWindow* w = freshWindow();
    w->bitsPerSample = 8;
    w->pixelsPerLine = width;
    w->lineCount = lines;
    w->bandCount = bands;
    w->colourKind = COLOURS_OWN;
    // Any size but a full table selects the default, i * 7 + i / 3 modulo 256. Its first entries
    // are 0, 7, 14 and then 22, so the three parts of a colour differ.
    if (colours.size() == sizeof w->colours) std::memcpy(w->colours, colours.data(), sizeof w->colours);
    else for (int i = 0; i < COLOUR_TABLE_BYTES; i++) w->colours[i] = static_cast<uint8_t>(i * 7 + i / 3);
    std::snprintf(w->title, sizeof w->title, "test");
    int64_t size = int64_t{width} * lines * bands;
    EXPECT_EQ(static_cast<int64_t>(samples.size()), size);
    EXPECT_EQ(allocateImageMemory(size, &w->pixelStart, &w->pixelEnd), 0);
    std::memcpy(storeBytes(w->pixelStart), samples.data(), samples.size());
    return w;
}

Bytes samplesOf(const ImageWindow* w) {
    if (w->pixelStart == 0) return {};
    const uint8_t* p = storeBytes(w->pixelStart);
    return Bytes(p, p + (w->pixelEnd - w->pixelStart));
}

Bytes greyRamp() {
    Bytes t(COLOUR_TABLE_BYTES);
    for (int i = 0; i < COLOUR_TABLE_BYTES; i++) t[i] = static_cast<uint8_t>(i / 3);
    return t;
}

Bytes photoLike(int32_t width, int32_t lines, int32_t bands, uint32_t seed) {
    Bytes out;
    out.reserve(static_cast<size_t>(width) * lines * bands);
    for (int32_t b = 0; b < bands; b++) {
        for (int32_t y = 0; y < lines; y++) {
            for (int32_t x = 0; x < width; x++) {
                // The waves stay within 38 to 218 and the noise adds -2 to 2, so the clamp below
                // is not reached.
                double v = 128 + 60 * std::sin(x * 0.013 + b) * std::cos(y * 0.021) + 30 * std::sin((x + y) * 0.002);
                int n = static_cast<int>(nextRandom(&seed) % 5) - 2;
                int s = static_cast<int>(v) + n;
                out.push_back(static_cast<uint8_t>(s < 0 ? 0 : s > 255 ? 255 : s));
            }
        }
    }
    return out;
}

Bytes noise(int64_t count, uint32_t seed, int range) {
    Bytes out(static_cast<size_t>(count));
    for (auto& v : out) v = static_cast<uint8_t>(nextRandom(&seed) % static_cast<uint32_t>(range));
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
