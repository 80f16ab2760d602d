// JPEG on 2048 x 2048 images against TurboJPEG itself in the same run, on
// the same files (baseline grey and colour, progressive colour, quality 90):
// our read, file to bands, against tjDecompress2 of the same file read into
// memory. Both sides read the file inside the timed loop and decode into
// memory set aside once outside it: TurboJPEG's buffer, and the store's
// block, which comes back at the same place each time. The goal is level:
// our time over TurboJPEG's at most 1.05. Our write against tjCompress2 is
// shown beside it.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "formats/jpeg.h"
#include "store/store.h"
#include "store/window_table.h"

// Times our JPEG codec and TurboJPEG on the same pictures and prints the ratios. main starts the
// store, then prepare makes the pixels, the input files and the window to be written, and
// describes each case in subjects. registerAll hands a pointer to each entry to a pair of timed
// functions, so subjects must be complete by then and must not grow until the runs are over. The
// ratios are looked up by benchmark name, after which the files are removed and the store is
// stopped.
[[noreturn]] void hostCloseRequested() { std::exit(1); }

namespace {

constexpr int32_t SIDE = 2048;
constexpr int64_t PLANE = int64_t{SIDE} * SIDE;
constexpr double LEVEL = 1.05;

// One case to time. The sign of slot also chooses the direction: registerAll and main take zero or
// more as a write, below zero as a read.
struct Subject {
    std::string name;
    std::string file;
    int32_t slot;    // writers: the image in the store; -1 for readers
    int32_t bands;
};

std::vector<Subject> subjects;
// Both hold interleaved pixels, three bytes each for colour. decoded has room for three bands, so
// a grey decode fills only its first third.
std::vector<uint8_t> decoded, rgbPixels;

// The process id in the name keeps two runs at the same time from overwriting each other's files.
std::string benchPath(const std::string& leaf) {
    return (std::filesystem::temp_directory_path() / ("velk-bench-" + std::to_string(getpid()) + "-" + leaf)).string();
}

// The size comes from seeking to the end first. An empty result means the file could not be opened
// or came up short.
std::vector<uint8_t> fileBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return bytes;
    std::fseek(f, 0, SEEK_END);
    bytes.resize(static_cast<size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    std::fclose(f);
    return bytes;
}

void ourRead(benchmark::State& state, const Subject* s) {
    for (auto _ : state) {
        int32_t slot = 0;
        findFreeWindowSlot(&slot);
        if (readJpegImage(s->file.c_str(), &windowRecord[slot]) != CODEC_OK) state.SkipWithError("read failed");
        // Giving the slot back inside the loop leaves one free for the next pass; the cost of
        // closing counts towards our time.
        closeWindowSlot(slot);
    }
    state.SetBytesProcessed(state.iterations() * PLANE * s->bands);
}

void turboRead(benchmark::State& state, const Subject* s) {
    tjhandle decoder = tjInitDecompress();
    int format = s->bands == 3 ? TJPF_RGB : TJPF_GRAY;
    for (auto _ : state) {
        std::vector<uint8_t> jpeg = fileBytes(s->file);
        // The pitch of 0 tells TurboJPEG that rows are packed, here 2048 x 3 = 6144 bytes for
        // colour.
        if (tjDecompress2(decoder, jpeg.data(), jpeg.size(), decoded.data(), SIDE, 0, SIDE, format, 0) != 0)
            state.SkipWithError("decode failed");
    }
    tjDestroy(decoder);
    state.SetBytesProcessed(state.iterations() * PLANE * s->bands);
}

void ourWrite(benchmark::State& state, const Subject* s) {
    // Opening and closing the file are timed here and in turboWrite alike, so both figures cover a
    // whole file being made.
    for (auto _ : state) {
        std::FILE* f = std::fopen(s->file.c_str(), "wb");
        if (f == nullptr || writeJpegImage(f, &windowRecord[s->slot], JPEG_DEFAULT_QUALITY) != CODEC_OK)
            state.SkipWithError("write failed");
        if (f != nullptr) std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * PLANE * s->bands);
}

void turboWrite(benchmark::State& state, const Subject* s) {
    tjhandle coder = tjInitCompress();
    for (auto _ : state) {
        // A null pointer with size 0 makes TurboJPEG allocate the output itself, so each pass must
        // release it with tjFree.
        unsigned char* out = nullptr;
        unsigned long n = 0;
        if (tjCompress2(coder, rgbPixels.data(), SIDE, 0, SIDE, TJPF_RGB, &out, &n, TJSAMP_420,
                        JPEG_DEFAULT_QUALITY, 0) != 0)
            state.SkipWithError("encode failed");
        // A name of its own keeps this output apart from the file ourWrite makes for the same
        // subject.
        std::FILE* f = std::fopen((s->file + ".turbo").c_str(), "wb");
        if (f == nullptr || std::fwrite(out, 1, n, f) != n) state.SkipWithError("write failed");
        if (f != nullptr) std::fclose(f);
        tjFree(out);
    }
    tjDestroy(coder);
    state.SetBytesProcessed(state.iterations() * PLANE * s->bands);
}

// Makes an input file outside the timed loops. A failure ends the program, since the read cases
// would have nothing to decode.
void writeJpeg(const std::string& path, const uint8_t* pixels, int32_t bands, int flags) {
    tjhandle coder = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long n = 0;
    if (tjCompress2(coder, pixels, SIDE, 0, SIDE, bands == 3 ? TJPF_RGB : TJPF_GRAY, &out, &n,
                    bands == 3 ? TJSAMP_420 : TJSAMP_GRAY, JPEG_DEFAULT_QUALITY, flags) != 0)
        std::exit(1);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr || std::fwrite(out, 1, n, f) != n) std::exit(1);
    std::fclose(f);
    tjFree(out);
    tjDestroy(coder);
}

