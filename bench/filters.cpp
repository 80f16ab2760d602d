// The FILTER kernels against OpenCV in the same run, one thread each, on a
// 1920 x 1080 and an 8192 x 8192 grey image: median 3 x 3 at most 1.0 x
// medianBlur(3); maximum and minimum at most 1.0 x dilate and erode of the
// same shape; the box averages at most 1.0 x blur; the derivatives at most
// 1.0 x Sobel; magnitude and orientation at most 1.5 x Sobel + magnitude +
// phase. Ours work in place, so each run starts again from the same samples
// (the copy is not timed).
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench_support.h"
#include "kernels/box_filter.h"
#include "kernels/edge_filter.h"
#include "kernels/order_filter.h"
#include "store/store.h"
#include "store/window_table.h"

// Stops the program with status 1, skipping the figures and the closing of the store. It has
// external linkage, unlike the rest of the file apart from main.
[[noreturn]] void hostCloseRequested() { std::exit(1); }

namespace {

struct Subject {
    const char* name;
    int32_t width, lines;
    int32_t slot = -1;
    // Kept after setup, because the filters overwrite the window's pixels and ours copies these
    // back before each run.
    std::vector<uint8_t> samples;
    cv::Mat image, out, dx, dy, angle;
};

Subject subjects[] = {{"1920x1080", 1920, 1080, -1, {}, {}, {}, {}, {}, {}}, {"8192x8192", 8192, 8192, -1, {}, {}, {}, {}, {}, {}}};

int64_t bytesOf(const Subject& s) { return int64_t{s.width} * s.lines; }

// Ours: the filter, and the shape OpenCV is given for it.
struct Case {
    const char* name;
    // One signature for the three kernels lets a table row name its filter; order, box and edge
    // below adapt the calls to it.
    int (*run)(const ImageWindow*, int32_t, int32_t);
    int32_t a, b;
    double goal;
    // Takes a Subject that can be changed, since OpenCV's results go into its matrices.
    void (*theirs)(Subject*);
};

int order(const ImageWindow* i, int32_t a, int32_t b) { return orderFilter(i, a, b); }
// The box filter has a single parameter, so the second number of the row is ignored and stands as
// 0 in the table.
int box(const ImageWindow* i, int32_t a, int32_t) { return boxFilter(i, a); }
int edge(const ImageWindow* i, int32_t a, int32_t b) { return edgeFilter(i, a, b); }

const cv::Mat SQUARE = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3));
// cv::Size takes the width first, so 3, 1 is a row of three pixels and 1, 3 below is a column.
const cv::Mat ROW = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 1));
const cv::Mat COLUMN = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(1, 3));

void gradientPipeline(Subject* s) {
    // The derivatives are made as floats because magnitude and phase accept floating-point input
    // only.
    cv::Sobel(s->image, s->dx, CV_32F, 1, 0, 3);
    cv::Sobel(s->image, s->dy, CV_32F, 0, 1, 3);
    cv::magnitude(s->dx, s->dy, s->out);
    cv::phase(s->dx, s->dy, s->angle);
}

// The functions for OpenCV capture nothing, which lets them become plain function pointers; they
// reach the shapes above as namespace constants. The single derivatives use CV_16S because a 3 x 3
// Sobel of bytes reaches 4 * 255 = 1020 either way. Magnitude and Orientation share one pipeline,
// so each is measured against the time for computing both.
const Case CASES[] = {
    {"Median3x3", order, ORDER_MEDIAN, SHAPE_SQUARE, 1.0, [](Subject* s) { cv::medianBlur(s->image, s->out, 3); }},
    {"Max3x3", order, ORDER_MAXIMUM, SHAPE_SQUARE, 1.0, [](Subject* s) { cv::dilate(s->image, s->out, SQUARE); }},
    {"Min3x3", order, ORDER_MINIMUM, SHAPE_SQUARE, 1.0, [](Subject* s) { cv::erode(s->image, s->out, SQUARE); }},
    {"Max3x1", order, ORDER_MAXIMUM, SHAPE_HORIZONTAL, 1.0, [](Subject* s) { cv::dilate(s->image, s->out, ROW); }},
    {"Min3x1", order, ORDER_MINIMUM, SHAPE_HORIZONTAL, 1.0, [](Subject* s) { cv::erode(s->image, s->out, ROW); }},
    {"Max1x3", order, ORDER_MAXIMUM, SHAPE_VERTICAL, 1.0, [](Subject* s) { cv::dilate(s->image, s->out, COLUMN); }},
    {"Min1x3", order, ORDER_MINIMUM, SHAPE_VERTICAL, 1.0, [](Subject* s) { cv::erode(s->image, s->out, COLUMN); }},
    {"Box2x2", box, BOX_2X2, 0, 1.0, [](Subject* s) { cv::blur(s->image, s->out, cv::Size(2, 2)); }},
    {"Box3x3", box, BOX_3X3, 0, 1.0, [](Subject* s) { cv::blur(s->image, s->out, cv::Size(3, 3)); }},
    {"Box3x1", box, BOX_HORIZONTAL, 0, 1.0, [](Subject* s) { cv::blur(s->image, s->out, cv::Size(3, 1)); }},
    {"Box1x3", box, BOX_VERTICAL, 0, 1.0, [](Subject* s) { cv::blur(s->image, s->out, cv::Size(1, 3)); }},
    {"SobelX", edge, EDGE_SOBEL, EDGE_HORIZONTAL, 1.0, [](Subject* s) { cv::Sobel(s->image, s->dx, CV_16S, 1, 0, 3); }},
    {"SobelY", edge, EDGE_SOBEL, EDGE_VERTICAL, 1.0, [](Subject* s) { cv::Sobel(s->image, s->dy, CV_16S, 0, 1, 3); }},
    {"Magnitude", edge, EDGE_SOBEL, EDGE_MAGNITUDE, 1.5, gradientPipeline},
    {"Orientation", edge, EDGE_SOBEL, EDGE_ORIENTATION, 1.5, gradientPipeline},
};

