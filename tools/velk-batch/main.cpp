// velk-batch: the package's readers and writers from the command line, on the
// headless back end, through the same store and code as Open and Save.
//
//   velk-batch info FILE [--from ...] [--raw HEADER,PIXELS,LINES,BANDS]
//   velk-batch convert IN OUT [--from auto|gif|tiff|velk|raw]
//                      [--raw HEADER,PIXELS,LINES,BANDS]
//                      [--to velk|velk-compressed|gif|tiff|raw]
//   velk-batch run COMMAND [options] IN OUT      (run_command.cpp)
//
// Options may stand anywhere. The system's messages are lines on standard
// error; exit 0 on success, 1 on failure, 2 on a usage error.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "store/shared_buffers.h"
#include "store/window_table.h"
#include "display/palette.h"
#include "formats/image_io.h"
#include "platform/platform.h"
#include "store/store.h"
#include "dialogs/message.h"
#include "run_command.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int FROM_AUTO = 0;

constexpr const char* USAGE =
    "usage: velk-batch info FILE [--from auto|gif|tiff|velk|raw] [--raw HEADER,PIXELS,LINES,BANDS]\n"
    "       velk-batch convert IN OUT [--from auto|gif|tiff|velk|raw] [--raw HEADER,PIXELS,LINES,BANDS]\n"
    "                                 [--to velk|velk-compressed|gif|tiff|raw]\n"
    "OUT's extension gives the output format without --to: .vlk (VELK uncompressed), .gif,\n"
    ".tif or .tiff, .img (raw).\n";

struct Named {
    const char* name;
    int code;
};

constexpr Named FROM_NAMES[] = {
    {"auto", FROM_AUTO}, {"gif", LOAD_GIF}, {"tiff", LOAD_TIFF}, {"velk", LOAD_VELK}, {"raw", LOAD_RAW},
};
constexpr Named TO_NAMES[] = {
    {"velk", SAVE_VELK}, {"velk-compressed", SAVE_VELK_COMPRESSED}, {"gif", SAVE_GIF},
    {"tiff", SAVE_TIFF}, {"raw", SAVE_RAW},
};
constexpr Named EXTENSIONS[] = {
    {".vlk", SAVE_VELK}, {".gif", SAVE_GIF}, {".tif", SAVE_TIFF}, {".tiff", SAVE_TIFF}, {".img", SAVE_RAW},
};
constexpr Named FORMAT_TITLES[] = {
    {"GIF", LOAD_GIF}, {"TIFF", LOAD_TIFF}, {"VELK", LOAD_VELK}, {"raw", LOAD_RAW},
};
constexpr Named COLOUR_KINDS[] = {
    {"grey", COLOURS_GREY}, {"spectrum", COLOURS_SPECTRUM}, {"own table", COLOURS_OWN},
};

struct Request {
    const char* positional[4];   // the command, run's COMMAND, and up to two file names
    int positionalCount;
    int from;                    // FROM_AUTO or a load code
    int to;                      // a save code, or -1 for OUT's extension
    int rawGiven;
    int32_t raw[4];              // header, pixels, lines, bands
};

bool sameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

template <size_t N>
int lookUp(const Named (&table)[N], const char* name) {
    for (const Named& n : table)
        if (sameIgnoringCase(n.name, name)) return n.code;
    return -1;
}

template <size_t N>
const char* titleOf(const Named (&table)[N], int code) {
    for (const Named& n : table)
        if (n.code == code) return n.name;
    return "unknown";
}

int usageError(const char* what, const char* detail) {
    std::fprintf(stderr, "velk-batch: %s%s\n%s%s", what, detail, USAGE, RUN_USAGE);
    return EXIT_USAGE;
}

