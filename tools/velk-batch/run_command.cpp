/*
 * Turns the text of a run command's options into the values the image commands take, and calls the
 * chosen command on an image in the window table. takeRunOption fills the one static RunOptions
 * while the arguments are still being walked, before the command is known. checkRunCommand then
 * holds what was given against the command's option bits and records its name, which
 * runImageCommand and runOwnOutput read, so it has to come before them. Statistics and the print
 * preview are made as a second image in another slot, and takeImageOf moves that over the first.
 */
#include "run_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "commands/analysis/analysis_commands.h"
#include "commands/edit/edit_commands.h"
#include "commands/enhance/enhance_commands.h"
#include "commands/files/file_commands.h"
#include "dialogs/message.h"
#include "kernels/result_block.h"
#include "commands/filter/filter_commands.h"
#include "platform/platform.h"
#include "store/window_table.h"
#include "ui/dialog_item.h"

const char* const RUN_USAGE =
    "       velk-batch run COMMAND [options] IN OUT    (IN read as convert reads it, OUT written as it writes)\n"
    "       velk-batch run COMMAND [options] IN... --out-dir DIR [--to FORMAT] [-j N]   (each its own format without --to)\n"
    "         scale     [--method nearest|bilinear] [--h F] [--v F]   F as typed in the dialog; --v defaults to --h\n"
    "         rotate    --mode rotate90|hflip|vflip|transpose\n"
    "         stretch, equalize\n"
    "         threshold [--red N] [--green N] [--blue N]   each as typed in its level field (128)\n"
    "         statistics   OUT is the statistics image; the figures on standard output\n"
    "         highpass  [--kernel sobel|prewitt|simple] [--output magnitude|horizontal|vertical|orientation]\n"
    "         lowpass   [--shape 2x2|3x3|3x1|1x3]\n"
    "         order     [--stat median|max|min] [--shape 3x3|3x1|1x3]\n"
    "         grey\n"
    "         clear     [--value N]   N 0 ... 255, the drawing value (255)\n"
    "       velk-batch run print [--printer FILE] [--preview PICTURE] IN    (one of them at least; no OUT)\n"
    "         FILE gets the printer's byte stream of IN's band 0, PICTURE its preview\n";

