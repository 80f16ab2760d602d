// Shared pieces of the benchmark programs: the package's store and buffers
// set up as the shell has them, the test images, libpng's size for the same
// image, and the figures printed beside their references after the run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t BENCH_SIDE = 4096;

// Lighting, texture and a little sensor noise: differences mostly small.
std::vector<uint8_t> photoLikeImage(int32_t width, int32_t lines, uint32_t seed);
// Large tiles of one value each: long runs.
std::vector<uint8_t> flatImage(int32_t width, int32_t lines);

// The program's state (openProgramState) with room for `bytes` of blocks.
void startBenchStore(int64_t bytes);
void stopBenchStore();
// An image window in a fresh slot holding the samples (grey table); its slot.
int32_t makeBenchWindow(int32_t width, int32_t lines, int32_t bands, const uint8_t* samples);

// The size of libpng's file for a grey image at its default settings.
size_t pngFileSize(const uint8_t* samples, int32_t width, int32_t lines);

// Runs the registered benchmarks with the console report, keeping each one's
// bytes per second.
void runBenchmarks(int argc, char** argv);
// The same as medians of five runs taken in shuffled order, so that a busy
// moment of the machine falls on both sides alike; options given on the
// command line come later and win.
void runShuffledMedians(int argc, char** argv);
// A benchmark's MB/s (10^6 bytes): the median of its repetitions, else its
// last run; 0 when it did not run.
double measuredRate(const std::string& benchmark);
// One line of the figures: name, value and unit, the reference, and whether it
// was met (1), missed (0) or is only shown beside it (-1).
void printFigure(const std::string& name, double value, const char* unit, const std::string& reference, int met);
void printFiguresHeading(const char* title);
// One line for two runs of the same work, ours and a reference's: our time
// over theirs (their rate over ours) beside the most it may be, or only shown
// when goal is 0; nothing when either did not run.
void printTimeRatio(const std::string& name, const std::string& ours, const std::string& theirs,
                    const char* reference, double goal);

// Registers the same work of a subject twice, as NAME/velk (ours) and
// NAME/REFERENCE, in milliseconds.
template <typename Subject>
void registerPair(const std::string& name, const std::string& reference, const Subject* s,
                  void (*ours)(benchmark::State&, const Subject*), void (*theirs)(benchmark::State&, const Subject*)) {
    benchmark::RegisterBenchmark((name + "/velk").c_str(), ours, s)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((name + "/" + reference).c_str(), theirs, s)->Unit(benchmark::kMillisecond);
}
