// A bounded mutation loop over the reader, run under the sanitizers: any
// file either reads into a block of exactly its size or fails with a
// reader's status and no block.
#include <cstring>

#include "formats/gif.h"
#include "gif_fixture.h"
#include "store/store.h"

namespace {

uint32_t nextRandom(uint32_t* state) {
    *state = *state * 1103515245u + 12345u;
    return *state >> 4;
}

// Where to hit: anywhere, or the header and the descriptor of our own files.
size_t position(uint32_t* state, size_t size) {
    uint32_t where = nextRandom(state) % 4;
    // size must not be 0. A quarter of the hits go to the first 16 bytes. In files over 800 bytes
    // another quarter go to bytes 778 to 799: a 13-byte header and a 768-byte table end at byte
    // 780, so these cover the last entry and what follows it. The final remainder keeps p inside
    // short files.
    size_t p = nextRandom(state);
    if (where == 0) p %= 16;
    else if (where == 1 && size > 800) p = 778 + p % 22;
    return p % size;
}

void mutate(Bytes* file, uint32_t* state) {
    int edits = 1 + static_cast<int>(nextRandom(state) % 4);
    // Cutting at position 0 or erasing can empty the file, and position would then divide by zero,
    // so the loop ends there.
    for (int e = 0; e < edits && !file->empty(); e++) {
        size_t at = position(state, file->size());
        uint8_t value = static_cast<uint8_t>(nextRandom(state));
        switch (nextRandom(state) % 6) {
        case 0: (*file)[at] = value; break;
        case 1: (*file)[at] ^= static_cast<uint8_t>(1u << (value % 8)); break;
        case 2: file->resize(at); break;
        case 3: file->insert(file->begin() + static_cast<long>(at), 1 + value % 8, value); break;
        // Takes out 1 to 16 bytes, fewer when the end of the file is nearer.
        case 4: file->erase(file->begin() + static_cast<long>(at),
                            file->begin() + static_cast<long>(std::min(file->size(), at + 1 + value % 16)));
            break;
        default: {
            size_t length = std::min<size_t>(1 + value % 64, file->size() - at);
            // The piece is copied out first because a vector cannot insert a range of its own
            // elements: the insertion may move them.
            Bytes copy(file->begin() + static_cast<long>(at), file->begin() + static_cast<long>(at + length));
            size_t to = nextRandom(state) % file->size();
            file->insert(file->begin() + static_cast<long>(to), copy.begin(), copy.end());
        }
        }
    }
}

}  // namespace

TEST_F(GifTest, MutatedFilesNeverReachOutsideTheBlockOrTheTables) {
    std::vector<Bytes> seeds;
    struct Seed {
        int32_t width, lines;
        int16_t bits;
        Bytes samples;
    };
    const Seed written[] = {
        {40, 30, 8, gifPhotoLike(40, 30, 1)},
        {33, 9, 1, noise(33 * 9, 2, 2)},
        {100, 60, 8, noise(100 * 60, 3)},   // fills the table several times
        {300, 2, 8, Bytes(600, 9)},          // long strings
    };
    for (const Seed& s : written) {
        ImageWindow* source = makeImage(s.width, s.lines, 1, s.samples, greyRamp());
        // Set before saving, so that the second seed is written as a 1-bit image and gives the
        // mutations a file of another depth.
        source->bitsPerSample = s.bits;
        ASSERT_EQ(saveGif(path("seed.gif"), source), CODEC_OK);
        seeds.push_back(readFile(path("seed.gif")));
        closeWindowSlot(0);
    }
    Bytes pixels = noise(7 * 19, 4, 4);
    // Adds an extension block, interlacing and a local table of 4 entries beside a global one of
    // 2. The code size of 2 matches the 4 local entries.
    seeds.push_back(gifHeader("GIF89a", 7, 19, table({0, 0, 0, 9, 9, 9})) + Bytes{'!', 0xF9, 4, 0, 10, 0, 0, 0} +
                    imageDescriptor(7, 19, 1, table({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})) +
                    literalStream(pixels, 2) + Bytes{';'});

    resizeStore(int64_t{4} << 20);   // sizes the mutations blow up fail quickly
    // A fixed start makes every run try the same files, so the round number in a failure message
    // is enough to repeat it.
    uint32_t state = 20240601;
    for (int i = 0; i < 3000; i++) {
        // Works on a copy, so mutations do not pile up in the seeds; each of the five seeds gets
        // 600 rounds.
        Bytes file = seeds[static_cast<size_t>(i) % seeds.size()];
        mutate(&file, &state);
        // Noted before the load, so that a failed read must leave the store's next position where
        // it was.
        int32_t before = storeNext;
        ImageWindow* window = freshWindow();
        CodecStatus result = loadGifBytes(file, window);
        if (result == CODEC_OK) {
            ASSERT_GT(window->pixelsPerLine, 0);
            ASSERT_GT(window->lineCount, 0);
            ASSERT_EQ(window->bandCount, 1);
            // Widened to 64 bits before multiplying, since mutated sizes could overflow a 32-bit
            // product.
            ASSERT_EQ(int64_t{window->pixelEnd} - window->pixelStart, int64_t{window->pixelsPerLine} * window->lineCount);
        } else {
            ASSERT_TRUE(result == CODEC_COULD_NOT_READ || result == CODEC_NO_MEMORY) << i << ": " << result;
            ASSERT_EQ(storeNext, before);
            ASSERT_EQ(window->pixelStart, 0);
        }
        // Closes every slot, so that no window of this round is still open when the next one notes
        // storeNext.
        for (int s = 0; s < MAX_WINDOWS; s++) closeWindowSlot(s);
    }
}
