/*
 * Gives the test programs scratch directories, file access and a way to run commands. The file
 * helpers report no errors: a file that cannot be opened reads as empty, and a failed write shows
 * only in whatever reads the file later. writeVelkFile joins them, writing raw samples and having
 * velk-batch convert them.
 */
#include "test_support.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

std::string makeTestDirectory(const std::string& name) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string leaf = name;
    if (info != nullptr) leaf = std::string(info->test_suite_name()) + "." + info->name() + "." + name;
    auto dir = std::filesystem::path(VELK_BINARY_DIR) / "test-output" / (leaf + "." + std::to_string(getpid()));
    // Emptied first, so a second call with the same name in one test wipes what the first call's
    // directory held.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

int runCommand(const std::string& command) {
    int status = std::system(command.c_str());
    if (status == -1) return -1;
    // 128 means the shell itself did not exit normally; -1 means system could not run it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readText(const std::string& path) {
    std::vector<uint8_t> bytes = readFile(path);
    return std::string(bytes.begin(), bytes.end());
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> noiseBytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> out(n);
    // The arithmetic wraps modulo 2^32 and seed is a local copy, so equal seeds give equal bytes.
    for (uint8_t& v : out) v = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
    return out;
}

void writeVelkFile(const std::string& dir, int32_t width, int32_t lines, const std::vector<uint8_t>& samples) {
    const std::string layout = std::to_string(width) + "," + std::to_string(lines) + ",1";
    writeFile(dir + "/in.img", samples);
    ASSERT_EQ(runCommand(VELK_BATCH_PATH " convert " + dir + "/in.img " + dir + "/in.vlk --raw 0," + layout), 0);
    std::remove((dir + "/in.img").c_str());
}
