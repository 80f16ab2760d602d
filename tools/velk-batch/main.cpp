// velk-batch: the package's readers and writers from the command line, on the
// headless back end, through the same store and code as Open and Save.
//
//   velk-batch info FILE [--from ...] [--raw HEADER,PIXELS,LINES,BANDS]
//   velk-batch convert IN OUT [--from auto|gif|tiff|velk|raw|png|jpeg]
//                      [--raw HEADER,PIXELS,LINES,BANDS]
//                      [--to velk|velk-compressed|gif|tiff|raw|png|jpeg] [--quality Q]
//   velk-batch run COMMAND [options] IN OUT      (run_command.cpp)
//
// Options may stand anywhere. The system's messages are lines on standard
// error; exit 0 on success, 1 on failure, 2 on a usage error.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/program_state.h"
#include "formats/image_io.h"
#include "platform/platform.h"
#include "store/store.h"
#include "store/window_table.h"
#include "run_command.h"

namespace {

constexpr int EXIT_USAGE = 2;

constexpr const char* USAGE =
    "usage: velk-batch info FILE [--from auto|gif|tiff|velk|raw|png|jpeg] [--raw HEADER,PIXELS,LINES,BANDS]\n"
    "       velk-batch convert IN OUT [--from auto|gif|tiff|velk|raw|png|jpeg] [--raw HEADER,PIXELS,LINES,BANDS]\n"
    "                                 [--to velk|velk-compressed|gif|tiff|raw|png|jpeg] [--quality Q]\n"
    "OUT's extension gives the output format without --to: .vlk (VELK uncompressed), .gif,\n"
    ".tif or .tiff, .img (raw), .png, .jpg or .jpeg. --quality: JPEG's, 1 to 100 (90).\n";

// A name and the code it stands for: a LoadFormat, a SaveFormat or a colour kind.
template <typename Code>
struct Named {
    const char* name;
    Code code;
};

// --from auto is LOAD_NONE: the format detected as Open's AUTO DETECT does.
constexpr Named<LoadFormat> FROM_NAMES[] = {
    {"auto", LOAD_NONE}, {"gif", LOAD_GIF}, {"tiff", LOAD_TIFF}, {"velk", LOAD_VELK}, {"raw", LOAD_RAW},
    {"png", LOAD_PNG},   {"jpeg", LOAD_JPEG},
};
constexpr Named<SaveFormat> TO_NAMES[] = {
    {"velk", SAVE_VELK}, {"velk-compressed", SAVE_VELK_COMPRESSED}, {"gif", SAVE_GIF},
    {"tiff", SAVE_TIFF}, {"raw", SAVE_RAW}, {"png", SAVE_PNG}, {"jpeg", SAVE_JPEG},
};
constexpr Named<SaveFormat> EXTENSIONS[] = {
    {".vlk", SAVE_VELK}, {".gif", SAVE_GIF}, {".tif", SAVE_TIFF}, {".tiff", SAVE_TIFF}, {".img", SAVE_RAW},
    {".png", SAVE_PNG},  {".jpg", SAVE_JPEG}, {".jpeg", SAVE_JPEG},
};
constexpr Named<LoadFormat> FORMAT_TITLES[] = {
    {"GIF", LOAD_GIF}, {"TIFF", LOAD_TIFF}, {"VELK", LOAD_VELK}, {"raw", LOAD_RAW}, {"PNG", LOAD_PNG},
    {"JPEG", LOAD_JPEG},
};
constexpr Named<int> COLOUR_KINDS[] = {
    {"grey", COLOURS_GREY}, {"spectrum", COLOURS_SPECTRUM}, {"own table", COLOURS_OWN},
};

struct Request {
    const char* positional[4];   // the command, run's COMMAND, and up to two file names
    int positionalCount;
    LoadFormat from;             // LOAD_NONE: detected
    int toGiven;
    SaveFormat to;               // when toGiven; else from OUT's extension
    int rawGiven;
    int32_t raw[4];              // header, pixels, lines, bands
    int quality;                 // JPEG's
};

bool sameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; a++, b++)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
    return *a == *b;
}

// 0 with the code of name, 1 when the table has no such name.
template <typename Code, size_t N>
int lookUp(const Named<Code> (&table)[N], const char* name, Code* code) {
    for (const Named<Code>& n : table) {
        if (!sameIgnoringCase(n.name, name)) continue;
        *code = n.code;
        return 0;
    }
    return 1;
}

template <typename Code, size_t N>
const char* titleOf(const Named<Code> (&table)[N], Code code) {
    for (const Named<Code>& n : table)
        if (n.code == code) return n.name;
    return "unknown";
}

int usageError(const char* what, const char* detail) {
    std::fprintf(stderr, "velk-batch: %s%s\n%s%s", what, detail, USAGE, RUN_USAGE);
    return EXIT_USAGE;
}

