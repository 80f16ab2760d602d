// The ENHANCE kernels against OpenCV in the same run, one thread each, on a
// 1920 x 1080 and an 8192 x 8192 grey image: nearest and bilinear resize at
// most 1.3 x OpenCV's time, transpose and the quarter turn at most 1.0 x,
// the flips at least 80 % of memcpy's throughput, equalize at most 1.0 x
// equalizeHist.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "kernels/equalize.h"
#include "kernels/rotate.h"
#include "kernels/scale.h"
#include "store/store.h"
#include "store/window_table.h"
#include "ui/controls.h"

// Leaves with status 1 without returning to main. Its external linkage is why it stays out of the
// unnamed namespace.
[[noreturn]] void hostCloseRequested() { std::exit(1); }

namespace {

constexpr double RESIZE_RATIO = 1.3;    // at most, of OpenCV's time
constexpr double TURN_RATIO = 1.0;
constexpr double EQUALIZE_RATIO = 1.0;
constexpr double FLIP_SHARE = 0.8;      // at least, of memcpy's throughput

struct Subject {
    const char* name;
    int32_t width, lines;
    // Factors: one that falls on whole pixels, one that does not; both give
    // at most 1024 pixels a line.
    const char* factors[2];
    // The slot and the result block are placeholders until prepare sets them, and the timed
    // functions use both.
    int32_t slot = -1;
    int32_t result = 0;   // a block for the results that have another size
    cv::Mat image;        // the same samples for OpenCV
    cv::Mat out;
};

Subject subjects[] = {
    {"1920x1080", 1920, 1080, {"0.5", ".53"}, -1, 0, {}, {}},
    {"8192x8192", 8192, 8192, {".125", ".123"}, -1, 0, {}, {}},
};

// Bytes of the source image, 2,073,600 for 1920 x 1080. Resizes are also counted by their source,
// so both sides of a pair divide the same number by their time.
int64_t bytesOf(const Subject& s) { return int64_t{s.width} * s.lines; }

// Derives the two forms of a factor from one text: whole thousandths, and the real number that
// parseField leaves in the dialog field. snprintf cuts the text to the field's room.
ScaleFactor factorOf(const char* text) {
    DialogItem field{ITEM_REAL, 0, 0, 0, 0, 0, 5, "", 0.0, 0};
    std::snprintf(field.text, sizeof field.text, "%s", text);
    parseField(&field, 0);
    return ScaleFactor{thousandthsOfText(text), static_cast<float>(field.realValue)};
}

void resizeOurs(benchmark::State& state, const Subject* s, const char* factor, int bilinear) {
    const ScaleRequest r{factorOf(factor), factorOf(factor), bilinear};
    int32_t width = 0, lines = 0;
    // The size is worked out before the loop and is not timed. After SkipWithError the library
    // does not enter the loop, so a failed size never reaches resampleBands.
    if (scaledSize(&windowRecord[s->slot], &r, &width, &lines) != SCALE_DONE) state.SkipWithError("size");
    for (auto _ : state)
        if (resampleBands(&windowRecord[s->slot], &r, s->result, width, lines) != SCALE_DONE) state.SkipWithError("scale");
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void resizeOpenCv(benchmark::State& state, Subject* s, const char* factor, int bilinear) {
    const int32_t k = thousandthsOfText(factor);
    // The size is cut down to whole pixels: 1920 x 1080 at 530 thousandths gives 1017.6 x 572.4,
    // so 1017 x 572. With the two zeros in the call below, OpenCV derives its factors from this
    // size.
    const cv::Size size(static_cast<int>(int64_t{s->width} * k / 1000), static_cast<int>(int64_t{s->lines} * k / 1000));
    for (auto _ : state) cv::resize(s->image, s->out, size, 0, 0, bilinear ? cv::INTER_LINEAR : cv::INTER_NEAREST);
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void transposeOurs(benchmark::State& state, const Subject* s) {
    for (auto _ : state) transposeBands(&windowRecord[s->slot], s->result);
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void transposeOpenCv(benchmark::State& state, Subject* s) {
    // OpenCV reallocates out when the size or type it needs differs from the last use. The
    // subject's benchmarks share out, so the first iteration after another one may include an
    // allocation.
    for (auto _ : state) cv::transpose(s->image, s->out);
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

// The quarter turn as the command does it once its block is had: every band
// mirrored in place, then transposed.
void turnOurs(benchmark::State& state, const Subject* s) {
    for (auto _ : state) {
        // Mirroring and then transposing makes a counterclockwise turn: the top right pixel goes
        // to the top left and stays there in the transpose. This matches the direction asked of
        // OpenCV below. The window stays mirrored afterwards, so successive iterations start from
        // alternating images with the same number of bytes to move.
        mirrorLines(&windowRecord[s->slot], 1);
        transposeBands(&windowRecord[s->slot], s->result);
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void turnOpenCv(benchmark::State& state, Subject* s) {
    for (auto _ : state) cv::rotate(s->image, s->out, cv::ROTATE_90_COUNTERCLOCKWISE);
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void mirrorOurs(benchmark::State& state, const Subject* s) {
    // The mirror is done in place, so a second iteration undoes the first; the amount of work
    // stays the same.
    for (auto _ : state) mirrorLines(&windowRecord[s->slot], 0);
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void flipOurs(benchmark::State& state, const Subject* s) {
    for (auto _ : state) flipLinesVertically(&windowRecord[s->slot]);
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void copyMemcpy(benchmark::State& state, const Subject* s) {
    for (auto _ : state) {
        std::memcpy(storeBytes(s->result), storeBytes(windowRecord[s->slot].pixelStart), static_cast<size_t>(bytesOf(*s)));
        // Makes the compiler treat the copied bytes as read, so it cannot drop a copy whose result
        // is unused.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void equalizeOurs(benchmark::State& state, const Subject* s) {
    for (auto _ : state) equalizeImage(&windowRecord[s->slot]);
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void equalizeOpenCv(benchmark::State& state, Subject* s) {
    // Reads image and writes out, so the input is the same in each iteration.
    for (auto _ : state) cv::equalizeHist(s->image, s->out);
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void prepare(Subject* s) {
    std::vector<uint8_t> samples = photoLikeImage(s->width, s->lines, 7);
    s->slot = makeBenchWindow(s->width, s->lines, 1, samples.data());
    int32_t end = 0;
    // A block of the source's size is enough: a transpose keeps the pixel count, and the factors
    // are below 1. The largest, .53, needs 1017 x 572 = 581,724 of 2,073,600 bytes. The end that
    // the allocator reports is not needed later.
    if (allocateImageMemory(bytesOf(*s), &s->result, &end) != 0) std::exit(1);
    s->image = cv::Mat(s->lines, s->width, CV_8UC1);
    std::memcpy(s->image.data, samples.data(), samples.size());
}

// Callers name the types in A themselves. They pass &s, which is a Subject*, and where the
// function takes a const Subject* the compiler would otherwise deduce two different types for the
// same place.
template <typename... A>
void add(const std::string& name, void (*f)(benchmark::State&, A...), A... args) {
    benchmark::RegisterBenchmark(name.c_str(), f, args...)->Unit(benchmark::kMillisecond);
}

// printRatios builds these names again to look up the rates, so a change of spelling has to be
// made in both, or the rate is read as 0. One such name is ResizeBilinear/.53/opencv/1920x1080.
void registerAll() {
    for (Subject& s : subjects) {
        const std::string n = std::string("/") + s.name;
        for (int bilinear : {0, 1})
            for (const char* f : s.factors) {
                const std::string kind = std::string(bilinear ? "Bilinear" : "Nearest") + "/" + f;
                // The benchmark keeps the pointers &s and f. Both lead to static data and stay
                // valid until the run.
                add<const Subject*, const char*, int>("Resize" + kind + "/velk" + n, resizeOurs, &s, f, bilinear);
                add<Subject*, const char*, int>("Resize" + kind + "/opencv" + n, resizeOpenCv, &s, f, bilinear);
            }
        add<const Subject*>("Transpose/velk" + n, transposeOurs, &s);
        add<Subject*>("Transpose/opencv" + n, transposeOpenCv, &s);
        add<const Subject*>("QuarterTurn/velk" + n, turnOurs, &s);
        add<Subject*>("QuarterTurn/opencv" + n, turnOpenCv, &s);
        add<const Subject*>("HorizontalFlip/velk" + n, mirrorOurs, &s);
        add<const Subject*>("VerticalFlip/velk" + n, flipOurs, &s);
        add<const Subject*>("Copy/memcpy" + n, copyMemcpy, &s);
        add<const Subject*>("Equalize/velk" + n, equalizeOurs, &s);
        add<Subject*>("Equalize/opencv" + n, equalizeOpenCv, &s);
    }
}

double rateOf(const std::string& name) {
    // An unknown name comes back as 0, and then the plain name is tried, under which measuredRate
    // also looks for a median first.
    const double median = measuredRate(name + "_median");
    return median > 0 ? median : measuredRate(name);
}

// Time ratio ours / theirs, from the two throughputs.
void printTimeRatio(const std::string& label, const std::string& ours, const std::string& theirs, double goal) {
    const double a = rateOf(ours), b = rateOf(theirs);
    // A missing run of ours gives 0, which would pass as a very good ratio; the test a > 0 below
    // prevents that.
    const double ratio = a > 0 ? b / a : 0;
    char reference[96];
    std::snprintf(reference, sizeof reference, "at most %.1f x OpenCV's time (%.0f against %.0f MB/s)", goal, a, b);
    printFigure(label, ratio, "x", reference, a > 0 && ratio <= goal);
}

void printRatios() {
    printFiguresHeading("ENHANCE kernels against OpenCV, one thread (time ratio, or share of memcpy; medians of 5)");
    for (const Subject& s : subjects) {
        const std::string n = std::string("/") + s.name;
        for (int bilinear : {0, 1})
            for (const char* f : s.factors) {
                const std::string kind = std::string(bilinear ? "Bilinear" : "Nearest") + "/" + f;
                printTimeRatio(std::string(bilinear ? "bilinear " : "nearest ") + f + ", " + s.name,
                               "Resize" + kind + "/velk" + n, "Resize" + kind + "/opencv" + n, RESIZE_RATIO);
            }
        printTimeRatio(std::string("transpose, ") + s.name, "Transpose/velk" + n, "Transpose/opencv" + n, TURN_RATIO);
        printTimeRatio(std::string("90 degree rotate, ") + s.name, "QuarterTurn/velk" + n, "QuarterTurn/opencv" + n,
                       TURN_RATIO);
        const double copy = rateOf("Copy/memcpy" + n);
        for (const char* flip : {"HorizontalFlip", "VerticalFlip"}) {
            const double rate = rateOf(std::string(flip) + "/velk" + n);
            char reference[96];
            std::snprintf(reference, sizeof reference, "at least %.0f %% of memcpy (%.0f against %.0f MB/s)",
                          FLIP_SHARE * 100, rate, copy);
            // This is a share of throughput, so higher is better, unlike the time ratios around
            // it: 9000 against 10000 MB/s is 0.9, printed as 90 % and met. Without a memcpy rate
            // the share is 0 and counts as missed.
            const double share = copy > 0 ? rate / copy : 0;
            printFigure(std::string(flip[0] == 'H' ? "horizontal flip, " : "vertical flip, ") + s.name, share * 100,
                        "%", reference, rate > 0 && share >= FLIP_SHARE);
        }
        printTimeRatio(std::string("equalize, ") + s.name, "Equalize/velk" + n, "Equalize/opencv" + n, EQUALIZE_RATIO);
    }
}

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    // Each subject needs a window and a result block of its image size. Together they take
    // 138,364,928 of these 209,715,200 bytes.
    startBenchStore(int64_t{200} << 20);
    for (Subject& s : subjects) prepare(&s);
    // Registration follows the preparation, and the figures follow the run, since printRatios
    // reads the rates that the run leaves behind.
    registerAll();
    runShuffledMedians(argc, argv);
    printRatios();
    stopBenchStore();
    return 0;
}
