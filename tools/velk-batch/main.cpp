// velk-batch: the package's readers and writers from the command line, on the
// headless back end, through the same store and code as Open and Save.
//
//   velk-batch info FILE... [--from ...] [--raw HEADER,PIXELS,LINES,BANDS]
//   velk-batch convert IN OUT [--from auto|gif|tiff|velk|raw|png|jpeg]
//                      [--raw HEADER,PIXELS,LINES,BANDS]
//                      [--to velk|velk-compressed|gif|tiff|raw|png|jpeg] [--quality Q] [--strict]
//   velk-batch convert IN... --out-dir DIR --to FORMAT [-j N]
//   velk-batch run COMMAND [options] IN OUT      (run_command.cpp)
//   velk-batch run COMMAND [options] IN... --out-dir DIR [-j N]
//   velk-batch run print [--printer FILE] [--preview PICTURE] IN
//
// Options may stand anywhere. "-" is standard input as IN, standard output
// as OUT. The system's messages are lines on standard error; exit 0 on
// success, 1 on failure, 2 on a usage error.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "batch.h"
#include "batch_names.h"
#include "commands/files/file_commands.h"
#include "platform/platform.h"
#include "run_command.h"
#include "store/store.h"

namespace {

constexpr int EXIT_USAGE = 2;
constexpr int MAX_JOBS = 1024;

constexpr const char* USAGE =
    "usage: velk-batch info FILE... [--from auto|gif|tiff|velk|raw|png|jpeg] [--raw HEADER,PIXELS,LINES,BANDS] [--strict]\n"
    "       velk-batch convert IN OUT [--from auto|gif|tiff|velk|raw|png|jpeg] [--raw HEADER,PIXELS,LINES,BANDS]\n"
    "                                 [--to velk|velk-compressed|gif|tiff|raw|png|jpeg] [--quality Q] [--strict]\n"
    "       velk-batch convert IN... --out-dir DIR --to FORMAT [-j N]   (N workers; default one a core)\n"
    "OUT's extension gives the output format without --to: .vlk (VELK uncompressed), .gif,\n"
    ".tif or .tiff, .img or .raw (raw), .png, .jpg or .jpeg. --quality: JPEG's, 1 to 100 (90).\n"
    "\"-\" is standard input as IN, standard output as OUT\n"
    "(--to required). --raw without --from raw means it; --from raw alone takes 512,640,480,1.\n"
    "--strict: a file that ends early is a failure, not a warning. --help, --version.\n";

struct CommandName {
    const char* name;
    BatchCommand command;
};
constexpr CommandName COMMANDS[] = {{"info", BATCH_INFO}, {"convert", BATCH_CONVERT}, {"run", BATCH_RUN}};

enum OptionCode { OPTION_FROM, OPTION_TO, OPTION_RAW, OPTION_OUT_DIR, OPTION_JOBS, OPTION_STRICT, OPTION_QUALITY };
struct OptionName {
    const char* name;
    OptionCode code;
    int takesValue;
};
constexpr OptionName OPTIONS[] = {
    {"--from", OPTION_FROM, 1},       {"--to", OPTION_TO, 1},     {"--raw", OPTION_RAW, 1},
    {"--out-dir", OPTION_OUT_DIR, 1}, {"--jobs", OPTION_JOBS, 1}, {"-j", OPTION_JOBS, 1},
    {"--strict", OPTION_STRICT, 0},   {"--quality", OPTION_QUALITY, 1},
};

int usageError(const char* what, const char* detail) {
    std::fprintf(stderr, "velk-batch: %s%s\n%s%s", what, detail, USAGE, RUN_USAGE);
    return EXIT_USAGE;
}

// "HEADER,PIXELS,LINES,BANDS": four decimal numbers of at most 9 digits,
// each perhaps negative (which the reader then refuses as too small).
int parseRaw(const char* text, int32_t* values) {
    for (int i = 0; i < 4; i++) {
        const int negative = *text == '-';
        text += negative;
        int digits = 0;
        int32_t v = 0;
        for (; *text >= '0' && *text <= '9' && digits < 10; text++, digits++) v = v * 10 + (*text - '0');
        if (digits == 0 || digits > 9 || *text != (i == 3 ? '\0' : ',')) return 1;
        values[i] = negative ? -v : v;
        if (i < 3) text++;
    }
    return 0;
}

// A whole number from 1 to most, in decimal.
int parseCount(const char* text, int most, int* count) {
    char* end = nullptr;
    long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || n < 1 || n > most) return 1;
    *count = static_cast<int>(n);
    return 0;
}

