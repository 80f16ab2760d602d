// velk-replay: the whole program on the headless back end, driven by a script.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/shell.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

constexpr const char* USAGE =
    "usage: velk-replay [--memory-kb K] [--no-mouse] [--no-display] [--drive L=DIR]...\n"
    "                   [--cwd DIR] [--printer FILE] SCRIPT\n";

// The letter is stored as a capital and the root made absolute by takeOption.
struct Drive {
    char letter;
    std::string root;
};

// An empty cwd or script means it was not given; only the script is required.
struct Arguments {
    HeadlessOptions options;
    std::vector<Drive> drives;
    std::string cwd;
    std::string script;
};

// Does not return, so callers go on as if the argument were good.
[[noreturn]] void usageError(const std::string& why) {
    std::fprintf(stderr, "velk-replay: %s\n%s", why.c_str(), USAGE);
    std::exit(2);
}

int parseKb(const std::string& text, uint32_t* kb) {
    // Ten digits are enough for 4294967295, the largest value taken, and too few to overflow the
    // 64-bit sum. 4294967296 also has ten and is refused after the loop.
    if (text.empty() || text.size() > 10) return 1;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return 1;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > 0xffffffffULL) return 1;
    *kb = static_cast<uint32_t>(v);
    return 0;
}

// Fixes a path against the directory the program was started in, before main changes to --cwd. If
// that fails the path comes back as given.
std::string absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

void takeOption(Arguments* a, const std::string& name, const std::string& value) {
    if (name == "--memory-kb") {
        if (parseKb(value, &a->options.memoryKb) != 0) usageError("--memory-kb wants a number of KB: " + value);
    } else if (name == "--drive") {
        // "d=/tmp" gives D and /tmp. A value of two characters or fewer leaves the letter 0, which
        // fails the range test before value[1] is looked at.
        char l = value.size() > 2 ? value[0] : 0;
        if (l >= 'a' && l <= 'z') l = static_cast<char>(l - 'a' + 'A');
        if (l < 'A' || l > 'Z' || value[1] != '=') usageError("--drive wants L=DIR: " + value);
        a->drives.push_back(Drive{l, absolute(value.substr(2))});
    } else if (name == "--cwd") {
        // Kept as typed, unlike the drive and printer paths.
        a->cwd = value;
    } else if (name == "--printer") {
        a->options.printerPath = absolute(value);
    }
}

Arguments parseArguments(int argc, char** argv) {
    Arguments a;
    bool optionsDone = false;
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // After this an argument that begins with dashes can be the SCRIPT.
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg == "--help") {
            std::fputs(USAGE, stdout);
            std::exit(0);
        } else if (!optionsDone && arg == "--no-mouse") {
            a.options.mousePresent = 0;
        } else if (!optionsDone && arg == "--no-display") {
            a.options.displayPresent = 0;
        } else if (!optionsDone && arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            size_t eq = arg.find('=');
            std::string name = arg.substr(0, eq);
            // Unknown names stop here, before a value is taken for them, so takeOption has no case
            // for them. A new option goes in both places.
            if (name != "--memory-kb" && name != "--drive" && name != "--cwd" && name != "--printer")
                usageError("unknown option " + name);
            std::string value;
            if (eq != std::string::npos) value = arg.substr(eq + 1);
            else if (i + 1 < argc) value = argv[++i];
            else usageError(name + " wants a value");
            takeOption(&a, name, value);
        } else if (a.script.empty()) {
            a.script = arg;
        } else {
            usageError("one SCRIPT only");
        }
    }
    if (a.script.empty()) usageError("no SCRIPT given");
    return a;
}

}  // namespace

[[noreturn]] void hostCloseRequested() {
    shutdownProgram();
    // A close request still reports a failed script, as exit 1.
    std::exit(headlessScriptFailed() ? 1 : 0);
}

int main(int argc, char** argv) {
    Arguments a = parseArguments(argc, argv);
    headlessConfigure(a.options);
    std::string error;
    // Loaded before the change of directory, so a relative SCRIPT is found from the starting
    // directory.
    if (headlessLoadScriptFile(a.script, &error) != 0) {
        std::fprintf(stderr, "velk-replay: %s: %s\n", a.script.c_str(), error.c_str());
        return 2;
    }
    // Drives are mapped first, so the mappings are in place when --cwd is applied.
    for (const Drive& d : a.drives) platformMapDrive(d.letter, d.root);
    if (!a.cwd.empty() && platformChangeDirectory(a.cwd) != 0) usageError("cannot change to " + a.cwd);
    return runProgram();
}
