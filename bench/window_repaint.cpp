// A full repaint of a screen covered by several large image windows: the
// desktop, then every window whole from the back to the front, as a close,
// a drag or the end of the full-screen view does it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "store/window_table.h"
#include "bench_support.h"
#include "display/font.h"
#include "platform/platform.h"
#include "windows/image_window.h"
#include "ui/dialog_item.h"

// Nothing here idles, so the host never asks to close.
[[noreturn]] void hostCloseRequested() { std::exit(1); }

namespace {

struct Placed {
    int32_t width, lines;   // the image
    int32_t dx, dy;         // from its centred place
};

// Six windows of 300 x 250 up to full size, overlapping across the screen;
// each offset keeps its frame on the screen, as drags do.
constexpr Placed WINDOWS[] = {
    {1200, 900, 0, 0},    {600, 400, -11, 16},  {500, 350, 60, -40},
    {450, 300, -80, 60},  {400, 400, 110, -16}, {300, 250, -150, 80},
};
constexpr int WINDOW_COUNT = sizeof WINDOWS / sizeof WINDOWS[0];
constexpr double FRAME_MS = 1000.0 / 60.0;

void openBenchWindows() {
    for (const Placed& p : WINDOWS) {
        std::vector<uint8_t> samples = photoLikeImage(p.width, p.lines, static_cast<uint32_t>(p.width));
        int32_t slot = makeBenchWindow(p.width, p.lines, 1, samples.data());
        std::snprintf(windowRecord[slot].title, sizeof windowRecord[slot].title, "window %d", slot);
        if (layoutImageWindow(slot) != 0) std::exit(1);
        for (int32_t i = 0; i < windowItemCount[slot]; i++) {
            DialogItem& it = windowItems[slot][i];
            it.left += p.dx;
            it.right += p.dx;
            it.top += p.dy;
            it.bottom += p.dy;
        }
        const DialogItem& f = windowItems[slot][windowItemCount[slot] - 1];
        if (f.left < 0 || f.top < 16 || f.right >= SCREEN_WIDTH || f.bottom >= SCREEN_HEIGHT) {
            std::fprintf(stderr, "window %d leaves the screen\n", slot);
            std::exit(1);
        }
        drawImageWindow(slot, 1);
    }
}

void FullRepaint(benchmark::State& state) {
    for (auto _ : state) {
        repaintArea(0, 16, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1);
        benchmark::DoNotOptimize(platformFramebuffer()[SCREEN_BYTES / 2]);
    }
    // Counted in screens, so the rate gives the time of one repaint.
    state.SetBytesProcessed(state.iterations() * SCREEN_BYTES);
}
BENCHMARK(FullRepaint);

// One step of a drag: the band of a full-size window erased and drawn again.
void RubberBandStep(benchmark::State& state) {
    drawRubberBand(0, 16, 639, 479);
    for (auto _ : state) {
        eraseRubberBand(0, 16, 639, 479);
        drawRubberBand(0, 16, 639, 479);
    }
    eraseRubberBand(0, 16, 639, 479);
    state.SetBytesProcessed(state.iterations() * SCREEN_BYTES);
}
BENCHMARK(RubberBandStep);

double millisecondsPerScreen(const char* name) {
    double rate = measuredRate(name);
    return rate > 0 ? SCREEN_BYTES / (rate * 1e6) * 1000.0 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    startBenchStore(int64_t{64} * 1024 * 1024);
    installFont();
    openBenchWindows();
    runBenchmarks(argc, argv);
    stopBenchStore();

    printFiguresHeading("Window repaint, 640 x 480 screen");
    double repaint = millisecondsPerScreen("FullRepaint");
    printFigure("full repaint, 6 large windows", repaint, "ms",
                "well under a 60 Hz frame (16.7 ms): at most a quarter", repaint > 0 && repaint <= FRAME_MS / 4);
    double band = millisecondsPerScreen("RubberBandStep") * 1000.0;
    printFigure("drag step, full-size rubber band", band, "us", "shown beside it", -1);
    return 0;
}
