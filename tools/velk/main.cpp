// velk: the program in its window.
//
//   velk [--printer DEST]     DEST: a printer's device or a file that every
//                             print is added to; without it, the print
//                             spooler's default destination
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/shell.h"
#include "platform/platform.h"

namespace {

constexpr const char* USAGE = "usage: velk [--printer DEST]\n";

[[noreturn]] void usageError(const char* why) {
    std::fprintf(stderr, "velk: %s\n%s", why, USAGE);
    std::exit(2);
}

// The program changes its working directory as the user moves between
// drives, so a relative DEST is fixed to where the program started.
std::string absolute(const std::string& path) {
    std::error_code ec;
    auto p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

void parseArguments(int argc, char** argv) {
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0) {
            std::fputs(USAGE, stdout);
            std::exit(0);
        }
        const char* value = nullptr;
        if (std::strncmp(arg, "--printer=", 10) == 0) value = arg + 10;
        else if (std::strcmp(arg, "--printer") == 0 && i + 1 < argc) value = argv[++i];
        else if (std::strcmp(arg, "--printer") == 0) usageError("--printer wants a value");
        else usageError("unknown argument");
        if (*value == '\0') usageError("--printer wants a value");
        platformSetPrinter(absolute(value), 0);
    }
}

}  // namespace

[[noreturn]] void hostCloseRequested() {
    shutdownProgram();
    std::exit(0);
}

int main(int argc, char** argv) {
    parseArguments(argc, argv);
    return runProgram();
}
