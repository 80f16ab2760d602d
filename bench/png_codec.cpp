// PNG on 2048 x 2048 images against libpng's simplified API in the same run,
// on the same files: reading libpng's files (grey, RGB, RGB interlaced) and
// writing at the default level. Goals, as ratios of our time to libpng's:
// a read at most 0.8, a write at most 1.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_support.h"
#include "formats/png.h"
#include "store/store.h"
#include "store/window_table.h"

// Times our PNG reader and writer against libpng and prints each ratio beside its goal, then
// compares the sizes of the written files. prepare fills subjects and the shared pixel buffers
// once, with the store already started, and registerAll passes pointers into subjects to the timed
// functions. The vector must therefore not change between registration and the end of the runs. A
// subject with a slot in the store is a write and the others are reads, and that choice decides
// which pair of functions runs.
[[noreturn]] void hostCloseRequested() { std::exit(1); }

namespace {

constexpr int32_t SIDE = 2048;
constexpr int64_t PLANE = int64_t{SIDE} * SIDE;

struct Subject {
    std::string name;
    std::string file;
    int32_t slot;        // the image in the store (writers); -1 for readers
    int32_t bands;
    int interlaced;
    double goal;         // our time over libpng's, at most
};

std::vector<Subject> subjects;
// Takes libpng's decoded pixels. It is sized for three bands and set aside once, so allocating it
// stays out of the timings.
std::vector<uint8_t> libpngBuffer;
std::vector<uint8_t> chunky;   // the written image's pixels for libpng

// The process id keeps the files of runs going on at the same time apart.
std::string benchPath(const std::string& leaf) {
    return (std::filesystem::temp_directory_path() / ("velk-bench-" + std::to_string(getpid()) + "-" + leaf)).string();
}

png_uint_32 formatOf(int32_t bands) { return bands == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY; }

// libpng's simplified writer cannot interlace: the classic one does it here.
void writeInterlaced(const std::string& path, const uint8_t* pixels, int32_t bands) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back to this point, so a failure in any later call here
    // ends the program.
    if (f == nullptr || setjmp(png_jmpbuf(png))) std::exit(1);
    png_init_io(png, f);
    png_set_IHDR(png, info, SIDE, SIDE, 8, bands == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Adam7 goes over the image in seven passes, so png_write_image needs pointers to all the rows
    // at once. For RGB a row is 2048 x 3 = 6144 bytes, and row 2 starts at 12288.
    std::vector<png_bytep> rows(SIDE);
    // The cast only satisfies libpng's row type; writing does not change the pixels.
    for (int32_t y = 0; y < SIDE; y++) rows[y] = const_cast<png_bytep>(pixels + size_t(y) * SIDE * bands);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

// Turns libpng's nonzero for success into 0, so callers can treat nonzero as failure. The row
// stride of 0 means packed rows.
int writeWithLibpng(const std::string& path, const uint8_t* pixels, int32_t bands) {
    // libpng requires the structure to be zeroed and its version set before use.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = image.height = SIDE;
    image.format = formatOf(bands);
    return png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, nullptr) ? 0 : 1;
}

void ourRead(benchmark::State& state, const Subject* s) {
    for (auto _ : state) {
        int32_t slot = 0;
        findFreeWindowSlot(&slot);
        if (readPngImage(s->file.c_str(), &windowRecord[slot]) != CODEC_OK) state.SkipWithError("read failed");
        // Returns the slot so that the next pass can find one free; this is part of our measured
        // time.
        closeWindowSlot(slot);
    }
    state.SetBytesProcessed(state.iterations() * PLANE * s->bands);
}

void libpngRead(benchmark::State& state, const Subject* s) {
    for (auto _ : state) {
        // A new structure for each pass, as beginning a read fills it with the state that
        // finishing the read uses up.
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&image, s->file.c_str())) state.SkipWithError("open failed");
        // Must come between the two calls: the first sets the file's own format, and the value
        // here tells the second which layout to produce.
        image.format = formatOf(s->bands);
        if (!png_image_finish_read(&image, nullptr, libpngBuffer.data(), 0, nullptr)) state.SkipWithError("read failed");
    }
    state.SetBytesProcessed(state.iterations() * PLANE * s->bands);
}

void ourWrite(benchmark::State& state, const Subject* s) {
    for (auto _ : state) {
        // The file is created and closed within each pass, as libpng's call does with its own.
        std::FILE* f = std::fopen(s->file.c_str(), "wb");
        if (f == nullptr || writePngImage(f, &windowRecord[s->slot]) != CODEC_OK) state.SkipWithError("write failed");
        if (f != nullptr) std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * PLANE * s->bands);
}

