// Undo steps on an 8192 x 8192 grey image: recording the step of an in-place
// command (band 0 kept) and undoing it (band and kept copy exchanged) each at
// most 2 x a memcpy of the image; the step of a size change, which keeps the
// old block and copies nothing, beside them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "store/image_steps.h"
#include "store/store.h"
#include "store/window_table.h"

[[noreturn]] void hostCloseRequested() { std::exit(1); }

namespace {

constexpr int32_t SIDE = 8192;
constexpr int64_t IMAGE_BYTES = int64_t{SIDE} * SIDE;
constexpr double MEMCPY_TIMES = 2.0;   // at most, of memcpy's time

int32_t slot = -1;
int32_t copyBlock = 0;   // memcpy's destination, in the store like the steps

void copyMemcpy(benchmark::State& state) {
    for (auto _ : state) {
        std::memcpy(storeBytes(copyBlock), storeBytes(windowRecord[slot].pixelStart), static_cast<size_t>(IMAGE_BYTES));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

// The step is the topmost block: dropping it moves nothing.
void recordBand(benchmark::State& state) {
    for (auto _ : state) {
        if (recordImageStep(slot, bandStep(0, 1)) != 0) state.SkipWithError("no room");
        benchmark::ClobberMemory();
        dropImageSteps(slot);
    }
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

// Undo and redo in turn: each exchanges the band with the kept copy.
void undoBand(benchmark::State& state) {
    if (recordImageStep(slot, bandStep(0, 1)) != 0) state.SkipWithError("no room");
    int16_t kind = 0;
    int64_t n = 0;
    for (auto _ : state) {
        if ((n++ & 1 ? redoImageStep(slot, &kind) : undoImageStep(slot, &kind)) != 0) state.SkipWithError("undo");
        benchmark::ClobberMemory();
    }
    dropImageSteps(slot);
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

void undoBlock(benchmark::State& state) {
    if (recordImageStep(slot, BLOCK_STEP) != 0) state.SkipWithError("no room");
    int16_t kind = 0;
    int64_t n = 0;
    for (auto _ : state)
        if ((n++ & 1 ? redoImageStep(slot, &kind) : undoImageStep(slot, &kind)) != 0) state.SkipWithError("undo");
    dropImageSteps(slot);
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

double rateOf(const std::string& name) {
    const double median = measuredRate(name + "_median");
    return median > 0 ? median : measuredRate(name);
}

void printTimes(const char* label, const std::string& ours, double goal) {
    const double a = rateOf(ours), copy = rateOf("Copy/memcpy");
    const double times = a > 0 ? copy / a : 0;
    char reference[96];
    if (goal > 0)
        std::snprintf(reference, sizeof reference, "at most %.1f x memcpy's time (%.0f against %.0f MB/s)", goal, a, copy);
    else
        std::snprintf(reference, sizeof reference, "shown beside: nothing is copied (memcpy %.0f MB/s)", copy);
    printFigure(label, times, "x", reference, goal > 0 ? a > 0 && times <= goal : -1);
}

}  // namespace

int main(int argc, char** argv) {
    startBenchStore(3 * IMAGE_BYTES + (int64_t{1} << 20));
    const std::vector<uint8_t> samples = photoLikeImage(SIDE, SIDE, 7);
    slot = makeBenchWindow(SIDE, SIDE, 1, samples.data());
    int32_t end = 0;
    if (allocateImageMemory(IMAGE_BYTES, &copyBlock, &end) != 0) return 1;
    // The room the steps take touched once, as a running program's store is.
    std::memset(storeBytes(end), 0, static_cast<size_t>(IMAGE_BYTES));
    benchmark::RegisterBenchmark("Copy/memcpy", copyMemcpy)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Record/band", recordBand)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Undo/band", undoBand)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Undo/block", undoBlock)->Unit(benchmark::kMillisecond);
    runShuffledMedians(argc, argv);
    printFiguresHeading("Undo steps, 8192 x 8192 grey (time against a memcpy of the image; medians of 5)");
    printTimes("record an in-place step", "Record/band", MEMCPY_TIMES);
    printTimes("undo an in-place step", "Undo/band", MEMCPY_TIMES);
    printTimes("undo a size change (no copy)", "Undo/block", -1);
    stopBenchStore();
    return 0;
}
