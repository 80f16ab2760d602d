// GIF on 4096 x 4096 images against giflib in the same run: decoding at
// least 2.5 x and encoding at least 3 x giflib's throughput.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "store/window_table.h"
#include "bench_support.h"
#include "formats/gif.h"
#include "store/store.h"

// Exits with status 1 straight away, so the temporary files that main removes at its end stay on
// disk.
[[noreturn]] void hostCloseRequested() { std::exit(1); }

namespace {

constexpr double DECODE_RATIO = 2.5;
constexpr double ENCODE_RATIO = 3.0;
// Rates count the bytes of the image, 16,777,216, and not those of the GIF file. Encoding and
// decoding are thus measured on the same scale, however well the image compresses.
constexpr int64_t IMAGE_BYTES = int64_t{BENCH_SIDE} * BENCH_SIDE;

struct Subject {
    const char* name;
    int32_t slot;
    std::vector<uint8_t> samples;
    std::vector<uint8_t> file;   // giflib's file of the image, decoded by both
    std::string path;            // the same bytes on disk, for our reader
};

Subject subjects[2] = {{"photo", -1, {}, {}, ""}, {"flat", -1, {}, {}, ""}};

// ---- giflib ---------------------------------------------------------------------

struct MemoryInput {
    // Borrowed from the caller, who has to keep the vector alive until the decoder is closed.
    const std::vector<uint8_t>* bytes;
    // Position of the next unread byte. It never passes the end, which keeps the subtraction in
    // readMemory from wrapping.
    size_t next;
};

// giflib's read callback. At the end of the data it hands over what is left, possibly 0 bytes, and
// giflib takes a count below the one it asked for as a read error.
int readMemory(GifFileType* gif, GifByteType* out, int count) {
    auto* in = static_cast<MemoryInput*>(gif->UserData);
    size_t n = std::min(static_cast<size_t>(count), in->bytes->size() - in->next);
    std::memcpy(out, in->bytes->data() + in->next, n);
    in->next += n;
    return static_cast<int>(n);
}

// giflib's write callback. It reports the full count even when out is null, because a smaller
// number would mean a write error to giflib; so the timed encoder can run without storing its
// file.
int appendMemory(GifFileType* gif, const GifByteType* bytes, int count) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    if (out != nullptr) out->insert(out->end(), bytes, bytes + count);
    return count;
}

// giflib's encoder with a 256-entry grey table, line by line; the file goes
// to out, or nowhere when out is null. 1 on an error.
int giflibEncode(const std::vector<uint8_t>& samples, std::vector<uint8_t>* out) {
    int error = 0;
    GifFileType* gif = EGifOpen(out, appendMemory, &error);
    if (gif == nullptr) return 1;
    GifColorType grey[256];
    for (int i = 0; i < 256; i++) grey[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(i), static_cast<GifByteType>(i)};
    ColorMapObject* map = GifMakeMapObject(256, grey);
    // The screen descriptor carries the grey table as the global one, so the image descriptor
    // passes no table of its own. If the first call fails, the second is not made.
    int failed = EGifPutScreenDesc(gif, BENCH_SIDE, BENCH_SIDE, 8, 0, map) == GIF_ERROR ||
                 EGifPutImageDesc(gif, 0, 0, BENCH_SIDE, BENCH_SIDE, false, nullptr) == GIF_ERROR;
    for (int32_t y = 0; y < BENCH_SIDE && !failed; y++) {
        // EGifPutLine takes a pointer to non-const pixels, hence the cast.
        auto* line = const_cast<GifPixelType*>(samples.data() + static_cast<size_t>(y) * BENCH_SIDE);
        failed = EGifPutLine(gif, line, BENCH_SIDE) == GIF_ERROR;
    }
    // The table can go here because giflib made its own copy for the screen descriptor.
    GifFreeMapObject(map);
    // Closing writes the end of the file, so its error counts as well. It is also called after an
    // earlier failure, to release the encoder.
    if (EGifCloseFile(gif, &error) == GIF_ERROR) failed = 1;
    return failed;
}

// giflib's decoder, line by line into a whole image. 1 on an error.
int giflibDecode(const std::vector<uint8_t>& file, std::vector<uint8_t>* image) {
    MemoryInput in = {&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&in, readMemory, &error);
    if (gif == nullptr) return 1;
    GifRecordType record;
    // Starts as failed, so a file that ends without an image is reported as an error.
    int failed = 1;
    while (DGifGetRecordType(gif, &record) != GIF_ERROR && record != TERMINATE_RECORD_TYPE) {
        if (record == IMAGE_DESC_RECORD_TYPE) {
            failed = DGifGetImageDesc(gif) == GIF_ERROR;
            int32_t width = gif->Image.Width, lines = gif->Image.Height;
            // A vector passed in again with the same image size keeps its memory, so repeated
            // decoding allocates for the first image alone.
            image->resize(static_cast<size_t>(width) * lines);
            for (int32_t y = 0; y < lines && !failed; y++)
                failed = DGifGetLine(gif, image->data() + static_cast<size_t>(y) * width, width) == GIF_ERROR;
            // Decoding stops after the first image; the rest of the file is not read.
            break;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) break;
            // An extension is a chain of blocks ended by a null one. The chain has to be read to
            // its end before the next record type can be asked for.
            while (block != nullptr && DGifGetExtensionNext(gif, &block) != GIF_ERROR) {}
        }
    }
    DGifCloseFile(gif, &error);
    return failed;
}

// ---- the benchmarks -----------------------------------------------------------------