void prepare() {
    std::vector<uint8_t> grey = photoLikeImage(SIDE, SIDE, 1), rgb = grey;
    // rgb already holds seed 1 as its first band; the two further planes follow it whole, giving
    // band after band.
    for (uint32_t seed : {2u, 3u}) {
        std::vector<uint8_t> plane = photoLikeImage(SIDE, SIDE, seed);
        rgb.insert(rgb.end(), plane.begin(), plane.end());
    }
    rgbPixels.resize(rgb.size());
    // Turns the planes into pixels for TurboJPEG. For i = 5 and b = 2, byte 17 comes from rgb[2 x
    // 4194304 + 5] = rgb[8388613].
    for (int64_t i = 0; i < PLANE; i++)
        for (int b = 0; b < 3; b++) rgbPixels[i * 3 + b] = rgb[b * PLANE + i];
    decoded.assign(3 * PLANE, 0);
    subjects.push_back({"read/grey", benchPath("grey.jpg"), -1, 1});
    subjects.push_back({"read/colour", benchPath("colour.jpg"), -1, 3});
    subjects.push_back({"read/colour-progressive", benchPath("progressive.jpg"), -1, 3});
    writeJpeg(subjects[0].file, grey.data(), 1, 0);
    writeJpeg(subjects[1].file, rgbPixels.data(), 3, 0);
    writeJpeg(subjects[2].file, rgbPixels.data(), 3, TJFLAG_PROGRESSIVE);
    // Added after the three read cases, which the calls above address by index. The store is given
    // the planes, while TurboJPEG compresses the interleaved copy.
    subjects.push_back({"write/colour", benchPath("ours.jpg"), makeBenchWindow(SIDE, SIDE, 3, rgb.data()), 3});
}

void registerAll() {
    for (const Subject& s : subjects) {
        bool writer = s.slot >= 0;
        // main builds the same "Jpeg/" names to find the results, so the two places must change
        // together.
        registerPair("Jpeg/" + s.name, "turbojpeg", &s, writer ? ourWrite : ourRead, writer ? turboWrite : turboRead);
    }
}

}  // namespace

int main(int argc, char** argv) {
    startBenchStore(int64_t{256} << 20);
    prepare();
    registerAll();
    runShuffledMedians(argc, argv);

    printFiguresHeading("JPEG, 2048 x 2048 photo-like images, quality 90: our time over TurboJPEG's own");
    // Writers pass 0 in place of LEVEL, as they have no bound to meet.
    for (const Subject& s : subjects)
        printTimeRatio("JPEG " + s.name, "Jpeg/" + s.name + "/velk", "Jpeg/" + s.name + "/turbojpeg", "TurboJPEG",
                       s.slot >= 0 ? 0 : LEVEL);
    // Read cases have no ".turbo" file; remove simply returns false for a missing path.
    for (const Subject& s : subjects) {
        std::filesystem::remove(s.file);
        std::filesystem::remove(s.file + ".turbo");
    }
    stopBenchStore();
    return 0;
}