namespace {

constexpr int EXIT_USAGE = 2;
// Used both for the length check in takeFactor and for the size of the fields, so the text and its
// closing zero fit.
constexpr int FACTOR_CHARACTERS = 5;
constexpr int LEVEL_CHARACTERS = 3;

struct Choice {
    const char* name;
    int code;
};
constexpr Choice METHODS[] = {{"nearest", 0}, {"bilinear", 1}};
constexpr Choice MODES[] = {{"rotate90", TRANSFORM_ROTATE}, {"hflip", TRANSFORM_MIRROR},
                            {"vflip", TRANSFORM_FLIP}, {"transpose", TRANSFORM_TRANSPOSE}};
// The filters' choices, coded as their dialogs' radio buttons are counted.
constexpr Choice KERNELS[] = {{"sobel", 0}, {"prewitt", 1}, {"simple", 2}};
constexpr Choice OUTPUTS[] = {{"magnitude", 0}, {"horizontal", 1}, {"vertical", 2}, {"orientation", 3}};
constexpr Choice STATISTICS[] = {{"median", 0}, {"max", 1}, {"min", 2}};
constexpr Choice SHAPES[] = {{"2x2", 0}, {"3x3", 1}, {"3x1", 2}, {"1x3", 3}};

// The options given, as the dialogs would hold them.
struct RunOptions {
    int method = 0;
    // No default: -1 stays until --mode is given, and checkRunCommand refuses rotate while it
    // does.
    int mode = -1;
    int kernel = 0, output = 0, statistic = 0;
    int shape = -1;   // a SHAPES code; each filter has its own default
    char horizontal[FACTOR_CHARACTERS + 1] = "1.0";
    // Read only when OPTION_V is set in given; until then runScale takes the horizontal text for
    // both.
    char vertical[FACTOR_CHARACTERS + 1] = "";
    uint8_t value = 255;   // the drawing value Clear writes
    char levels[3][LEVEL_CHARACTERS + 1] = {"128", "128", "128"};   // red, green, blue
    // This and preview point into argv's strings, not at copies; moving argv's pointers about does
    // not disturb them.
    const char* printer = nullptr;
    const char* preview = nullptr;
    int given = 0;   // OPTION_ bits
    // Matches no command until checkRunCommand sets it, so runOwnOutput answers nullptr before
    // then.
    const char* command = "";
};
RunOptions options;

// One bit an option, so that given and a command's options can be compared by mask. A new option
// needs a bit that none of these lines uses.
constexpr int OPTION_METHOD = 1, OPTION_H = 2, OPTION_V = 4, OPTION_MODE = 8;
constexpr int OPTION_KERNEL = 16, OPTION_OUTPUT = 32, OPTION_STAT = 64, OPTION_SHAPE = 128;
constexpr int OPTION_VALUE = 256;
constexpr int OPTION_RED = 512, OPTION_GREEN = 1024, OPTION_BLUE = 2048;
constexpr int LEVEL_OPTIONS[3] = {OPTION_RED, OPTION_GREEN, OPTION_BLUE};
constexpr int OPTION_PRINTER = 4096, OPTION_PREVIEW = 8192;

// Each command and the options it takes.
using Runner = int (*)(ImageWindow*);
int runScale(ImageWindow* image);
int runRotate(ImageWindow* image) { return transformRecord(image, options.mode); }
int runStatistics(ImageWindow* image);
int runPrint(ImageWindow* image);
int runHighPass(ImageWindow* image) { return highPassRecord(image, options.kernel, options.output); }
// A SHAPES code goes through unchanged; without --shape it is 0, the 2x2.
int runLowPass(ImageWindow* image) { return lowPassRecord(image, options.shape < 0 ? 0 : options.shape); }
// The order filters have no 2 x 2 shape: their codes are one less.
int runOrder(ImageWindow* image) {
    // 3x3 is code 1 and goes on as 0, 1x3 is 3 and goes on as 2. Without --shape the result is
    // also 0, the 3x3. A 2x2 would become -1, which is why checkRunCommand refuses it for order.
    return orderStatisticsRecord(image, options.statistic, options.shape < 0 ? 0 : options.shape - 1);
}
int runClear(ImageWindow* image) { return clearRecord(image, options.value); }
// The threshold window's APPLY TO IMAGE with each level read as its field
// reads what was typed.
int runThreshold(ImageWindow* image) {
    // Three levels are passed whatever was given: a colour without its option is read from the
    // text "128".
    int16_t levels[3];
    for (int c = 0; c < 3; c++) {
        // Built afresh for each colour, so nothing that reading one level leaves in the field
        // reaches the next.
        DialogItem field{ITEM_INTEGER, 0, 0, 0, 0, 0, LEVEL_CHARACTERS, "", 0.0, 0};
        std::snprintf(field.text, sizeof field.text, "%s", options.levels[c]);
        int held = 0;
        levels[c] = readLevelField(&field, 0, &held);
    }
    return thresholdRecord(image, levels);
}
struct Command {
    const char* name;
    // The OPTION_ bits the command accepts. checkRunCommand also tells by them which further
    // checks apply to it.
    int options;
    Runner run;
};
constexpr Command COMMANDS[] = {
    {"scale", OPTION_METHOD | OPTION_H | OPTION_V, runScale},
    {"rotate", OPTION_MODE, runRotate},
    {"stretch", 0, stretchRecord},
    {"equalize", 0, equalizeRecord},
    {"threshold", OPTION_RED | OPTION_GREEN | OPTION_BLUE, runThreshold},
    {"statistics", 0, runStatistics},
    {"highpass", OPTION_KERNEL | OPTION_OUTPUT, runHighPass},
    {"lowpass", OPTION_SHAPE, runLowPass},
    {"order", OPTION_STAT | OPTION_SHAPE, runOrder},
    {"grey", 0, greyRecord},
    {"clear", OPTION_VALUE, runClear},
    {"print", OPTION_PRINTER | OPTION_PREVIEW, runPrint},
};

// The image made in slot made replaces image, block and all; the slot is
// left empty.
void takeImageOf(int32_t made, ImageWindow* image) {
    // Copied before the slot is cleared, since the copy is then the one place that still holds the
    // block's bounds. Were the slot not cleared, two records would name the same block.
    const ImageWindow from = windowRecord[made];
    windowRecord[made] = ImageWindow{};   // its block passes to the image
    adoptResultBlock(image, from.pixelStart, from.pixelEnd, from.pixelsPerLine, from.lineCount);
    // What the call above is not given is copied field by field. A field of ImageWindow that
    // describes the picture and is added later has to be copied here too, or the image keeps its
    // old value.
    image->bitsPerSample = from.bitsPerSample;
    image->bandCount = from.bandCount;
    image->colourKind = from.colourKind;
    std::memcpy(image->colours, from.colours, sizeof image->colours);
    std::memcpy(image->title, from.title, sizeof image->title);
}

// The figures printed one "name value" a line, then the image replaced by
// its statistics image, which OUT then holds.
int runStatistics(ImageWindow* image) {
    StatisticsFigures figures;
    if (measureStatistics(image, &figures) != 0) {
        showMessage("ERROR... no image to analyse.");
        return 1;
    }
    // The slot of the new image, not the image itself.
    int32_t plot = 0;
    if (makeStatisticsImage(&figures, &plot) != 0) return 1;
    // Printed only once the statistics image exists, so a failure before this point puts no
    // figures on standard output.
    for (int i = 0; i < STATISTICS_FIGURE_COUNT; i++) {
        StatisticsFigureText t;
        statisticsFigureText(&figures, i, &t);
        std::printf("%s %s\n", t.name, t.value);
    }
    takeImageOf(plot, image);
    return 0;
}

// The stream to --printer's file first, then the preview (its thresholds
// drawn after the print's) in place of the image, for --preview to hold.
int runPrint(ImageWindow* image) {
    if (options.printer != nullptr) {
        platformSetPrinter(options.printer, 1);
        PrinterOutput out;
        if (printImage(image, &out) != 0) {
            // The reason is an extra line when there is one; the command fails with or without it.
            if (out.reason[0] != '\0') std::fprintf(stderr, "velk-batch: %s: %s\n", out.name, out.reason);
            return 1;
        }
    }
    // With --printer alone the image stays as it was loaded, and runOwnOutput names no file for
    // it.
    if (options.preview == nullptr) return 0;
    int32_t preview = 0;
    if (makePrintPreview(image, &preview) != 0) return 1;
    takeImageOf(preview, image);
    return 0;
}

int runScale(ImageWindow* image) {
    // The bit is tested, not the text, because "--v=" passes takeFactor and counts as given though
    // its text is empty. With --h 2.0 alone both factors are read from "2.0".
    const char* vertical = options.given & OPTION_V ? options.vertical : options.horizontal;
    const ScaleRequest request{readScaleFactor(options.horizontal), readScaleFactor(vertical), options.method};
    return scaleRecord(image, &request);
}

// The name has to match exactly, case included; nullptr when none does.
const Command* commandNamed(const char* name) {
    for (const Command& c : COMMANDS)
        if (std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

// Returns 2, which a caller passes straight on; in takeRunOption it stays apart from 0 (not ours)
// and 1 (taken).
int usage(const char* what, const char* detail) {
    std::fprintf(stderr, "velk-batch: %s%s\nusage:\n%s", what, detail, RUN_USAGE);
    return EXIT_USAGE;
}

// The table comes by reference so that its length is deduced. On a match the code is stored and 0
// returned; otherwise *code keeps its value.
template <size_t N>
int choose(const Choice (&table)[N], const char* value, int* code) {
    for (const Choice& c : table)
        if (std::strcmp(c.name, value) == 0) return *code = c.code, 0;
    return 1;
}

// What the factor field would take: at most five digits and decimal points.
int takeFactor(const char* value, char* field) {
    // Only length and characters are checked: "1..2" and an empty text pass, and readScaleFactor
    // settles their worth.
    if (std::strlen(value) > FACTOR_CHARACTERS || std::strspn(value, "0123456789.") != std::strlen(value)) return 1;
    std::snprintf(field, FACTOR_CHARACTERS + 1, "%s", value);
    return 0;
}

// A pixel value: one to three digits, at most 255.
int takeValue(const char* value, uint8_t* pixel) {
    const size_t length = std::strlen(value);
    // The length limit also keeps atoi in range, 999 at most. "007" gives 7, "255" is taken and
    // "256" refused below.
    if (length == 0 || length > 3 || std::strspn(value, "0123456789") != length) return 1;
    const int v = std::atoi(value);
    if (v > 255) return 1;
    *pixel = static_cast<uint8_t>(v);
    return 0;
}

// What a level field would take: at most three digits.
int takeLevel(const char* value, char* field) {
    // Unlike takeValue this sets no upper limit and keeps the text: "999" passes and is left to
    // readLevelField when the command runs.
    if (std::strlen(value) > LEVEL_CHARACTERS || std::strspn(value, "0123456789") != std::strlen(value)) return 1;
    std::snprintf(field, LEVEL_CHARACTERS + 1, "%s", value);
    return 0;
}

// The component a level option names (0 red, 1 green, 2 blue), or -1.
int levelOf(int option) {
    for (int c = 0; c < 3; c++)
        if (option == LEVEL_OPTIONS[c]) return c;
    return -1;
}

// Answers in takeRunOption's codes, so success is 1, not 0; a bad value gives 2.
int setOption(int option, const char* value) {
    int bad = 0;
    // The last else takes whatever is left as --h or --v, so a new option needs a branch of its
    // own before it, or its value would land in the vertical factor.
    if (levelOf(option) >= 0) bad = takeLevel(value, options.levels[levelOf(option)]);
    else if (option == OPTION_METHOD) bad = choose(METHODS, value, &options.method);
    else if (option == OPTION_MODE) bad = choose(MODES, value, &options.mode);
    else if (option == OPTION_KERNEL) bad = choose(KERNELS, value, &options.kernel);
    else if (option == OPTION_OUTPUT) bad = choose(OUTPUTS, value, &options.output);
    else if (option == OPTION_STAT) bad = choose(STATISTICS, value, &options.statistic);
    else if (option == OPTION_SHAPE) bad = choose(SHAPES, value, &options.shape);
    else if (option == OPTION_VALUE) bad = takeValue(value, &options.value);
    else if (option == OPTION_PRINTER || option == OPTION_PREVIEW) bad = *value == '\0';
    else bad = takeFactor(value, option == OPTION_H ? options.horizontal : options.vertical);
    if (bad) return usage("bad value ", value);
    if (option == OPTION_PRINTER) options.printer = value;
    if (option == OPTION_PREVIEW) options.preview = value;
    // Reached only for a good value. An option given twice sets the same bit again, and its later
    // value wins.
    options.given |= option;
    return 1;
}

struct OptionName {
    const char* name;
    int option;
};
constexpr OptionName OPTION_NAMES[] = {{"--method", OPTION_METHOD}, {"--h", OPTION_H}, {"--v", OPTION_V},
                                       {"--mode", OPTION_MODE}, {"--kernel", OPTION_KERNEL},
                                       {"--output", OPTION_OUTPUT}, {"--stat", OPTION_STAT}, {"--shape", OPTION_SHAPE},
                                       {"--value", OPTION_VALUE},
                                       {"--red", OPTION_RED}, {"--green", OPTION_GREEN}, {"--blue", OPTION_BLUE},
                                       {"--printer", OPTION_PRINTER}, {"--preview", OPTION_PREVIEW}};

}  // namespace

int takeRunOption(int argc, char** argv, int* i) {
    const char* arg = argv[*i];
    const char* equals = std::strchr(arg, '=');
    // Comparing lengths as well as characters keeps "--h" from matching "--help", while "--h=2.0"
    // has length 3 and does match.
    const size_t length = equals ? static_cast<size_t>(equals - arg) : std::strlen(arg);
    for (const OptionName& o : OPTION_NAMES) {
        if (std::strlen(o.name) != length || std::strncmp(arg, o.name, length) != 0) continue;
        if (equals != nullptr) return setOption(o.option, equals + 1);
        if (*i + 1 >= argc) return usage("missing value after ", o.name);
        // The next argument is the value even if it starts with a dash. *i is left on it, so the
        // caller's loop steps past it.
        return setOption(o.option, argv[++*i]);
    }
    // Lets the caller try the argument as one of its own options.
    return 0;
}

// Options are taken before the command is known, so this is how info and convert find out that
// some were meant for run.
int runOptionGiven() { return options.given != 0; }

int checkRunCommand(const char* command) {
    const Command* c = commandNamed(command);
    if (c == nullptr) return usage("unknown command ", command);
    // The first option in table order that the command lacks is reported, not the first one typed.
    for (const OptionName& o : OPTION_NAMES)
        if ((options.given & o.option) && !(c->options & o.option)) return usage(o.name, " is not an option of that command");
    if ((c->options & OPTION_MODE) && options.mode < 0) return usage("rotate wants --mode", "");
    // Shape 0 is a 2x2 that was asked for; -1, not given, passes.
    if ((c->options & OPTION_STAT) && options.shape == 0) return usage("order has no shape ", "2x2");
    if ((c->options & OPTION_PRINTER) && !(options.given & (OPTION_PRINTER | OPTION_PREVIEW)))
        return usage("print wants --printer FILE or --preview PICTURE", "");
    // Set only after the checks have passed, and to the table's own string, which lasts as long as
    // the program.
    options.command = c->name;
    return 0;
}

// Needs a successful checkRunCommand first: with the name still "" commandNamed gives nullptr. The
// slot is used as an index unchecked.
int runImageCommand(int32_t slot) { return commandNamed(options.command)->run(&windowRecord[slot]); }

int runFileNames(const char* command) { return std::strcmp(command, "print") == 0 ? 1 : 2; }

// Callers test for nullptr before they look at the text, since "" and nullptr mean different
// things: print without a preview, and a command with an OUT.
const char* runOwnOutput() {
    if (std::strcmp(options.command, "print") != 0) return nullptr;
    return options.preview != nullptr ? options.preview : "";
}
