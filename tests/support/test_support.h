// Shared helpers of the test programs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Thrown by hostCloseRequested in the test programs.
struct HostClosed {};

// A fresh empty directory under the build tree, unique to the calling test.
std::string makeTestDirectory(const std::string& name);
// A whole file's bytes (empty when it cannot be read), or its text.
std::vector<uint8_t> readFile(const std::string& path);
std::string readText(const std::string& path);
// n bytes of plain noise, the top byte of each step of the usual LCG from seed.
std::vector<uint8_t> noiseBytes(size_t n, uint32_t seed);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
// Runs a shell command; its exit status.
int runCommand(const std::string& command);
// A one-band image of the samples written by velk-batch as dir/in.vlk, the
// file a whole run of the program opens.
void writeVelkFile(const std::string& dir, int32_t width, int32_t lines, const std::vector<uint8_t>& samples);
