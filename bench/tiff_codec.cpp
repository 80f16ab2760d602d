// TIFF on 4096 x 4096 images against libtiff in the same run: writing the
// package's layout, reading it back, and reading libtiff's LZW, Deflate and
// PackBits files (grey, and RGB chunky for LZW). The reference of each
// figure is libtiff's rate on the same file; ours must be at least that.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "store/window_table.h"
#include "bench_support.h"
#include "formats/tiff.h"
#include "store/store.h"

// Ends the process with status 1 and does not come back to main, so a run stopped this way prints
// no figures.
[[noreturn]] void hostCloseRequested() { std::exit(1); }

namespace {

// Samples in one 8-bit band: 4096 x 4096 = 16777216. The 64-bit type carries over to the plane
// offsets and byte counts computed from it.
constexpr int64_t PLANE_BYTES = int64_t{BENCH_SIDE} * BENCH_SIDE;

// One file both readers take, or one image both writers store.
struct Subject {
    // Also the middle part of both benchmark names, so main finds the two rates again by building
    // the same strings.
    std::string name;      // "read-lzw/photo" ...
    std::string file;
    int32_t slot;          // the image in the store (writers), -1 for readers
    int64_t imageBytes;
};

std::vector<Subject> subjects;
std::vector<uint8_t> libtiffBuffer;   // where libtiff decodes to, allocated once

// The process id in the name keeps two benchmark runs at the same time from overwriting each
// other's files.
std::string benchPath(const std::string& leaf) {
    return (std::filesystem::temp_directory_path() / ("velk-bench-" + std::to_string(getpid()) + "-" + leaf)).string();
}

// libtiff's file of the samples (planes one after the other) in the given form.
void writeWithLibtiff(const std::string& path, const uint8_t* planes, uint16_t bands, uint16_t compression,
                      uint16_t predictor, uint16_t planar, uint32_t rowsPerStrip) {
    // Exits on failure instead of returning, since a reader registered for a missing file would
    // have nothing to measure.
    TIFF* t = TIFFOpen(path.c_str(), "w");
    if (t == nullptr) std::exit(1);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, BENCH_SIDE);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, BENCH_SIDE);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, bands);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, bands == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, planar);
    TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
    // The predictor tag belongs to the LZW and Deflate codecs, so libtiff accepts it only after
    // the compression is set. PackBits has no such tag, and its rows in prepare pass
    // PREDICTOR_NONE.
    if (predictor != PREDICTOR_NONE) TIFFSetField(t, TIFFTAG_PREDICTOR, predictor);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    std::vector<uint8_t> rows;
    // Chunky means the bands are interleaved pixel by pixel and one pass over the strips writes
    // them all. A single band has the same bytes in either layout and takes the plane-by-plane
    // path.
    int chunky = planar == PLANARCONFIG_CONTIG && bands > 1;
    // Rounded up, so a remainder of rows gets a strip of its own: 2 rows a strip give (4096 + 1) /
    // 2 = 2048 strips.
    uint32_t strips = (BENCH_SIDE + rowsPerStrip - 1) / rowsPerStrip;
    for (uint16_t b = 0; b < (chunky ? 1 : bands); b++) {
        for (uint32_t s = 0; s < strips; s++) {
            // The last strip holds only the rows that are left when rowsPerStrip does not divide
            // the height.
            uint32_t row0 = s * rowsPerStrip, n = BENCH_SIDE - row0 < rowsPerStrip ? BENCH_SIDE - row0 : rowsPerStrip;
            size_t pixels = size_t{n} * BENCH_SIDE;
            rows.resize(pixels * (chunky ? bands : 1));
            // Gathers the strip from the separate planes. With three chunky bands, pixel 1 of band
            // 2 lands at rows[1 * 3 + 2] = rows[5], taken from the third plane; with separate
            // planes, c stays 0 and b picks the plane.
            for (size_t i = 0; i < pixels; i++)
                for (uint16_t c = 0; c < (chunky ? bands : 1); c++)
                    rows[i * (chunky ? bands : 1) + c] =
                        planes[(chunky ? c : b) * PLANE_BYTES + size_t{row0} * BENCH_SIDE + i];
            // In the separate layout TIFF numbers all strips of band 0 first, then those of band
            // 1, hence b * strips + s. In the chunky layout b stays 0 and the number is just s.
            TIFFWriteEncodedStrip(t, b * strips + s, rows.data(), static_cast<tmsize_t>(rows.size()));
        }
    }
    TIFFClose(t);
}