// count decimal numbers of at most 9 digits, separated by commas.
int parseNumbers(const char* text, int count, int32_t* values) {
    for (int i = 0; i < count; i++) {
        int digits = 0;
        int32_t v = 0;
        for (; *text >= '0' && *text <= '9' && digits < 10; text++, digits++) v = v * 10 + (*text - '0');
        if (digits == 0 || digits > 9 || *text != (i == count - 1 ? '\0' : ',')) return 1;
        values[i] = v;
        if (i < count - 1) text++;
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
    } else if (option == "--from" || option == "--to" || option == "--raw" || option == "--quality") {
        if (*i + 1 >= argc) return usageError("missing value after ", option.c_str());
        value = argv[++*i];
    }
    if (option == "--from") {
        if (lookUp(FROM_NAMES, value.c_str(), &r->from) != 0) return usageError("unknown input format ", value.c_str());
    } else if (option == "--to") {
        if (lookUp(TO_NAMES, value.c_str(), &r->to) != 0) return usageError("unknown output format ", value.c_str());
        r->toGiven = 1;
    } else if (option == "--raw") {
        if (parseNumbers(value.c_str(), 4, r->raw) != 0) return usageError("--raw wants HEADER,PIXELS,LINES,BANDS, not ", value.c_str());
        r->rawGiven = 1;
    } else if (option == "--quality") {
        int32_t q = 0;
        if (parseNumbers(value.c_str(), 1, &q) != 0 || q < 1 || q > 100)
            return usageError("--quality wants a number from 1 to 100, not ", value.c_str());
        r->quality = q;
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
    if (r->rawGiven && r->from == LOAD_NONE) r->from = LOAD_RAW;
    if (r->rawGiven != (r->from == LOAD_RAW)) return usageError("--raw and --from raw go together", "");
    if (wanted == 2 && r->toGiven) return usageError("info takes no --to", "");
    return 0;
}

// OUT's format: --to, else its extension; 1 when neither gives one.
int outputFormat(const Request& r, SaveFormat* format) {
    *format = r.to;
    if (r.toGiven) return 0;
    const char* out = r.positional[r.positionalCount - 1];
    const char* dot = std::strrchr(out, '.');
    const char* slash = std::strrchr(out, '/');
    if (dot == nullptr || (slash != nullptr && dot < slash)) return 1;
    return lookUp(EXTENSIONS, dot, format);
}

// The system's line for a status, and for input that is no regular file the
// reason, which the message alone does not give.
int reportFailure(CodecStatus status, const char* input) {
    std::fprintf(stderr, "%s\n", codecMessage(status));
    if (input != nullptr && platformPathExists(input)) {
        int64_t length = 0;
        std::FILE* file = platformOpenRegularFile(input, &length);
        if (file == nullptr) std::fprintf(stderr, "velk-batch: %s: not a regular file\n", input);
        else std::fclose(file);
    }
    return 1;
}

void titleFromPath(const char* path, char* title) {
    const char* slash = std::strrchr(path, '/');
    std::snprintf(title, sizeof(ImageWindow::title), "%s", slash ? slash + 1 : path);
}

// Reads the file into the free slot's image window.
CodecStatus loadInput(const Request& r, const char* path, int32_t slot, LoadFormat* format) {
    ImageWindow& w = windowRecord[slot];
    w = ImageWindow{};
    titleFromPath(path, w.title);
    *format = r.from == LOAD_NONE ? detectFormat(path) : r.from;
    if (*format == LOAD_NONE) return CODEC_DETECTION_FAILED;
    if (*format == LOAD_RAW) {
        w.bitsPerSample = 8;
        w.pixelsPerLine = r.raw[1];
        w.lineCount = r.raw[2];
        w.bandCount = r.raw[3];
        w.colourKind = COLOURS_GREY;
        makeGreyRamp(w.colours);
    }
    CodecStatus status = loadImage(path, &w, *format, r.raw[0]);
    if (status != CODEC_OK) return status;
    windowKind[slot] = KIND_IMAGE;
    bringSlotToFront(slot);
    return CODEC_OK;
}

void printInfo(const ImageWindow& w, LoadFormat format) {
    std::printf("format: %s\n", titleOf(FORMAT_TITLES, format));
    std::printf("size: %d x %d\n", w.pixelsPerLine, w.lineCount);
    std::printf("bands: %d\n", w.bandCount);
    std::printf("bits per sample: %d\n", w.bitsPerSample);
    std::printf("colour kind: %d (%s)\n", w.colourKind, titleOf(COLOUR_KINDS, int{w.colourKind}));
}

int run(const Request& r, SaveFormat to) {
    int32_t slot = 0;
    LoadFormat format = LOAD_NONE;
    if (findFreeWindowSlot(&slot) != 0) {
        std::fputs("ERROR... cannot open any more windows.\n", stderr);
        return 1;
    }
    const int isRun = r.positionalCount == 4;
    const char* input = r.positional[isRun ? 2 : 1];
    CodecStatus status = loadInput(r, input, slot, &format);
    if (status != CODEC_OK) return reportFailure(status, input);
    if (isRun && runImageCommand(slot) != 0) return 1;
    if (r.positionalCount == 2) {
        printInfo(windowRecord[slot], format);
        return 0;
    }
    status = saveImageFile(r.positional[r.positionalCount - 1], &windowRecord[slot], to, r.quality);
    return status == CODEC_OK ? 0 : reportFailure(status, nullptr);
}

}  // namespace

[[noreturn]] void hostCloseRequested() {
    closeProgramState();
    std::exit(1);
}

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(USAGE, stdout);
        std::fputs(RUN_USAGE, stdout);
        return 0;
    }
    Request request{{nullptr, nullptr, nullptr, nullptr}, 0, LOAD_NONE, 0, SAVE_VELK, 0, {0, 0, 0, 0},
                    DEFAULT_JPEG_QUALITY};
    int status = parseArguments(argc, argv, &request);
    if (status != 0) return status;
    SaveFormat to = SAVE_VELK;
    if (request.positionalCount >= 3 && outputFormat(request, &to) != 0)
        return usageError("no output format for ", request.positional[request.positionalCount - 1]);
    if (openProgramState(measureExtendedMemory()) != 0) {
        std::fputs("ERROR... memory allocation failure.\n", stderr);
        return 1;
    }
    status = run(request, to);
    closeProgramState();
    return status;
}