void encodeOurs(benchmark::State& state, const Subject* subject) {
    // Writing to the null device leaves the cost of encoding without that of a disk. It is opened
    // once, outside the timed loop.
    std::FILE* sink = std::fopen("/dev/null", "wb");
    for (auto _ : state) {
        if (writeGifImage(sink, &windowRecord[subject->slot]) != CODEC_OK) state.SkipWithError("write failed");
    }
    std::fclose(sink);
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

void encodeGiflib(benchmark::State& state, const Subject* subject) {
    for (auto _ : state) {
        // The null output makes appendMemory discard the bytes, the counterpart of the null device
        // used for ours.
        if (giflibEncode(subject->samples, nullptr) != 0) state.SkipWithError("giflib failed");
    }
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

void decodeOurs(benchmark::State& state, const Subject* subject) {
    for (auto _ : state) {
        int32_t slot = 0;
        findFreeWindowSlot(&slot);
        if (readGifImage(subject->path.c_str(), &windowRecord[slot]) != CODEC_OK) state.SkipWithError("read failed");
        // Gives the slot back so the next iteration can find one and the images do not pile up in
        // the store. Finding the slot, reading the file and closing are part of the measured time.
        closeWindowSlot(slot);
    }
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

void decodeGiflib(benchmark::State& state, const Subject* subject) {
    // Declared outside the loop so that its memory is reused from one iteration to the next.
    std::vector<uint8_t> image;
    for (auto _ : state) {
        if (giflibDecode(subject->file, &image) != 0) state.SkipWithError("giflib failed");
    }
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

// giflib's file of the image, on disk for our reader; both decoders must
// give the image back.
void prepare(Subject* s) {
    s->slot = makeBenchWindow(BENCH_SIDE, BENCH_SIDE, 1, s->samples.data());
    if (giflibEncode(s->samples, &s->file) != 0) std::exit(1);
    // The subject's name in the file name keeps the two files apart.
    s->path = (std::filesystem::temp_directory_path() / ("velk-bench-" + std::string(s->name) + ".gif")).string();
    std::FILE* f = std::fopen(s->path.c_str(), "wb");
    if (f == nullptr || std::fwrite(s->file.data(), 1, s->file.size(), f) != s->file.size()) std::exit(1);
    std::fclose(f);
    std::vector<uint8_t> back;
    int32_t slot = 0;
    findFreeWindowSlot(&slot);
    // The order matters: the pixels of the slot are compared only after readGifImage has
    // succeeded. A mismatch ends the program, since speeds of decoders with different results
    // would not be comparable.
    if (giflibDecode(s->file, &back) != 0 || back != s->samples || readGifImage(s->path.c_str(), &windowRecord[slot]) != CODEC_OK ||
        std::memcmp(storeBytes(windowRecord[slot].pixelStart), s->samples.data(), s->samples.size()) != 0) {
        std::fprintf(stderr, "%s: the decoders do not agree\n", s->name);
        std::exit(1);
    }
    closeWindowSlot(slot);
}

// The names follow the pattern direction, side, subject, as in GifDecode/giflib/flat. printRatios
// puts the same names together again to find the rates.
void registerAll() {
    for (Subject& s : subjects) {
        std::string name = s.name;
        benchmark::RegisterBenchmark(("GifEncode/velk/" + name).c_str(), encodeOurs, &s)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GifEncode/giflib/" + name).c_str(), encodeGiflib, &s)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GifDecode/velk/" + name).c_str(), decodeOurs, &s)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GifDecode/giflib/" + name).c_str(), decodeGiflib, &s)->Unit(benchmark::kMillisecond);
    }
}

// The median of the repetitions when there were some, else the one run.
double rateOf(const std::string& name) {
    double median = measuredRate(name + "_median");
    return median > 0 ? median : measuredRate(name);
}

void printRatios() {
    printFiguresHeading("GIF speed against giflib, 4096 x 4096 grey (ours / giflib's MB/s of image, medians of 5)");
    for (const char* direction : {"Encode", "Decode"}) {
        double required = direction[0] == 'E' ? ENCODE_RATIO : DECODE_RATIO;
        for (const Subject& s : subjects) {
            double ours = rateOf(std::string("Gif") + direction + "/velk/" + s.name);
            double theirs = rateOf(std::string("Gif") + direction + "/giflib/" + s.name);
            // Throughput ratio, ours over giflib's, so higher is better: 600 against 200 MB/s
            // gives 3.0 and just meets the goal for encoding. Without a rate for giflib it is 0
            // and counts as missed.
            double ratio = theirs > 0 ? ours / theirs : 0;
            char reference[96];
            std::snprintf(reference, sizeof reference, "at least %.1f x (%.0f against %.0f MB/s)", required, ours, theirs);
            printFigure(std::string("GIF ") + (direction[0] == 'E' ? "encode, " : "decode, ") + s.name, ratio, "x",
                        reference, ours > 0 && ratio >= required);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The two windows take 16 MiB each, and a decoded image takes another 16 MiB while its slot is
    // open.
    startBenchStore(int64_t{256} << 20);
    // The samples have to be there before prepare, which encodes them. The indexes follow the
    // order of the names in subjects.
    subjects[0].samples = photoLikeImage(BENCH_SIDE, BENCH_SIDE, 1);
    subjects[1].samples = flatImage(BENCH_SIDE, BENCH_SIDE);
    for (Subject& s : subjects) prepare(&s);
    registerAll();
    runShuffledMedians(argc, argv);
    printRatios();
    // Removed after the run, because decodeOurs opens the file again in each iteration.
    for (const Subject& s : subjects) std::filesystem::remove(s.path);
    stopBenchStore();
    return 0;
}