// Times the whole path of loading an image: finding a free slot, decoding the file into it and
// closing it. The rate counts decoded image bytes, not file bytes, so files of different
// compression compare directly.
void ourRead(benchmark::State& state, const Subject* s) {
    for (auto _ : state) {
        int32_t slot = 0;
        findFreeWindowSlot(&slot);
        if (readTiffImage(s->file.c_str(), &windowRecord[slot]) != CODEC_OK) state.SkipWithError("read failed");
        // Closed within the loop so that each round gives its slot and block back; otherwise the
        // images would pile up in the store until no slot or room is left.
        closeWindowSlot(slot);
    }
    state.SetBytesProcessed(state.iterations() * s->imageBytes);
}

// Decodes strip after strip into one buffer, each placed right behind the one before. The samples
// stay in the file's order, so a chunky image remains interleaved here.
void libtiffRead(benchmark::State& state, const Subject* s) {
    for (auto _ : state) {
        TIFF* t = TIFFOpen(s->file.c_str(), "r");
        if (t == nullptr) {
            state.SkipWithError("open failed");
            break;
        }
        tmsize_t at = 0;
        for (uint32_t k = 0; k < TIFFNumberOfStrips(t); k++) {
            // A size of -1 asks for the whole strip, and the return value is the count of bytes
            // decoded, which moves the write position on. The buffer has to hold the largest
            // image, three planes.
            tmsize_t n = TIFFReadEncodedStrip(t, k, libtiffBuffer.data() + at, -1);
            if (n < 0) state.SkipWithError("strip failed");
            at += n;
        }
        TIFFClose(t);
    }
    state.SetBytesProcessed(state.iterations() * s->imageBytes);
}

// Opening and closing the file are part of the measured time, as they are in libtiffWrite, so both
// writers pay for creating the file.
void ourWrite(benchmark::State& state, const Subject* s) {
    for (auto _ : state) {
        std::FILE* f = std::fopen(s->file.c_str(), "wb");
        if (f == nullptr || writeTiffImage(f, &windowRecord[s->slot]) != CODEC_OK) state.SkipWithError("write failed");
        if (f != nullptr) std::fclose(f);
    }
    state.SetBytesProcessed(state.iterations() * s->imageBytes);
}

// Stores the same window as ourWrite, uncompressed and band by band, with the tags set afresh for
// each file.
void libtiffWrite(benchmark::State& state, const Subject* s) {
    const ImageWindow& w = windowRecord[s->slot];
    for (auto _ : state) {
        TIFF* t = TIFFOpen(s->file.c_str(), "w");
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, w.pixelsPerLine);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, w.lineCount);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, w.bandCount);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
        // One strip spans all the lines, so a band is one strip, the strip number equals the band
        // number, and each plane goes out of the store in a single call.
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, w.lineCount);
        for (int32_t b = 0; b < w.bandCount; b++)
            if (TIFFWriteEncodedStrip(t, b, storeBytes(w.pixelStart) + b * PLANE_BYTES, PLANE_BYTES) < 0)
                state.SkipWithError("write failed");
        TIFFClose(t);
    }
    state.SetBytesProcessed(state.iterations() * s->imageBytes);
}

// The slot of -1 is what makes registerAll choose the reading pair of functions.
void addReader(const std::string& name, const std::string& file, int64_t bytes) {
    subjects.push_back({"read-" + name, file, -1, bytes});
}

// Each benchmark keeps a pointer into subjects, so the list must be complete before this runs and
// must not grow afterwards: a reallocation would leave the pointers dangling.
void registerAll() {
    for (const Subject& s : subjects) {
        bool writer = s.slot >= 0;
        benchmark::RegisterBenchmark(("Tiff/" + s.name + "/velk").c_str(), writer ? ourWrite : ourRead, &s)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Tiff/" + s.name + "/libtiff").c_str(), writer ? libtiffWrite : libtiffRead, &s)
            ->Unit(benchmark::kMillisecond);
    }
}

