// The band histogram behind Statistics and Equalize against OpenCV's
// calcHist in the same run, one thread each, on 8192 x 8192 grey images (a
// photograph-like one and one of long runs of a value): at least 2.5 GB/s
// and at most 1.0 x calcHist's time.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "kernels/histogram.h"
#include "store/window_table.h"

// Ends the process at once with status 1, so neither the figures nor stopBenchStore follow. It
// stands outside the unnamed namespace because it needs external linkage.
[[noreturn]] void hostCloseRequested() { std::exit(1); }

namespace {

constexpr double HISTOGRAM_RATIO = 1.0;     // at most, of calcHist's time
constexpr double HISTOGRAM_RATE = 2500.0;   // at least, MB/s
constexpr int32_t SIDE = 8192;

struct Subject {
    const char* name;
    std::vector<uint8_t> (*make)(int32_t, int32_t);
    // Stays -1 until prepare has made the window, which must happen before the timed functions
    // index windowRecord with it.
    int32_t slot = -1;
    cv::Mat image;
};

std::vector<uint8_t> photo(int32_t width, int32_t lines) { return photoLikeImage(width, lines, 11); }

Subject subjects[] = {
    {"photo", photo, -1, {}},
    {"flat", flatImage, -1, {}},
};

constexpr int64_t BYTES = int64_t{SIDE} * SIDE;

void histogramOurs(benchmark::State& state, const Subject* s) {
    int64_t counts[GREY_LEVELS];
    for (auto _ : state) {
        bandHistogram(&windowRecord[s->slot], 0, counts);
        // Nobody reads the counts, so this keeps the compiler from dropping the work that fills
        // them.
        benchmark::DoNotOptimize(counts);
    }
    state.SetBytesProcessed(state.iterations() * BYTES);
}

void histogramOpenCv(benchmark::State& state, const Subject* s) {
    const int channels[] = {0};
    const int sizes[] = {GREY_LEVELS};
    // OpenCV takes the upper bound as exclusive, so it must be 256 for the value 255 to be
    // counted.
    const float range[] = {0, 256};
    const float* ranges[] = {range};
    cv::Mat hist;
    for (auto _ : state) {
        cv::calcHist(&s->image, 1, channels, cv::Mat(), hist, 1, sizes, ranges);
        benchmark::DoNotOptimize(hist.data);
    }
    state.SetBytesProcessed(state.iterations() * BYTES);
}

// Gives both sides the same samples. A newly made cv::Mat has no gaps between its rows, which is
// why one memcpy of the whole image will do.
void prepare(Subject* s) {
    const std::vector<uint8_t> samples = s->make(SIDE, SIDE);
    s->slot = makeBenchWindow(SIDE, SIDE, 1, samples.data());
    s->image = cv::Mat(SIDE, SIDE, CV_8UC1);
    std::memcpy(s->image.data, samples.data(), samples.size());
}

double rateOf(const std::string& name) {
    // measuredRate gives 0 for a name it has not kept; the plain name is then asked for, and there
    // too a median wins over a single run.
    const double median = measuredRate(name + "_median");
    return median > 0 ? median : measuredRate(name);
}

void printFigures() {
    printFiguresHeading("band histogram against OpenCV's calcHist, one thread (medians of 5)");
    for (const Subject& s : subjects) {
        const std::string n = std::string("/") + s.name;
        const double ours = rateOf("Histogram/velk" + n), theirs = rateOf("Histogram/opencv" + n);
        char reference[96];
        std::snprintf(reference, sizeof reference, "at least %.0f MB/s", HISTOGRAM_RATE);
        printFigure(std::string("histogram rate, ") + s.name, ours, "MB/s", reference, ours >= HISTOGRAM_RATE);
        // Both sides process the same number of bytes, so the time ratio is the inverse of the
        // rates: 3000 MB/s of ours against 2700 gives 0.9. The ratio is 0 when ours did not run,
        // hence the separate test of ours below.
        const double ratio = ours > 0 ? theirs / ours : 0;
        std::snprintf(reference, sizeof reference, "at most %.1f x calcHist's time (%.0f against %.0f MB/s)",
                      HISTOGRAM_RATIO, ours, theirs);
        printFigure(std::string("histogram time, ") + s.name, ratio, "x", reference, ours > 0 && ratio <= HISTOGRAM_RATIO);
    }
}

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    // The two windows take 64 MiB each, 128 of these 160 MiB.
    startBenchStore(int64_t{160} << 20);
    for (Subject& s : subjects) {
        prepare(&s);
        const std::string n = std::string("/") + s.name;
        // The benchmark keeps the address of s and follows it during the run; that works because
        // subjects is a static array and not a local copy.
        benchmark::RegisterBenchmark(("Histogram/velk" + n).c_str(), histogramOurs, &s)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Histogram/opencv" + n).c_str(), histogramOpenCv, &s)->Unit(benchmark::kMillisecond);
    }
    runShuffledMedians(argc, argv);
    printFigures();
    stopBenchStore();
    return 0;
}
