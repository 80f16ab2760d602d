// What the file-command tests share: the test image, a VELK file of it, the
// chooser's listing as the program sees it, and runs of the program with
// drive A: at a directory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "replay.h"

// The test image: 100 x 100 samples (x * 7 + y * 3) mod 256, grey.
constexpr int SAMPLE_SIZE = 100;
std::vector<uint8_t> sampleImage();
// A raw VELK file of the grey samples.
void writeVelkFile(const std::string& path, const std::vector<uint8_t>& samples, int width, int height);
// The names the chooser lists for a directory, in its order: files, then
// directories, as the program sees them with drive A: at root.
void chooserListing(const std::string& root, const std::string& dir, std::vector<std::string>* files,
                    std::vector<std::string>* directories);
// Where name stands in a chooser listing, or -1.
int indexOf(const std::vector<std::string>& listing, const std::string& name);
// 1 when the 100 x 100 image of the front window at the centred place shows
// the samples as greys (six bits of each sample).
int showsSamples(const ScreenDump& s, const std::vector<uint8_t>& samples);

// velk-replay with drive A: at dir (and any extra options), started there.
ReplayRun replayOnDrive(const std::string& dir, const Script& script, const std::string& extra = "");
