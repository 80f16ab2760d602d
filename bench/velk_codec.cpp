// VELK difference-rank coding on 4096 x 4096 images: writing and reading
// speed (at least 200 MB/s each), and the file size beside libpng's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "store/window_table.h"
#include "bench_support.h"
#include "formats/velk.h"
#include "platform/platform.h"
#include "store/store.h"

[[noreturn]] void hostCloseRequested() { std::exit(1); }

namespace {

constexpr double REQUIRED_RATE = 200;   // MB/s, both directions
// Holds for the banded image too: 1 x 4096 x 4096 bands is the same number of samples, so all
// rates share one unit.
constexpr int64_t IMAGE_BYTES = int64_t{BENCH_SIDE} * BENCH_SIDE;

struct Subject {
    const char* name;
    int32_t slot;
    std::string file;   // the coded file, for the reader
};

// The slot and the file are filled in by prepare, which must run before the benchmarks use them.
Subject subjects[2] = {{"photo", -1, ""}, {"flat", -1, ""}};

// The flat image's bytes as 4096 bands of 1 x 4096: a line a sample, which
// must cost no more than the same bytes as one band.
Subject bands = {"flat-bands", -1, ""};
constexpr double BANDS_SHARE = 0.5;   // of the flat image's rate, at least

// Writes to /dev/null, so the rate shows the coding and not the disk. The stream is opened once
// outside the loop, and the images simply follow each other into it.
void writeCoded(benchmark::State& state, const Subject* subject) {
    std::FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        if (writeVelkImage(sink, &windowRecord[subject->slot], 1) != CODEC_OK) state.SkipWithError("write failed");
    }
    std::fclose(sink);
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

// Finds and closes a slot in each round, so the decoded images do not add up in the store. The
// rate counts image bytes, whatever the size of the coded file.
void readCoded(benchmark::State& state, const Subject* subject) {
    for (auto _ : state) {
        int32_t slot = 0;
        findFreeWindowSlot(&slot);
        if (readVelkImage(subject->file.c_str(), &windowRecord[slot]) != CODEC_OK) state.SkipWithError("read failed");
        closeWindowSlot(slot);
    }
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

// The coded file of each image, kept for the reader and measured.
void prepare(Subject* s, const std::vector<uint8_t>& samples, int32_t width = BENCH_SIDE, int32_t bandCount = 1) {
    // The defaults make one band of 4096 x 4096. The banded subject passes width 1 and 4096 bands
    // instead, which reads the same sample bytes as a different shape.
    s->slot = makeBenchWindow(width, BENCH_SIDE, bandCount, samples.data());
    s->file = (std::filesystem::temp_directory_path() / ("velk-bench-" + std::string(s->name) + ".vlk")).string();
    std::FILE* f = std::fopen(s->file.c_str(), "wb");
    if (f == nullptr || writeVelkImage(f, &windowRecord[s->slot], 1) != CODEC_OK) std::exit(1);
    // Closing flushes the last buffered bytes; only then is the file complete for readCoded and
    // for the size taken in printRatios.
    std::fclose(f);
}

// Needs the coded files still on disk and the original samples, which are coded again as PNG for
// the comparison.
void printRatios(const std::vector<uint8_t>* images) {
    int widths[2][2] = {{0, 0}, {0, 0}};
    for (int i = 0; i < 2; i++) {
        uint8_t parameters[4] = {0, 0, 0, 0};
        std::FILE* f = std::fopen(subjects[i].file.c_str(), "rb");
        // Two 16-bit numbers, low byte first, stand at offset 1024 of the file: bytes 0 and 1 give
        // 0 | 1 << 8 = 256. If they cannot be read, both are shown as 0.
        if (f != nullptr && std::fseek(f, 1024, SEEK_SET) == 0 && std::fread(parameters, 1, 4, f) == 4) {
            widths[i][0] = parameters[0] | parameters[1] << 8;
            widths[i][1] = parameters[2] | parameters[3] << 8;
        }
        if (f != nullptr) std::fclose(f);
    }
    printFiguresHeading("Compression ratio (image bytes / file bytes), 4096 x 4096 grey");
    for (int i = 0; i < 2; i++) {
        // Above 1 means the file is smaller than the image: 16777216 image bytes in a file of
        // 8388608 give 2.00 : 1.
        double velk = static_cast<double>(IMAGE_BYTES) / static_cast<double>(std::filesystem::file_size(subjects[i].file));
        double png = static_cast<double>(IMAGE_BYTES) / static_cast<double>(pngFileSize(images[i].data(), BENCH_SIDE, BENCH_SIDE));
        char reference[64], name[64];
        std::snprintf(reference, sizeof reference, "libpng %.2f : 1", png);
        std::snprintf(name, sizeof name, "VELK coded, %s (U %d, N %d)", subjects[i].name, widths[i][0], widths[i][1]);
        // The -1 stands in place of a pass or fail result, since no goal is set for the ratio.
        printFigure(name, velk, ": 1", reference, -1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    startBenchStore(int64_t{256} << 20);
    std::vector<uint8_t> images[2] = {photoLikeImage(BENCH_SIDE, BENCH_SIDE, 1), flatImage(BENCH_SIDE, BENCH_SIDE)};
    for (int i = 0; i < 2; i++) {
        // Fills in the slot and the file before the subject's pointer is registered. The array is
        // of fixed size, so the pointer stays valid through the run.
        prepare(&subjects[i], images[i]);
        // The median of a few repetitions: a busy machine shows in one run.
        benchmark::RegisterBenchmark((std::string("VelkCodedWrite/") + subjects[i].name).c_str(), writeCoded, &subjects[i])
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark((std::string("VelkCodedRead/") + subjects[i].name).c_str(), readCoded, &subjects[i])
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    // The flat samples again, now as 4096 bands one pixel wide. Only the writer is registered for
    // this shape.
    prepare(&bands, images[1], 1, BENCH_SIDE);
    benchmark::RegisterBenchmark("VelkCodedWrite/flat-bands", writeCoded, &bands)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
    runBenchmarks(argc, argv);

    printFiguresHeading("VELK coded speed, 4096 x 4096 grey (MB/s of image, median of 5)");
    for (const char* direction : {"Write", "Read"}) {
        for (const Subject& s : subjects) {
            double rate = measuredRate(std::string("VelkCoded") + direction + "/" + s.name);
            printFigure(std::string("VELK coded ") + (direction[0] == 'W' ? "write, " : "read, ") + s.name, rate, "MB/s",
                        "at least 200 MB/s", rate >= REQUIRED_RATE);
        }
    }
    // Both rates come from the same run, so the limit moves with the machine: a flat rate of 800
    // MB/s asks at least 400 of the banded one.
    double flat = measuredRate("VelkCodedWrite/flat"), banded = measuredRate("VelkCodedWrite/flat-bands");
    char reference[64];
    std::snprintf(reference, sizeof reference, "at least %.0f%% of one band's %.0f MB/s", 100 * BANDS_SHARE, flat);
    printFigure("VELK coded write, flat as 4096 bands of 1", banded, "MB/s", reference, banded >= BANDS_SHARE * flat);
    // Has to come before the files are removed, as it reads their parameters and sizes.
    printRatios(images);
    for (const Subject& s : subjects) std::filesystem::remove(s.file);
    // This subject stands outside the array, so the loop above does not reach its file.
    std::filesystem::remove(bands.file);
    stopBenchStore();
    return 0;
}