int setOption(OptionCode code, const char* value, Request* r) {
    if (code == OPTION_FROM && lookUp(FROM_NAMES, value, &r->from) != 0) return usageError("unknown input format ", value);
    if (code == OPTION_TO && lookUp(TO_NAMES, value, &r->to) != 0) return usageError("unknown output format ", value);
    if (code == OPTION_RAW && parseRaw(value, r->raw) != 0)
        return usageError("--raw wants HEADER,PIXELS,LINES,BANDS, not ", value);
    if (code == OPTION_JOBS && parseCount(value, MAX_JOBS, &r->jobs) != 0) return usageError("-j wants a number of workers, not ", value);
    if (code == OPTION_QUALITY && parseCount(value, 100, &r->quality) != 0)
        return usageError("--quality wants a number from 1 to 100, not ", value);
    r->toGiven |= code == OPTION_TO;
    r->rawGiven |= code == OPTION_RAW;
    r->strict |= code == OPTION_STRICT;
    if (code == OPTION_OUT_DIR) r->outDirectory = value;
    return 0;
}

// One option at argv[*i] (its value inline after '=', or for -j after the
// letter, or in the next argument).
int parseOption(int argc, char** argv, int* i, Request* r) {
    const char* arg = argv[*i];
    const bool shortJobs = arg[1] == 'j' && arg[2] != '\0';
    const char* equals = std::strchr(arg, '=');
    const size_t length = shortJobs ? 2 : equals != nullptr ? static_cast<size_t>(equals - arg) : std::strlen(arg);
    for (const OptionName& o : OPTIONS) {
        if (std::strlen(o.name) != length || std::strncmp(arg, o.name, length) != 0) continue;
        if (!o.takesValue) return equals == nullptr ? setOption(o.code, "", r) : usageError("no value goes with ", o.name);
        if (shortJobs) return setOption(o.code, arg + 2, r);
        if (equals != nullptr) return setOption(o.code, equals + 1, r);
        if (*i + 1 >= argc) return usageError("missing value after ", o.name);
        return setOption(o.code, argv[++*i], r);
    }
    return usageError("unknown option ", arg);
}

// Options are taken out; the names that remain are moved to the front of
// argv in their order, the command first.
int parseArguments(int argc, char** argv, Request* r, int* positionals) {
    *positionals = 0;
    for (int i = 1; i < argc; i++) {
        if (argv[i][0] == '-' && argv[i][1] != '\0') {
            int status = std::strncmp(argv[i], "--", 2) == 0 ? takeRunOption(argc, argv, &i) : 0;
            if (status == 1) continue;
            if (status == 0) status = parseOption(argc, argv, &i, r);
            if (status != 0) return status;
        } else {
            argv[1 + (*positionals)++] = argv[i];
        }
    }
    return 0;
}

int countOf(const Request& r, const char* name) {
    int n = 0;
    for (int i = 0; i < r.nameCount; i++) n += std::strcmp(r.names[i], name) == 0;
    return n;
}

// A run command that writes files of its own options (print) and takes no OUT.
int ownOutput(const Request& r) { return r.command == BATCH_RUN && runOwnOutput() != nullptr; }

// The file written at the end: OUT, or the run command's own; nullptr for none.
const char* outputName(const Request& r) {
    if (ownOutput(r)) return *runOwnOutput() != '\0' ? runOwnOutput() : nullptr;
    return r.names[1];
}

// Two inputs of the same name would write one file in DIR.
int checkDistinctOutputs(const Request& r) {
    std::vector<std::string> outputs;
    for (int i = 0; i < r.nameCount; i++) outputs.push_back(outputPath(r, r.names[i]));
    std::sort(outputs.begin(), outputs.end());
    auto twice = std::adjacent_find(outputs.begin(), outputs.end());
    return twice == outputs.end() ? 0 : usageError("two inputs would both be written to ", twice->c_str());
}