// From interleaved pixels, as its API takes them; gathering them from the
// bands is our writer's own cost and stays in our figure.
void libpngWrite(benchmark::State& state, const Subject* s) {
    // chunky holds the grey image first, so the RGB pixels begin PLANE = 4194304 bytes in. The
    // suffix keeps this file apart from ours for the size comparison later.
    for (auto _ : state)
        if (writeWithLibpng(s->file + ".libpng", chunky.data() + (s->bands == 3 ? PLANE : 0), s->bands) != 0)
            state.SkipWithError("write failed");
    state.SetBytesProcessed(state.iterations() * PLANE * s->bands);
}

// Expects bands whole planes one after the other. With three bands, i = 2 and b = 1, out[7] comes
// from planes[4194306].
std::vector<uint8_t> interleave(const std::vector<uint8_t>& planes, int32_t bands) {
    std::vector<uint8_t> out(planes.size());
    for (int64_t i = 0; i < PLANE; i++)
        for (int32_t b = 0; b < bands; b++) out[i * bands + b] = planes[b * PLANE + i];
    return out;
}

void prepare() {
    std::vector<uint8_t> grey = photoLikeImage(SIDE, SIDE, 1), rgb = grey;
    // Seed 1 is already the first band of rgb; seeds 2 and 3 append the other two.
    for (uint32_t seed : {2u, 3u}) {
        std::vector<uint8_t> plane = photoLikeImage(SIDE, SIDE, seed);
        rgb.insert(rgb.end(), plane.begin(), plane.end());
    }
    std::vector<uint8_t> rgbPixels = interleave(rgb, 3);
    // The grey pixels, then the RGB ones, for libpng's writes.
    chunky = grey;
    // Four planes' worth in all, 16777216 bytes. libpngWrite relies on this order for its offset.
    chunky.insert(chunky.end(), rgbPixels.begin(), rgbPixels.end());
    libpngBuffer.assign(3 * PLANE, 0);
    subjects.push_back({"read/grey", benchPath("grey.png"), -1, 1, 0, 0.8});
    subjects.push_back({"read/rgb", benchPath("rgb.png"), -1, 3, 0, 0.8});
    subjects.push_back({"read/rgb-interlaced", benchPath("rgb-adam7.png"), -1, 3, 1, 0.8});
    // The indexes follow the order of the three entries just added. These files are the readers'
    // input, so failing to make one ends the program.
    if (writeWithLibpng(subjects[0].file, grey.data(), 1) || writeWithLibpng(subjects[1].file, rgbPixels.data(), 3))
        std::exit(1);
    writeInterlaced(subjects[2].file, rgbPixels.data(), 3);
    // The store receives the samples band by band, whereas libpng writes the same images from
    // chunky.
    subjects.push_back({"write/grey", benchPath("ours-grey.png"), makeBenchWindow(SIDE, SIDE, 1, grey.data()), 1, 0, 1.0});
    subjects.push_back({"write/rgb", benchPath("ours-rgb.png"), makeBenchWindow(SIDE, SIDE, 3, rgb.data()), 3, 0, 1.0});
}

void registerAll() {
    for (const Subject& s : subjects) {
        bool writer = s.slot >= 0;
        // main asks for results under the same "Png/" names, so a change of prefix must be made in
        // both places.
        registerPair("Png/" + s.name, "libpng", &s, writer ? ourWrite : ourRead, writer ? libpngWrite : libpngRead);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Comes before prepare, which puts the images to be written into the store; they are used
    // until the runs end.
    startBenchStore(int64_t{256} << 20);
    prepare();
    registerAll();
    runShuffledMedians(argc, argv);

    printFiguresHeading("PNG, 2048 x 2048 photo-like images: our time over libpng's (simplified API, defaults)");
    for (const Subject& s : subjects)
        printTimeRatio("PNG " + s.name, "Png/" + s.name + "/velk", "Png/" + s.name + "/libpng", "libpng", s.goal);
    // What the writers' files come to beside each other.
    for (const Subject& s : subjects) {
        // Read subjects have no ".libpng" file. With an error code file_size does not throw for a
        // missing one, and the test on slot leaves those subjects out.
        std::error_code e;
        double ours = double(std::filesystem::file_size(s.file, e));
        double theirs = double(std::filesystem::file_size(s.file + ".libpng", e));
        if (s.slot >= 0 && !e && theirs > 0)
            std::printf("  %-40s %9.2f        reference: shown (libpng's file)\n", ("PNG " + s.name + " size ratio").c_str(),
                        ours / theirs);
    }
    // The files are kept until here because the size ratios above need them. Removing one that
    // does not exist does no harm.
    for (const Subject& s : subjects) {
        std::filesystem::remove(s.file);
        std::filesystem::remove(s.file + ".libpng");
    }
    stopBenchStore();
    return 0;
}
