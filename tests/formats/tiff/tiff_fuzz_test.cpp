// A bounded mutation loop over the reader, run under the sanitizers: from
// valid seeds of every layout and codec, damaged files must either read
// into a block of exactly their size or fail with a reader's status and no
// block.
#include <chrono>
#include <cstring>
#include <string>

#include "display/palette.h"
#include "formats/tiff.h"
#include "store/store.h"
#include "test_support.h"
#include "tiff_fixture.h"

namespace {

// The loop ends at whichever bound comes first, so a slow sanitizer build runs fewer cases.
constexpr int ITERATIONS = 6000;
constexpr auto TIME_BOUND = std::chrono::seconds(20);

// A xorshift generator. The state must start non-zero, because zero only ever yields zero.
struct Random {
    uint64_t state;
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<uint32_t>(state >> 11);
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// Values at the edges of 8, 16 and 32-bit ranges, signed and unsigned, with some small counts
// among them.
constexpr uint32_t INTERESTING[] = {0, 1, 2, 3, 5, 7, 8, 16, 255, 256, 257, 258, 511, 4095, 4096,
                                    32767, 32768, 32773, 65535, 0x7fffffffu, 0x80000000u, 0xffffffffu};

void mutate(Bytes* f, Random* r) {
    if (f->empty()) return;
    // Most damage goes where the structure is: the header and directory.
    size_t span = r->below(2) == 0 && f->size() > 512 ? 512 : f->size();
    size_t at = r->below(static_cast<uint32_t>(span));
    uint32_t value = INTERESTING[r->below(sizeof INTERESTING / sizeof INTERESTING[0])];
    switch (r->below(5)) {
    case 0: (*f)[at] ^= static_cast<uint8_t>(1 << r->below(8)); break;
    case 1: (*f)[at] = static_cast<uint8_t>(r->next()); break;
    // The value is stored low byte first whatever order the file uses, so in a big-endian seed 256
    // reads as 1. Near the end of the file only the bytes that fit are written.
    case 2:
        for (int i = 0; i < 2 && at + i < f->size(); i++) (*f)[at + i] = static_cast<uint8_t>(value >> 8 * i);
        break;
    case 3:
        for (int i = 0; i < 4 && at + i < f->size(); i++) (*f)[at + i] = static_cast<uint8_t>(value >> 8 * i);
        break;
    // Cuts the file at the chosen byte. Position 0 leaves it empty, which is why mutate returns
    // early on an empty file: below(0) would divide by zero.
    default: f->resize(at); break;
    }
}

std::vector<Bytes> makeSeeds(const std::string& dir) {
    std::vector<Bytes> seeds;
    struct Ours {
        int32_t bands;
        int16_t colourKind;
    };
    // The order matters: files are numbered by the seeds already made, so the three-band image
    // becomes ours2.tif, the one tiffcp recodes below.
    for (Ours o : {Ours{1, COLOURS_GREY}, Ours{1, COLOURS_SPECTRUM}, Ours{3, COLOURS_GREY}, Ours{2, COLOURS_GREY}}) {
        ImageWindow w = makeSampledImage(24, 16, o.bands, o.colourKind, photoSample);
        makeSpectrum(w.colours);
        std::string path = dir + "/ours" + std::to_string(seeds.size()) + ".tif";
        EXPECT_EQ(writeTiffFile(path, w), CODEC_OK);
        seeds.push_back(readFile(path));
        releaseImage(&w);
    }
    const char* recodings[] = {"-c lzw:2 -p contig -r 3", "-c lzw -p separate -r 5", "-c zip:2 -p contig -r 4",
                               "-B -c packbits -p contig -r 2", "-B -c zip -p separate"};
    for (const char* options : recodings) {
        std::string out = dir + "/recoded" + std::to_string(seeds.size()) + ".tif";
        EXPECT_EQ(runCommand("tiffcp " + std::string(options) + " '" + dir + "/ours2.tif' '" + out + "'"), 0);
        seeds.push_back(readFile(out));
    }
    return seeds;
}

}  // namespace

TEST_F(TiffTest, DamagedFilesReadWholeOrFailCleanly) {
    std::string dir = makeTestDirectory("fuzz");
    std::vector<Bytes> seeds = makeSeeds(dir);
    // A fixed start makes case i the same damage on each run with the same seed files, so the i
    // printed by a failed assertion identifies it.
    Random random{0x9e3779b97f4a7c15ull};
    auto start = std::chrono::steady_clock::now();
    std::string path = dir + "/case.tif";
    int read = 0, failed = 0;
    for (int i = 0; i < ITERATIONS && std::chrono::steady_clock::now() - start < TIME_BOUND; i++) {
        Bytes f = seeds[random.below(static_cast<uint32_t>(seeds.size()))];
        // One to four mutations, which may overlap or follow a cut.
        for (uint32_t m = random.below(4) + 1; m > 0; m--) mutate(&f, &random);
        writeFile(path, f);
        // Taken before the read and compared after any release, so a block left behind by either
        // outcome is caught in the case that caused it.
        int32_t next = storeNext;
        ReadResult r = readTiffFile(path);
        if (r.status == CODEC_OK) {
            read++;
            // Widening the first factor carries the whole product in 64 bits; damaged sizes
            // multiplied as 32-bit integers could overflow and appear to match.
            ASSERT_EQ(int64_t{r.window.pixelEnd} - r.window.pixelStart,
                      int64_t{r.window.pixelsPerLine} * r.window.lineCount * r.window.bandCount)
                << i;
            releaseImage(&r.window);
        } else {
            failed++;
            // Any other status fails the test, even if no block was left.
            ASSERT_TRUE(r.status == CODEC_COULD_NOT_READ || r.status == CODEC_UNSUPPORTED_TIFF ||
                        r.status == CODEC_NO_MEMORY)
                << i << ": " << r.status;
            ASSERT_EQ(r.window.pixelStart, 0) << i;
        }
        ASSERT_EQ(storeNext, next) << i;
    }
    // Both ways out were taken, or the mutations missed the point.
    EXPECT_GT(read, 0);
    EXPECT_GT(failed, 0);
}
