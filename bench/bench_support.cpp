/*
 * Builds repeatable test images, places them in window slots of the store, runs the registered
 * benchmarks and prints figures from their rates. A program starts the store, makes its windows,
 * registers and runs its benchmarks, and then asks for figures. RateKeeper fills two file-wide
 * maps while the benchmarks run, and measuredRate reads them afterwards, so a rate asked for
 * before the run is 0. Setup failures in the store or a window end the process instead of being
 * returned.
 */
#include "bench_support.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "formats/progress.h"
#include "store/store.h"
#include "store/window_table.h"

namespace {

std::map<std::string, double> rates;     // the last run of each benchmark
std::map<std::string, double> medians;   // with repetitions, their median

// A linear congruential generator that relies on unsigned wraparound at 2^32. The low 8 bits of
// such a generator repeat with short periods, so they are dropped and 24 bits remain. State 1
// becomes 1015568748 and yields 3967065.
uint32_t nextRandom(uint32_t* state) {
    *state = *state * 1664525u + 1013904223u;
    return *state >> 8;
}

// Keeps bytes per second of each run, then reports as the console does.
struct RateKeeper : benchmark::ConsoleReporter {
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            auto found = run.counters.find("bytes_per_second");
            // A run that carries no byte rate has nothing to keep, but it still reaches the
            // console below.
            if (found == run.counters.end()) continue;
            // Mean, deviation and other aggregates carry the same counter, so they are passed
            // over; otherwise the last one reported would replace the median. Dividing by 1e6
            // turns 2.5e9 bytes per second into 2500 MB/s.
            if (run.run_type != Run::RT_Aggregate) rates[run.run_name.function_name] = found->second.value / 1e6;
            else if (run.aggregate_name == "median") medians[run.run_name.function_name] = found->second.value / 1e6;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

// Drops the data and adds up its length in the size_t that pngFileSize handed to png_set_write_fn.
void appendPng(png_structp png, png_bytep, png_size_t length) {
    *static_cast<size_t*>(png_get_io_ptr(png)) += length;
}

// An empty function is passed because libpng would otherwise use its default flush, which takes
// the io pointer for a FILE, and here it points to a size_t.
void flushPng(png_structp) {}

}  // namespace

std::vector<uint8_t> photoLikeImage(int32_t width, int32_t lines, uint32_t seed) {
    // A coarse random lattice, interpolated, gives texture at two scales.
    constexpr int CELL = 16;
    // The pixel loop reads the lattice point to the right of and below its cell. A width of 1930
    // has cells 0 to 120 and reads column 121, so it needs 122 columns: 1930 / 16 + 2.
    int32_t gw = width / CELL + 2, gh = lines / CELL + 2;
    std::vector<float> lattice(static_cast<size_t>(gw) * gh);
    for (float& v : lattice) v = static_cast<float>(nextRandom(&seed) % 1000) / 1000.0f;
    std::vector<uint8_t> out(static_cast<size_t>(width) * lines);
    for (int32_t y = 0; y < lines; y++) {
        for (int32_t x = 0; x < width; x++) {
            // Position inside the cell, from 0 to 15/16: x = 24 lies in cell 1 with fx = 0.5,
            // halfway between lattice columns 1 and 2.
            float fx = static_cast<float>(x % CELL) / CELL, fy = static_cast<float>(y % CELL) / CELL;
            size_t i = static_cast<size_t>(y / CELL) * gw + x / CELL;
            float top = lattice[i] * (1 - fx) + lattice[i + 1] * fx;
            float bottom = lattice[i + gw] * (1 - fx) + lattice[i + gw + 1] * fx;
            float texture = top * (1 - fy) + bottom * fy;
            float light = 0.5f + 0.35f * std::sin(x * 0.0011f + 0.4f) * std::cos(y * 0.0017f) +
                          0.1f * std::sin((x + 2 * y) * 0.004f);
            // Noise of -2 to 2 comes from the same sequence as the lattice, so the image depends
            // on the seed and on the order of the draws. Changing the loop order would change the
            // image.
            int noise = static_cast<int>(nextRandom(&seed) % 5) - 2;
            // Light lies between 0.05 and 0.95 and texture between 0 and 1, so v stays within
            // about 8 to 232. The clamp matters once these weights are raised.
            int v = static_cast<int>(light * 200 + texture * 40) + noise;
            out[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
    return out;
}

// Tiles are 512 pixels wide and 384 lines high. The cast to a byte wraps the value: tile 9 of the
// first row has 9 * 29 = 261 and is stored as 5.
std::vector<uint8_t> flatImage(int32_t width, int32_t lines) {
    std::vector<uint8_t> out(static_cast<size_t>(width) * lines);
    for (int32_t y = 0; y < lines; y++)
        for (int32_t x = 0; x < width; x++)
            out[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((x / 512) * 29 + (y / 384) * 53);
    return out;
}

// The benchmarks' progress: nothing shown, as nothing would be on a
// terminal-less run of velk-batch.
void progressBegin(const char*) {}
void progressUpdate(int64_t, int64_t) {}
void progressEnd() {}

void startBenchStore(int64_t bytes) {
    // STORE_BASE is added so that the caller's bytes count for blocks alone. The sum has to fit in
    // an int32_t.
    if (openProgramState(static_cast<int32_t>(STORE_BASE + bytes)) != 0) {
        std::fprintf(stderr, "no store\n");
        std::exit(1);
    }
}

void stopBenchStore() { closeProgramState(); }

int32_t makeBenchWindow(int32_t width, int32_t lines, int32_t bands, const uint8_t* samples) {
    int32_t slot = 0;
    if (findFreeWindowSlot(&slot) != 0) std::exit(1);
    ImageWindow& w = windowRecord[slot];
    // Clears whatever the slot's record held before, so fields not set below start from their
    // defaults.
    w = ImageWindow{};
    w.bitsPerSample = 8;
    w.pixelsPerLine = width;
    w.lineCount = lines;
    w.bandCount = bands;
    w.colourKind = COLOURS_GREY;
    makeGreyRamp(w.colours);
    int64_t size = int64_t{width} * lines * bands;
    // At 8 bits a sample takes one byte, so the sample count is also the block's size. The product
    // is formed in 64 bits.
    if (allocateImageMemory(size, &w.pixelStart, &w.pixelEnd) != 0) std::exit(1);
    std::memcpy(storeBytes(w.pixelStart), samples, static_cast<size_t>(size));
    windowKind[slot] = KIND_IMAGE;
    bringSlotToFront(slot);
    return slot;
}

size_t pngFileSize(const uint8_t* samples, int32_t width, int32_t lines) {
    size_t size = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so this has to come before the calls that
    // write. The result is then 0, whatever had been counted.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 0;
    }
    png_set_write_fn(png, &size, appendPng, flushPng);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(lines), 8, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < lines; y++)
        png_write_row(png, const_cast<png_bytep>(samples + static_cast<size_t>(y) * width));
    // The end of the file is written here, so size is complete only after this call.
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return size;
}

void runBenchmarks(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RateKeeper reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

// The program's name has to stay first, where the library expects it. The added options go between
// it and the caller's, so a --benchmark_repetitions=3 typed by the user is read after the 5 and
// replaces it.
void runShuffledMedians(int argc, char** argv) {
    std::vector<char*> args = {argv[0], const_cast<char*>("--benchmark_repetitions=5"),
                               const_cast<char*>("--benchmark_enable_random_interleaving=true"),
                               const_cast<char*>("--benchmark_report_aggregates_only=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    runBenchmarks(static_cast<int>(args.size()), args.data());
}

double measuredRate(const std::string& benchmark) {
    auto median = medians.find(benchmark);
    if (median != medians.end()) return median->second;
    auto found = rates.find(benchmark);
    return found == rates.end() ? 0 : found->second;
}

void printFiguresHeading(const char* title) { std::printf("\n%s\n", title); }

void printFigure(const std::string& name, double value, const char* unit, const std::string& reference, int met) {
    const char* verdict = met < 0 ? "" : met ? "  met" : "  BELOW";
    std::printf("  %-40s %9.1f %-5s  reference: %s%s\n", name.c_str(), value, unit, reference.c_str(), verdict);
}

void printTimeRatio(const std::string& name, const std::string& ours, const std::string& theirs,
                    const char* reference, double goal) {
    double ourRate = measuredRate(ours), theirRate = measuredRate(theirs);
    if (ourRate == 0 || theirRate == 0) return;   // filtered out of this run
    char text[96];
    if (goal > 0) std::snprintf(text, sizeof text, "at most %.2f (%s %.1f MB/s)", goal, reference, theirRate);
    else std::snprintf(text, sizeof text, "shown (%s %.1f MB/s)", reference, theirRate);
    // For equal work the time ratio is the inverse of the rates: ours at 500 MB/s against 400
    // gives 0.80, and at 400 against 500 it gives 1.25.
    double ratio = theirRate / ourRate;
    const char* verdict = goal <= 0 ? "" : ratio <= goal ? "  met" : "  BELOW";
    std::printf("  %-40s %9.2f        reference: %s%s\n", (name + " time ratio").c_str(), ratio, text, verdict);
}