// "HEADER,PIXELS,LINES,BANDS": four decimal numbers of at most 9 digits.
int parseRaw(const char* text, int32_t* values) {
    for (int i = 0; i < 4; i++) {
        int digits = 0;
        int32_t v = 0;
        for (; *text >= '0' && *text <= '9' && digits < 10; text++, digits++) v = v * 10 + (*text - '0');
        if (digits == 0 || digits > 9 || *text != (i == 3 ? '\0' : ',')) return 1;
        values[i] = v;
        if (i < 3) text++;
    }
    return 0;
}

// One option at argv[*i] (value inline after '=' or in the next argument).
int parseOption(int argc, char** argv, int* i, Request* r) {
    std::string option = argv[*i];
    std::string value;
    size_t equals = option.find('=');
    if (equals != std::string::npos) {
        value = option.substr(equals + 1);
        option.resize(equals);
    } else if (option == "--from" || option == "--to" || option == "--raw") {
        if (*i + 1 >= argc) return usageError("missing value after ", option.c_str());
        value = argv[++*i];
    }
    if (option == "--from") {
        r->from = lookUp(FROM_NAMES, value.c_str());
        if (r->from < 0) return usageError("unknown input format ", value.c_str());
    } else if (option == "--to") {
        r->to = lookUp(TO_NAMES, value.c_str());
        if (r->to < 0) return usageError("unknown output format ", value.c_str());
    } else if (option == "--raw") {
        if (parseRaw(value.c_str(), r->raw) != 0) return usageError("--raw wants HEADER,PIXELS,LINES,BANDS, not ", value.c_str());
        r->rawGiven = 1;
    } else {
        return usageError("unknown option ", argv[*i]);
    }
    return 0;
}

int parseArguments(int argc, char** argv, Request* r) {
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], "--", 2) == 0 && argv[i][2] != '\0') {
            int status = takeRunOption(argc, argv, &i);
            if (status == 1) continue;
            if (status == 0) status = parseOption(argc, argv, &i, r);
            if (status != 0) return status;
        } else if (r->positionalCount < 4) {
            r->positional[r->positionalCount++] = argv[i];
        } else {
            return usageError("too many names: ", argv[i]);
        }
    }
    if (r->positionalCount == 0) return usageError("no command", "");
    const char* command = r->positional[0];
    int wanted = std::strcmp(command, "info") == 0 ? 2 : std::strcmp(command, "convert") == 0 ? 3 : 0;
    if (std::strcmp(command, "run") == 0) wanted = 4;
    if (wanted == 0) return usageError("unknown command ", command);
    if (r->positionalCount != wanted)
        return usageError(wanted == 2 ? "info takes one FILE" : wanted == 3 ? "convert takes IN and OUT" : "run takes COMMAND, IN and OUT", "");
    if (wanted == 4 && checkRunCommand(r->positional[1]) != 0) return EXIT_USAGE;
    if (wanted != 4 && runOptionGiven()) return usageError("options of run given to ", command);
    if (r->rawGiven && r->from == FROM_AUTO) r->from = LOAD_RAW;
    if (r->rawGiven != (r->from == LOAD_RAW)) return usageError("--raw and --from raw go together", "");
    if (wanted == 2 && r->to >= 0) return usageError("info takes no --to", "");
    return 0;
}

// OUT's format: --to, else its extension.
int outputFormat(const Request& r) {
    if (r.to >= 0) return r.to;
    const char* out = r.positional[r.positionalCount - 1];
    const char* dot = std::strrchr(out, '.');
    const char* slash = std::strrchr(out, '/');
    if (dot == nullptr || (slash != nullptr && dot < slash)) return -1;
    return lookUp(EXTENSIONS, dot);
}

void freeBuffers() {
    std::free(scratchBuffer);
    scratchBuffer = nullptr;
    for (auto& b : lineBuffers) std::free(b), b = nullptr;
    for (auto& t : workTables) std::free(t), t = nullptr;
}