void ours(benchmark::State& state, Subject* s, const Case* c) {
    uint8_t* block = storeBytes(windowRecord[s->slot].pixelStart);
    for (auto _ : state) {
        state.PauseTiming();
        // Without this copy the second iteration would filter the output of the first, and the
        // content would drift away from what OpenCV is given.
        std::memcpy(block, s->samples.data(), s->samples.size());
        state.ResumeTiming();
        if (c->run(&windowRecord[s->slot], c->a, c->b) != FILTER_DONE) state.SkipWithError("filter");
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void theirs(benchmark::State& state, Subject* s, const Case* c) {
    // These calls read image and write to other matrices, so no copy back is needed here.
    for (auto _ : state) c->theirs(s);
    state.SetBytesProcessed(state.iterations() * bytesOf(*s));
}

void prepare(Subject* s) {
    s->samples = photoLikeImage(s->width, s->lines, 7);
    s->slot = makeBenchWindow(s->width, s->lines, 1, s->samples.data());
    s->image = cv::Mat(s->lines, s->width, CV_8UC1);
    std::memcpy(s->image.data, s->samples.data(), s->samples.size());
}

void registerAll() {
    for (Subject& s : subjects)
        for (const Case& c : CASES) {
            // This is a format with one open place for the side, such as Median3x3/%s/1920x1080.
            // The names of cases and subjects therefore must not contain a percent sign.
            const std::string n = std::string(c.name) + "/%s/" + s.name;
            char name[96];
            // The library keeps its own copy of a name, so the buffer can be used again for the
            // second one. A name beyond 95 characters would be cut and then not be found by
            // printRatios.
            std::snprintf(name, sizeof name, n.c_str(), "velk");
            benchmark::RegisterBenchmark(name, ours, &s, &c)->Unit(benchmark::kMillisecond);
            std::snprintf(name, sizeof name, n.c_str(), "opencv");
            benchmark::RegisterBenchmark(name, theirs, &s, &c)->Unit(benchmark::kMillisecond);
        }
}

double rateOf(const std::string& name) {
    // The suffixed name is tried first; if nothing is kept under it, the plain name gives the
    // median or the last run.
    const double median = measuredRate(name + "_median");
    return median > 0 ? median : measuredRate(name);
}

void printRatios() {
    printFiguresHeading("FILTER kernels against OpenCV, one thread (time ratio; medians of 5)");
    for (const Subject& s : subjects)
        for (const Case& c : CASES) {
            const double a = rateOf(std::string(c.name) + "/velk/" + s.name);
            const double b = rateOf(std::string(c.name) + "/opencv/" + s.name);
            // Time ratio from the two rates: ours at 400 MB/s against 560 gives 1.4, which meets a
            // goal of 1.5 but not one of 1.0. The 0 for a missing run of ours is kept from passing
            // by a > 0 below.
            const double ratio = a > 0 ? b / a : 0;
            char reference[96];
            std::snprintf(reference, sizeof reference, "at most %.1f x OpenCV's time (%.0f against %.0f MB/s)", c.goal, a, b);
            printFigure(std::string(c.name) + ", " + s.name, ratio, "x", reference, a > 0 && ratio <= c.goal);
        }
}

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    // The two windows take 69,182,464 of these 83,886,080 bytes. The copies in samples and in
    // OpenCV's matrices lie outside the store.
    startBenchStore(int64_t{80} << 20);
    // This fills samples and slot, which ours reads through the address it was registered with.
    for (Subject& s : subjects) prepare(&s);
    registerAll();
    runShuffledMedians(argc, argv);
    printRatios();
    stopBenchStore();
    return 0;
}