void prepare() {
    std::vector<uint8_t> photo = photoLikeImage(BENCH_SIDE, BENCH_SIDE, 1), flat = flatImage(BENCH_SIDE, BENCH_SIDE);
    // The planes lie one after the other, seed 1 first, then seeds 2 and 3, which is the order
    // that makeBenchWindow and writeWithLibtiff are given.
    std::vector<uint8_t> rgb = photo;
    for (uint32_t seed : {2u, 3u}) {
        std::vector<uint8_t> plane = photoLikeImage(BENCH_SIDE, BENCH_SIDE, seed);
        rgb.insert(rgb.end(), plane.begin(), plane.end());
    }
    // Three planes, the largest image read. Filling it writes to the memory before any timing, so
    // first-touch costs do not fall on libtiff's first run.
    libtiffBuffer.assign(rgb.size(), 1);
    // Writers: the package's layout from the store. Readers: that file, then
    // libtiff's own compressed files (its default strips of about 8 KB).
    subjects.reserve(16);
    subjects.push_back({"write/photo", benchPath("ours-photo.tif"),
                        makeBenchWindow(BENCH_SIDE, BENCH_SIDE, 1, photo.data()), PLANE_BYTES});
    subjects.push_back({"write/rgb", benchPath("ours-rgb.tif"), makeBenchWindow(BENCH_SIDE, BENCH_SIDE, 3, rgb.data()),
                        3 * PLANE_BYTES});
    // Written here, outside the timing, so the uncompressed readers have their files even when a
    // filter leaves the writers out. The loop relies on the two writers being the first entries.
    for (int i = 0; i < 2; i++) {
        std::FILE* f = std::fopen(subjects[i].file.c_str(), "wb");
        if (f == nullptr || writeTiffImage(f, &windowRecord[subjects[i].slot]) != CODEC_OK) std::exit(1);
        std::fclose(f);
    }
    addReader("none/photo", subjects[0].file, PLANE_BYTES);
    addReader("none/rgb-planar", subjects[1].file, 3 * PLANE_BYTES);
    struct Coded {
        const char* name;
        const std::vector<uint8_t>* planes;
        uint16_t bands, compression, predictor, planar;
    };
    const Coded coded[] = {
        {"lzw/photo", &photo, 1, COMPRESSION_LZW, PREDICTOR_HORIZONTAL, PLANARCONFIG_CONTIG},
        {"lzw/flat", &flat, 1, COMPRESSION_LZW, PREDICTOR_NONE, PLANARCONFIG_CONTIG},
        {"lzw/rgb-chunky", &rgb, 3, COMPRESSION_LZW, PREDICTOR_HORIZONTAL, PLANARCONFIG_CONTIG},
        {"deflate/photo", &photo, 1, COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL, PLANARCONFIG_CONTIG},
        {"deflate/flat", &flat, 1, COMPRESSION_ADOBE_DEFLATE, PREDICTOR_NONE, PLANARCONFIG_CONTIG},
        {"packbits/flat", &flat, 1, COMPRESSION_PACKBITS, PREDICTOR_NONE, PLANARCONFIG_CONTIG},
        {"packbits/photo", &photo, 1, COMPRESSION_PACKBITS, PREDICTOR_NONE, PLANARCONFIG_CONTIG},
    };
    for (const Coded& c : coded) {
        // The slash would name a subdirectory, so "lzw/photo" becomes "lzw-photo.tif".
        std::string file = benchPath(std::string(c.name).replace(std::string(c.name).find('/'), 1, "-") + ".tif");
        // Whole rows that fit in 8192 bytes, but at least one: grey gives 8192 / 4096 = 2, while
        // RGB gives 8192 / 12288 = 0 and so takes 1.
        uint32_t rows = 8192 / (BENCH_SIDE * c.bands) > 0 ? 8192 / (BENCH_SIDE * c.bands) : 1;
        writeWithLibtiff(file, c.planes->data(), c.bands, c.compression, c.predictor, c.planar, rows);
        addReader(c.name, file, c.bands * PLANE_BYTES);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // A null handler silences libtiff's warnings, which would otherwise be printed among the
    // results.
    TIFFSetWarningHandler(nullptr);
    // Must come before prepare, which places the writers' images in the store.
    startBenchStore(int64_t{512} << 20);
    prepare();
    registerAll();
    runBenchmarks(argc, argv);

    printFiguresHeading("TIFF speed, 4096 x 4096 (MB/s of image), against libtiff on the same file");
    for (const Subject& s : subjects) {
        double ours = measuredRate("Tiff/" + s.name + "/velk"), theirs = measuredRate("Tiff/" + s.name + "/libtiff");
        if (ours == 0 || theirs == 0) continue;   // filtered out of this run
        char reference[64];
        std::snprintf(reference, sizeof reference, "libtiff %.1f MB/s", theirs);
        printFigure("TIFF " + s.name, ours, "MB/s", reference, ours >= theirs);
    }
    // The uncompressed readers share the writers' files, so two paths come up twice; remove just
    // returns false for a file already gone.
    for (const Subject& s : subjects) std::filesystem::remove(s.file);
    stopBenchStore();
    return 0;
}
