// The readers as fuzz targets. Each input is written to a file of this
// process and loaded through the same loader as Open and velk-batch. Every
// call into the package is made in this file, so that a change to the
// readers' interface is met here and nowhere else.
#include "fuzz_targets.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/program_state.h"
#include "store/window_table.h"
#include "display/palette.h"
#include "formats/image_io.h"
#include "store/store.h"

#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_GUARD_STORE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_GUARD_STORE 1
#endif
#endif
#ifdef FUZZ_GUARD_STORE
#include <sanitizer/asan_interface.h>
#endif

namespace {

// 16 MiB: room for every seed many times over, while a header claiming a
// large image is refused at once or its block filled quickly, so that the
// fuzzer's time goes into the file's structure rather than into zeros.
constexpr uint32_t STORE_KB = 16384;
constexpr const char* FILE_PREFIX = "velk-fuzz-";
// The longest raw line tried: the whole input, up to this.
constexpr int32_t RAW_LONGEST_LINE = 1 << 20;
constexpr int RAW_GEOMETRIES = 3;

struct Harness {
    int ready;
    std::string path;    // this process's input file
    int32_t guardHigh;   // free store from storeNext up to here may be unpoisoned
};
Harness harness;

struct RawGeometry {
    int32_t header;
    int32_t pixels;
    int32_t lines;
    int32_t bands;
};

// The arena is one mapping, so the address sanitizer alone does not see a
// reader step past its block into free store. Free store is kept poisoned:
// the store's allocate and release are wrapped at link time (see
// CMakeLists.txt) to unpoison each block taken and poison what is given back.
void poisonStore(int32_t from, int32_t to) {
#ifdef FUZZ_GUARD_STORE
    if (to > from) ASAN_POISON_MEMORY_REGION(storeBytes(from), static_cast<size_t>(to - from));
#else
    (void)from;
    (void)to;
#endif
}

void unpoisonStore(int32_t from, int32_t to) {
#ifdef FUZZ_GUARD_STORE
    if (to > from) ASAN_UNPOISON_MEMORY_REGION(storeBytes(from), static_cast<size_t>(to - from));
#else
    (void)from;
    (void)to;
#endif
}

void poisonFreeStore() {
    poisonStore(storeNext, harness.guardHigh);
    harness.guardHigh = storeNext;
}

[[noreturn]] void cannotStart(const char* what) {
    std::fprintf(stderr, "fuzz harness: %s\n", what);
    std::abort();
}

// In memory when the host has a memory file system.
std::filesystem::path inputDirectory() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
    std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    return error ? std::filesystem::path(".") : temp;
}

// A harness killed by a fault leaves its input file behind: remove those of
// processes that are gone.
void removeStaleInputs(const std::filesystem::path& directory) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(FILE_PREFIX, 0) != 0) continue;
        long pid = std::strtol(name.c_str() + std::strlen(FILE_PREFIX), nullptr, 10);
        if (pid > 0 && pid != getpid() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            std::filesystem::remove(entry.path(), error);
    }
}

void removeInput() { std::remove(harness.path.c_str()); }

// Once per process: the store, the window table and the shared buffers.
void startOnce() {
    if (harness.ready) return;
    if (openProgramState(storeTopForKb(STORE_KB)) != 0) cannotStart("no store, window table or buffers");
    harness.guardHigh = storeTop;
    poisonFreeStore();
    std::filesystem::path directory = inputDirectory();
    removeStaleInputs(directory);
    harness.path = (directory / (FILE_PREFIX + std::to_string(getpid()) + ".bin")).string();
    std::atexit(removeInput);
    harness.ready = 1;
}

int writeInput(const uint8_t* data, size_t size) {
    std::FILE* file = std::fopen(harness.path.c_str(), "wb");
    if (file == nullptr) return 1;
    size_t written = size == 0 ? 0 : std::fwrite(data, 1, size, file);
    return (std::fclose(file) != 0) | (written != size);
}

int broken(const char* what, const ImageWindow& w, int status) {
    std::fprintf(stderr, "fuzz harness: %s (load status %d, %d x %d x %d, block %d..%d)\n", what, status,
                 w.pixelsPerLine, w.lineCount, w.bandCount, w.pixelStart, w.pixelEnd);
    return 1;
}

// Width x lines x bands when all three are positive and the product fits in
// 64 bits; -1 otherwise.
int64_t claimedBytes(const ImageWindow& w) {
    if (w.pixelsPerLine <= 0 || w.lineCount <= 0 || w.bandCount <= 0) return -1;
    int64_t bytes = 0;
    if (__builtin_mul_overflow(int64_t{w.pixelsPerLine} * w.lineCount, int64_t{w.bandCount}, &bytes)) return -1;
    return bytes;
}