// The store, the window table and the shared buffers, as the shell has them.
int startBatch() {
    setBatchMode(1);
    int failed = openStore(measureExtendedMemory()) != 0 || allocateWindowTable() != 0;
    if (!failed) resetWindowSlots();
    scratchBuffer = static_cast<uint8_t*>(std::calloc(SCRATCH_BUFFER_SIZE, 1));
    failed |= scratchBuffer == nullptr;
    for (auto& b : lineBuffers) {
        b = static_cast<uint8_t*>(std::calloc(LINE_BUFFER_SIZE, 1));
        failed |= b == nullptr;
    }
    for (auto& t : workTables) {
        t = static_cast<int32_t*>(std::calloc(WORK_TABLE_ENTRIES, sizeof(int32_t)));
        failed |= t == nullptr;
    }
    if (failed) showMessage("ERROR... memory allocation failure.");
    return failed;
}

void endBatch() {
    if (windowRecord != nullptr)
        for (int s = 0; s < MAX_WINDOWS; s++) closeWindowSlot(s);
    freeBuffers();
    freeWindowTable();
    closeStore();
}

void titleFromPath(const char* path, char* title) {
    const char* slash = std::strrchr(path, '/');
    std::snprintf(title, sizeof(ImageWindow::title), "%s", slash ? slash + 1 : path);
}

// Reads the file into a new image window; 0 and the slot, or 1.
int loadInput(const Request& r, const char* path, int32_t* slot, int* format) {
    if (findFreeWindowSlot(slot) != 0) return 1;
    ImageWindow& w = windowRecord[*slot];
    w = ImageWindow{};
    titleFromPath(path, w.title);
    *format = r.from == FROM_AUTO ? detectFormat(path) : r.from;
    if (*format == 0) {
        showMessage("ERROR... automatic file detection failed.");
        return 1;
    }
    if (*format == LOAD_RAW) {
        w.bitsPerSample = 8;
        w.pixelsPerLine = r.raw[1];
        w.lineCount = r.raw[2];
        w.bandCount = r.raw[3];
        w.colourKind = COLOURS_GREY;
        makeGreyRamp(w.colours);
    }
    if (loadImage(path, &w, *format, r.raw[0]) != 0) return 1;
    windowKind[*slot] = KIND_IMAGE;
    bringSlotToFront(*slot);
    return 0;
}

void printInfo(const ImageWindow& w, int format) {
    std::printf("format: %s\n", titleOf(FORMAT_TITLES, format));
    std::printf("size: %d x %d\n", w.pixelsPerLine, w.lineCount);
    std::printf("bands: %d\n", w.bandCount);
    std::printf("bits per sample: %d\n", w.bitsPerSample);
    std::printf("colour kind: %d (%s)\n", w.colourKind, titleOf(COLOUR_KINDS, w.colourKind));
}

int run(const Request& r) {
    int32_t slot = 0;
    int format = 0;
    const int isRun = r.positionalCount == 4;
    if (loadInput(r, r.positional[isRun ? 2 : 1], &slot, &format) != 0) return 1;
    if (isRun && runImageCommand(slot) != 0) return 1;
    if (r.positionalCount == 2) {
        printInfo(windowRecord[slot], format);
        return 0;
    }
    return saveImageFile(r.positional[r.positionalCount - 1], &windowRecord[slot], outputFormat(r));
}

}  // namespace

[[noreturn]] void hostCloseRequested() {
    endBatch();
    std::exit(1);
}

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    Request request{{nullptr, nullptr, nullptr, nullptr}, 0, FROM_AUTO, -1, 0, {0, 0, 0, 0}};
    int status = parseArguments(argc, argv, &request);
    if (status != 0) return status;
    if (request.positionalCount >= 3 && outputFormat(request) < 0)
        return usageError("no output format for ", request.positional[request.positionalCount - 1]);
    if (startBatch() != 0) {
        endBatch();
        return 1;
    }
    status = run(request);
    endBatch();
    return status;
}
