// Whole processes on the same files, as a user times them: velk-batch convert
// against a converter built on giflib (decoding at least 2.5 x and encoding
// at least 3 x its speed), against a libtiff converter and tiffcp (ahead of
// both), and VELK and raw on their own. Each figure is wall time from the
// start of the process to its exit, the median of shuffled repetitions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_support.h"

[[noreturn]] void hostCloseRequested() { std::exit(1); }

extern char** environ;

namespace {

constexpr int64_t IMAGE_BYTES = int64_t{BENCH_SIDE} * BENCH_SIDE;
const std::string SIDE = std::to_string(BENCH_SIDE);
const std::string RAW_LAYOUT = "0," + SIDE + "," + SIDE + ",1";

std::filesystem::path directory;

std::string at(const char* leaf) { return (directory / leaf).string(); }

// One conversion by both processes; no peer when its command is empty, and
// then the figure is only shown.
struct Case {
    const char* name;
    std::vector<std::string> ours, peer;
    double goal;   // peer's time / ours, at least
};

std::vector<Case> cases;

// The program with its output and messages discarded; its exit status, or -1
// when it could not be run or did not exit.
int runProcess(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (failed != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void runCommand(benchmark::State& state, const std::vector<std::string>* command) {
    for (auto _ : state) {
        if (runProcess(*command) != 0) state.SkipWithError("the process failed");
    }
    state.SetBytesProcessed(state.iterations() * IMAGE_BYTES);
}

std::vector<std::string> batch(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {VELK_BATCH_PATH, "convert"});
    return arguments;
}

void addCases() {
    const std::string raw = at("photo.raw"), gif = at("photo.gif"), tif = at("photo.tif"), lzw = at("photo-lzw.tif");
    cases = {
        {"GIF decode", batch({gif, at("ours.img")}), {GIF_CONVERT_PATH, "decode", gif, at("peer.raw")}, 2.5},
        {"GIF encode", batch({raw, at("ours.gif"), "--raw", RAW_LAYOUT}),
         {GIF_CONVERT_PATH, "encode", SIDE, SIDE, raw, at("peer.gif")}, 3.0},
        {"TIFF LZW decode", batch({lzw, at("ours.img")}), {TIFF_CONVERT_PATH, "decode", lzw, at("peer.raw")}, 1.0},
        {"TIFF decode", batch({tif, at("ours.img")}), {TIFF_CONVERT_PATH, "decode", tif, at("peer.raw")}, 1.0},
        {"TIFF encode", batch({raw, at("ours.tif"), "--raw", RAW_LAYOUT}),
         {TIFF_CONVERT_PATH, "encode", SIDE, SIDE, raw, at("peer.tif")}, 1.0},
        {"TIFF LZW to TIFF", batch({lzw, at("ours.tif")}), {"tiffcp", "-c", "none", lzw, at("peer.tif")}, 1.0},
        {"TIFF to TIFF", batch({tif, at("ours.tif")}), {"tiffcp", tif, at("peer.tif")}, 1.0},
        {"VELK decode", batch({at("photo.vlk"), at("ours.img")}), {}, 0},
        {"VELK coded decode", batch({at("photo-coded.vlk"), at("ours.img")}), {}, 0},
        {"VELK encode", batch({raw, at("ours.vlk"), "--raw", RAW_LAYOUT}), {}, 0},
        {"VELK coded encode", batch({raw, at("ours.vlk"), "--raw", RAW_LAYOUT, "--to", "velk-compressed"}), {}, 0},
        {"raw to raw", batch({raw, at("ours.img"), "--raw", RAW_LAYOUT}), {}, 0},
    };
}

std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writesSamples(const std::string& output) {
    std::string extension = std::filesystem::path(output).extension().string();
    return extension == ".img" || extension == ".raw";
}

// The inputs, each made by the program that a peer would be given it by;
// then every decoder, ours and the peers', must give the samples back.
void prepare() {
    std::vector<uint8_t> samples = photoLikeImage(BENCH_SIDE, BENCH_SIDE, 1);
    std::ofstream(at("photo.raw"), std::ios::binary).write(reinterpret_cast<const char*>(samples.data()), IMAGE_BYTES);
    const std::string raw = at("photo.raw");
    const std::vector<std::string> makers[] = {
        {GIF_CONVERT_PATH, "encode", SIDE, SIDE, raw, at("photo.gif")},
        {TIFF_CONVERT_PATH, "encode", SIDE, SIDE, raw, at("photo.tif")},
        {"tiffcp", "-c", "lzw:2", at("photo.tif"), at("photo-lzw.tif")},
        batch({raw, at("photo.vlk"), "--raw", RAW_LAYOUT}),
        batch({raw, at("photo-coded.vlk"), "--raw", RAW_LAYOUT, "--to", "velk-compressed"}),
    };
    for (const std::vector<std::string>& m : makers) {
        if (runProcess(m) == 0) continue;
        std::fprintf(stderr, "could not run %s\n", m[0].c_str());
        std::exit(1);
    }
    const std::string expected = contents(raw);
    for (const Case& c : cases) {
        for (const std::vector<std::string>* command : {&c.ours, &c.peer}) {
            if (command->empty() || !writesSamples(command->back())) continue;
            if (runProcess(*command) != 0 || contents(command->back()) != expected) {
                std::fprintf(stderr, "%s: %s does not give the samples back\n", c.name, (*command)[0].c_str());
                std::exit(1);
            }
        }
    }
}

void registerAll() {
    for (const Case& c : cases) {
        benchmark::RegisterBenchmark((std::string("Process/") + c.name + "/velk").c_str(), runCommand, &c.ours)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        if (c.peer.empty()) continue;
        benchmark::RegisterBenchmark((std::string("Process/") + c.name + "/peer").c_str(), runCommand, &c.peer)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
}

void printFigures() {
    printFiguresHeading("Whole processes, 4096 x 4096 photo-like grey (peer's wall time / ours, medians of 5)");
    for (const Case& c : cases) {
        double ours = measuredRate(std::string("Process/") + c.name + "/velk");
        char reference[128];
        if (c.peer.empty()) {
            std::snprintf(reference, sizeof reference, "%.0f ms, no peer", ours > 0 ? IMAGE_BYTES / ours / 1e3 : 0);
            printFigure(c.name, ours, "MB/s", reference, -1);
            continue;
        }
        double theirs = measuredRate(std::string("Process/") + c.name + "/peer");
        double ratio = theirs > 0 ? ours / theirs : 0;
        std::snprintf(reference, sizeof reference, "at least %.1f x against %s (%.0f against %.0f ms)", c.goal,
                      std::filesystem::path(c.peer[0]).filename().c_str(), ours > 0 ? IMAGE_BYTES / ours / 1e3 : 0,
                      theirs > 0 ? IMAGE_BYTES / theirs / 1e3 : 0);
        printFigure(c.name, ratio, "x", reference, ours > 0 && ratio >= c.goal);
    }
}

}  // namespace

int main(int argc, char** argv) {
    directory = std::filesystem::temp_directory_path() / ("velk-bench-process-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory);
    addCases();
    prepare();
    registerAll();
    runShuffledMedians(argc, argv);
    printFigures();
    std::filesystem::remove_all(directory);
    return 0;
}
