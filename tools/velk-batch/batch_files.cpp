// velk-batch's work on files: each input read as Open reads it (raw as
// Import does), run's command applied, the result written as Save writes
// it, and many inputs at once on worker processes.
//
// The workers are processes, not threads: the store, the window table and
// the codecs' working state are one per process, so a worker a file gives
// each file all of them as they are in a program just started, and a file
// that brings its worker down takes no other file with it.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "batch.h"
#include "batch_names.h"
#include "formats/codec_file.h"
#include "formats/image_size.h"
#include "platform/platform.h"
#include "progress_bar.h"
#include "run_command.h"
#include "store/window_table.h"

namespace {

// What an image read in a format is written as when no --to is given.
struct WrittenAs {
    LoadFormat read;
    SaveFormat written;
};
constexpr WrittenAs WRITTEN_AS[] = {
    {LOAD_GIF, SAVE_GIF}, {LOAD_TIFF, SAVE_TIFF}, {LOAD_VELK, SAVE_VELK}, {LOAD_RAW, SAVE_RAW},
    {LOAD_PNG, SAVE_PNG}, {LOAD_JPEG, SAVE_JPEG},
};

SaveFormat writtenAs(LoadFormat read) {
    for (const WrittenAs& w : WRITTEN_AS)
        if (w.read == read) return w.written;
    return SAVE_VELK;
}

std::string standardInput;   // the file standard input was kept in, once read

// The path the readers are given for a name; 1 when standard input could
// not be kept.
int hostPathOf(const char* name, std::string* path) {
    if (std::strcmp(name, STANDARD_STREAM) != 0) {
        *path = name;
        return 0;
    }
    if (standardInput.empty() && platformSpoolStandardInput(&standardInput) != 0) return 1;
    *path = standardInput;
    return 0;
}

// How messages name a file.
const char* shownName(const char* name) { return std::strcmp(name, STANDARD_STREAM) == 0 ? "standard input" : name; }

// The statuses for which the host's last file call gave the reason.
const char* hostReason(CodecStatus status) {
    const bool host = status == CODEC_COULD_NOT_READ || status == CODEC_DETECTION_FAILED ||
                      status == CODEC_COULD_NOT_WRITE || status == CODEC_COULD_NOT_CREATE;
    return host ? platformFileFailure() : "";
}

// The system's line, then one naming the file, with the host's reason when
// it gave one; one write, so that workers' lines do not mix.
int reportFailure(const char* message, const char* name, const char* reason) {
    std::fprintf(stderr, "%s%s\nvelk-batch: %s%s%s\n", progressClearLine(), message, name, *reason != '\0' ? ": " : "",
                 reason);
    return 1;
}

// Samples the file did not hold were read as 0: a warning, or with
// --strict a failure.
int checkWhole(const Request& r, const char* name, const ImageWindow& w) {
    const int64_t missing = missingSamples();
    if (missing == 0) return 0;
    char reason[128];
    std::snprintf(reason, sizeof reason, "the file ends early: %lld of %lld samples missing",
                  static_cast<long long>(missing),
                  static_cast<long long>(imageBlockBytes(w.pixelsPerLine, w.lineCount, w.bandCount)));
    if (r.strict) return reportFailure(codecMessage(CODEC_COULD_NOT_READ), name, reason);
    std::fprintf(stderr, "%svelk-batch: %s: warning: %s, read as 0\n", progressClearLine(), name, reason);
    return 0;
}

void titleFromPath(const char* path, char* title) {
    const char* slash = std::strrchr(path, '/');
    std::snprintf(title, sizeof(ImageWindow::title), "%s", slash ? slash + 1 : path);
}

void setRawGeometry(const Request& r, ImageWindow* w) {
    w->bitsPerSample = 8;
    w->pixelsPerLine = r.raw[1];
    w->lineCount = r.raw[2];
    w->bandCount = r.raw[3];
    w->colourKind = COLOURS_GREY;
    makeGreyRamp(w->colours);
}

CodecStatus readInto(const Request& r, const char* name, ImageWindow* w, LoadFormat* format) {
    std::string path;
    if (hostPathOf(name, &path) != 0) return CODEC_COULD_NOT_READ;
    *format = r.from == LOAD_NONE ? detectFormat(path.c_str()) : r.from;
    if (*format == LOAD_NONE) return CODEC_DETECTION_FAILED;
    if (*format == LOAD_RAW) setRawGeometry(r, w);
    return loadImage(path.c_str(), w, *format, r.raw[0]);
}

// The file in a new image window: 0 with its slot, 1 after the messages
// with the slot free again.
int loadInput(const Request& r, const char* name, int32_t* slot, LoadFormat* format) {
    if (findFreeWindowSlot(slot) != 0) {
        std::fputs("ERROR... cannot open any more windows.\n", stderr);
        return 1;
    }
    ImageWindow& w = windowRecord[*slot];
    w = ImageWindow{};
    titleFromPath(name, w.title);
    CodecStatus status = readInto(r, name, &w, format);
    if (status != CODEC_OK) return reportFailure(codecMessage(status), shownName(name), hostReason(status));
    windowKind[*slot] = KIND_IMAGE;
    bringSlotToFront(*slot);
    if (checkWhole(r, shownName(name), w) == 0) return 0;
    closeWindowSlot(*slot);
    return 1;
}

int saveOutput(const char* output, const ImageWindow& w, SaveFormat to, int quality) {
    const bool stream = std::strcmp(output, STANDARD_STREAM) == 0;
    CodecStatus status = stream ? writeImageStream(stdout, &w, to, quality) : saveImageFile(output, &w, to, quality);
    if (status == CODEC_OK) return 0;
    return reportFailure(codecMessage(status), stream ? "standard output" : output, stream ? "" : hostReason(status));
}

int coreCount() {
    unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : static_cast<int>(cores);
}

// The workers running: each one's id and the index of its file.
struct Worker {
    int id;
    int file;
};

// Waits for one worker; 1 when its file failed. A worker ended by a signal
// has said nothing, so its file is named here.
int collectWorker(const Request& r, std::vector<Worker>* running) {
    int status = 0;
    int id = platformWaitWorker(&status);
    for (size_t k = 0; k < running->size(); k++) {
        if ((*running)[k].id != id) continue;
        if (status < 0)
            std::fprintf(stderr, "%svelk-batch: %s: stopped by signal %d\n", progressClearLine(), r.names[(*running)[k].file],
                         -status);
        running->erase(running->begin() + static_cast<long>(k));
        break;
    }
    return id < 0 || status != 0;
}

int convertOne(const Request& r, int file) {
    return convertFile(r, r.names[file], outputPath(r, r.names[file]).c_str(), r.to);
}

}  // namespace