int checkOutcome(int status, const ImageWindow& w) {
    if (status != 0)
        return w.pixelStart != 0 || w.pixelEnd != 0 ? broken("a failed load left a block", w, status) : 0;
    int64_t claimed = claimedBytes(w);
    if (claimed <= 0) return broken("a loaded image has no sane size", w, status);
    if (w.pixelStart == 0 || int64_t{w.pixelEnd} - w.pixelStart != claimed)
        return broken("a loaded image's block is not width x lines x bands bytes", w, status);
    return 0;
}

// Loads the input file into a fresh slot set up as preset, checks the
// outcome and closes the slot.
int loadAndCheck(LoadFormat format, const ImageWindow& preset, int32_t headerLength) {
    int32_t slot = 0;
    if (findFreeWindowSlot(&slot) != 0) return broken("no free window slot", preset, -1);
    ImageWindow& w = windowRecord[slot];
    w = preset;
    int32_t before = storeNext;
    int status = loadImage(harness.path.c_str(), &w, format, headerLength);
    int bad = checkOutcome(status, w);
    closeWindowSlot(slot);
    if (bad == 0 && storeNext != before) {
        std::fprintf(stderr, "fuzz harness: the store kept %d bytes after the window closed\n", storeNext - before);
        bad = 1;
    }
    return bad;
}

int fuzzFormat(LoadFormat format, const uint8_t* data, size_t size) {
    startOnce();
    if (writeInput(data, size) != 0) return broken("cannot write the input file", ImageWindow{}, -1);
    return loadAndCheck(format, ImageWindow{}, 0);
}

// A small W x L x B after a header, from the first four bytes (a zero gives
// the refusal of an empty image); the whole file as one line; and a header
// that runs past the end of the file.
void rawGeometries(const uint8_t* data, size_t size, RawGeometry* out) {
    uint8_t b[5] = {0, 0, 0, 0, 0};
    if (size > 0) std::memcpy(b, data, size < sizeof b ? size : sizeof b);
    int32_t length = size < static_cast<size_t>(RAW_LONGEST_LINE) ? static_cast<int32_t>(size) : RAW_LONGEST_LINE;
    out[0] = {b[0], b[1], b[2], b[3] & 3};
    out[1] = {0, length, 1, 1};
    out[2] = {length + b[4], 16, 16, 1};
}

}  // namespace

int fuzzGifReader(const uint8_t* data, size_t size) { return fuzzFormat(LOAD_GIF, data, size); }
int fuzzTiffReader(const uint8_t* data, size_t size) { return fuzzFormat(LOAD_TIFF, data, size); }
int fuzzVelkReader(const uint8_t* data, size_t size) { return fuzzFormat(LOAD_VELK, data, size); }
int fuzzPngReader(const uint8_t* data, size_t size) { return fuzzFormat(LOAD_PNG, data, size); }
int fuzzJpegReader(const uint8_t* data, size_t size) { return fuzzFormat(LOAD_JPEG, data, size); }

int fuzzRawReader(const uint8_t* data, size_t size) {
    startOnce();
    if (writeInput(data, size) != 0) return broken("cannot write the input file", ImageWindow{}, -1);
    RawGeometry geometries[RAW_GEOMETRIES];
    rawGeometries(data, size, geometries);
    int bad = 0;
    for (const RawGeometry& g : geometries) {
        // As Open's raw dialog leaves the window before the load.
        ImageWindow preset{};
        preset.bitsPerSample = 8;
        preset.pixelsPerLine = g.pixels;
        preset.lineCount = g.lines;
        preset.bandCount = g.bands;
        preset.colourKind = COLOURS_GREY;
        makeGreyRamp(preset.colours);
        bad |= loadAndCheck(LOAD_RAW, preset, g.header);
    }
    return bad;
}

// The store's allocate and release, as the readers call them once the link
// has wrapped them (-Wl,--wrap): the real ones, with the free store's poison
// kept up to date.
extern "C" {
int __real__Z19allocateImageMemorylPiS_(int64_t size, int32_t* start, int32_t* end);
void __real__Z18releaseImageMemoryii(int32_t end, int32_t start);

int __wrap__Z19allocateImageMemorylPiS_(int64_t size, int32_t* start, int32_t* end) {
    int status = __real__Z19allocateImageMemorylPiS_(size, start, end);
    if (status == 0) {
        unpoisonStore(*start, *end);
        if (*end > harness.guardHigh) harness.guardHigh = *end;
    }
    return status;
}

void __wrap__Z18releaseImageMemoryii(int32_t end, int32_t start) {
    __real__Z18releaseImageMemoryii(end, start);
    poisonFreeStore();
}
}