int checkFiles(const Request& r) {
    if (r.command == BATCH_INFO) {
        if (r.nameCount == 0) return usageError("info takes FILE...", "");
        if (r.toGiven || r.outDirectory != nullptr) return usageError("info takes no --to or --out-dir", "");
    } else if (ownOutput(r)) {
        // print writes the files its options name.
        if (r.nameCount != 1 || r.outDirectory != nullptr) return usageError("run print takes IN alone", "");
    } else if (r.outDirectory == nullptr) {
        if (r.nameCount != 2) return usageError(r.command == BATCH_RUN ? "run takes COMMAND, IN and OUT" : "convert takes IN and OUT",
                                                ", or IN... with --out-dir DIR");
        if (std::strcmp(r.names[1], STANDARD_STREAM) == 0 && !r.toGiven) return usageError("standard output as OUT wants --to", "");
    } else {
        if (r.nameCount == 0) return usageError("--out-dir wants IN...", "");
        if (r.command == BATCH_CONVERT && !r.toGiven) return usageError("convert with --out-dir wants --to", "");
        if (countOf(r, STANDARD_STREAM) != 0) return usageError("standard input goes with IN OUT, not --out-dir", "");
        if (checkDistinctOutputs(r) != 0) return EXIT_USAGE;
    }
    if (countOf(r, STANDARD_STREAM) > 1 + (r.command != BATCH_INFO)) return usageError("standard input given twice", "");
    return 0;
}

// The command, the files and the options fit together; 0 or EXIT_USAGE.
int checkRequest(int positionals, char** argv, Request* r) {
    if (positionals == 0) return usageError("no command", "");
    const CommandName* command = nullptr;
    for (const CommandName& c : COMMANDS)
        if (std::strcmp(c.name, argv[1]) == 0) command = &c;
    if (command == nullptr) return usageError("unknown command ", argv[1]);
    r->command = command->command;
    const int isRun = r->command == BATCH_RUN;
    if (isRun && positionals < 2) return usageError("run takes COMMAND", "");
    if (isRun && checkRunCommand(argv[2]) != 0) return EXIT_USAGE;
    if (!isRun && runOptionGiven()) return usageError("options of run given to ", argv[1]);
    r->names = argv + 2 + isRun;
    r->nameCount = positionals - 1 - isRun;
    if (r->rawGiven && r->from == LOAD_NONE) r->from = LOAD_RAW;
    if (r->rawGiven && r->from != LOAD_RAW) return usageError("--raw and --from raw go together", "");
    if (!r->rawGiven) std::copy_n(IMPORT_DEFAULTS, 4, r->raw);
    return checkFiles(*r);
}

// OUT's format: --to, else its extension; 1 when neither gives one.
int outputFormat(const Request& r, const char* out, SaveFormat* format) {
    *format = r.to;
    if (r.toGiven) return 0;
    const char* dot = std::strrchr(out, '.');
    const char* slash = std::strrchr(out, '/');
    if (dot == nullptr || (slash != nullptr && dot < slash)) return 1;
    return lookUp(EXTENSIONS, dot, format);
}

// A missing DIR is said once, not once a file.
int checkOutDirectory(const char* directory) {
    std::error_code ec;
    if (std::filesystem::is_directory(directory, ec)) return 0;
    std::string reason = ec ? ec.message() : "Not a directory";
    std::fprintf(stderr, "ERROR... could not create file.\nvelk-batch: %s: %s\n", directory, reason.c_str());
    return 1;
}

int run(const Request& r, SaveFormat to) {
    if (r.command == BATCH_INFO) {
        int failed = 0;
        for (int i = 0; i < r.nameCount; i++) failed |= describeFile(r, r.names[i]);
        return failed;
    }
    if (r.outDirectory == nullptr) return convertFile(r, r.names[0], outputName(r), to);
    return checkOutDirectory(r.outDirectory) != 0 ? 1 : convertEach(r);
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
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::puts("velk-batch " VELK_VERSION);
        return 0;
    }
    Request request{BATCH_INFO, nullptr, 0, nullptr, 0, 0, LOAD_NONE, 0, SAVE_VELK, 0, {0, 0, 0, 0}, DEFAULT_JPEG_QUALITY};
    int positionals = 0;
    int status = parseArguments(argc, argv, &request, &positionals);
    if (status == 0) status = checkRequest(positionals, argv, &request);
    if (status != 0) return status;
    SaveFormat to = SAVE_VELK;
    const char* out = request.command != BATCH_INFO && request.outDirectory == nullptr ? outputName(request) : nullptr;
    if (out != nullptr && outputFormat(request, out, &to) != 0) return usageError("no output format for ", out);
    if (openProgramState(measureExtendedMemory()) != 0) {
        std::fputs("ERROR... memory allocation failure.\n", stderr);
        return 1;
    }
    status = run(request, to);
    closeProgramState();
    return status;
}