int describeFile(const Request& r, const char* name) {
    int32_t slot = 0;
    LoadFormat format = LOAD_NONE;
    if (loadInput(r, name, &slot, &format) != 0) return 1;
    const ImageWindow& w = windowRecord[slot];
    std::printf("%s: %s %d x %d, %d band%s, %d bits, colour kind %d (%s)\n", shownName(name), titleOf(FORMAT_TITLES, format),
                w.pixelsPerLine, w.lineCount, w.bandCount, w.bandCount == 1 ? "" : "s", w.bitsPerSample,
                w.colourKind, titleOf(COLOUR_KINDS, int{w.colourKind}));
    closeWindowSlot(slot);
    return 0;
}

int convertFile(const Request& r, const char* input, const char* output, SaveFormat to) {
    int32_t slot = 0;
    LoadFormat format = LOAD_NONE;
    if (loadInput(r, input, &slot, &format) != 0) return 1;
    int failed = 0;
    if (r.command == BATCH_RUN && runImageCommand(slot) != 0) {
        std::fprintf(stderr, "velk-batch: %s\n", shownName(input));
        failed = 1;
    }
    if (r.outDirectory != nullptr && !r.toGiven) to = writtenAs(format);
    if (!failed && output != nullptr) failed = saveOutput(output, windowRecord[slot], to, r.quality);
    closeWindowSlot(slot);
    return failed;
}

std::string outputPath(const Request& r, const char* input) {
    const char* slash = std::strrchr(input, '/');
    std::string leaf = slash != nullptr ? slash + 1 : input;
    if (r.toGiven) {
        size_t dot = leaf.find_last_of('.');
        if (dot != std::string::npos && dot > 0) leaf.resize(dot);
        leaf += titleOf(EXTENSIONS, r.to);
    }
    return std::string(r.outDirectory) + "/" + leaf;
}

int convertEach(const Request& r) {
    const int jobs = r.jobs > 0 ? r.jobs : coreCount();
    std::vector<Worker> running;
    int next = 0, done = 0, failed = 0;
    progressFiles(0, r.nameCount);
    while (done < r.nameCount) {
        int id = next < r.nameCount && static_cast<int>(running.size()) < jobs ? platformStartWorker() : -1;
        if (id == 0) {
            progressQuiet();
            platformEndWorker(convertOne(r, next));
        }
        if (id > 0) {
            running.push_back({id, next++});
            continue;
        }
        // No worker to be had and none running: the file is done here.
        if (running.empty()) failed += convertOne(r, next++);
        else failed += collectWorker(r, &running);
        progressFiles(++done, r.nameCount);
    }
    progressFilesEnd();
    std::fprintf(stderr, "velk-batch: %d file%s, %d written, %d failed\n", r.nameCount, r.nameCount == 1 ? "" : "s",
                 r.nameCount - failed, failed);
    return failed != 0;
}
