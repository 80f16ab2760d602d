/*
 * Builds a known grey image, writes it to disk and recognises it again on a dumped screen, so that
 * a test can follow samples through the whole program. The listing helper runs the chooser's own
 * scan inside the test process, and a script uses the indexes found in it to pick files in a
 * separate run. Both sides must therefore see the same directory as drive A:.
 */
#include "file_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "commands/files/file_chooser.h"
#include "formats/velk_header.h"
#include "platform/platform.h"
#include "test_support.h"

namespace fs = std::filesystem;

// Neighbours differ by 7 across and 3 down, modulo 256, so a shifted or skewed picture does not
// match. The last sample is (693 + 297) mod 256 = 222.
std::vector<uint8_t> sampleImage() {
    std::vector<uint8_t> s(SAMPLE_SIZE * SAMPLE_SIZE);
    for (int y = 0; y < SAMPLE_SIZE; y++)
        for (int x = 0; x < SAMPLE_SIZE; x++) s[y * SAMPLE_SIZE + x] = static_cast<uint8_t>((x * 7 + y * 3) % 256);
    return s;
}

void writeVelkFile(const std::string& path, const std::vector<uint8_t>& samples, int width, int height) {
    VelkHeader h{};
    std::copy_n("VELK", 4, h.signature);
    h.version = VELK_VERSION;
    h.bitsPerSample = 8;
    h.pixelsPerLine = static_cast<int16_t>(width);
    h.lineCount = static_cast<int16_t>(height);
    h.bandCount = 1;
    // Starts as zeros up to the data offset, so samples appended at the end land exactly where the
    // data begins.
    std::vector<uint8_t> bytes(VELK_DATA_OFFSET);
    packVelkHeader(h, bytes.data());
    // Entry i gets i for red, green and blue, so a sample's value is also its grey.
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) bytes[VELK_COLOURS_OFFSET + i * 3 + c] = static_cast<uint8_t>(i);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    writeFile(path, bytes);
}

void chooserListing(const std::string& root, const std::string& dir, std::vector<std::string>* files,
                    std::vector<std::string>* directories) {
    // The current directory and the drive map belong to the whole process, so both are put back
    // before returning.
    fs::path start = fs::current_path();
    platformResetDrives();
    platformMapDrive('A', root);
    fs::current_path(dir);
    NameEntry *f = nullptr, *d = nullptr;
    int32_t fc = 0, dc = 0;
    files->clear();
    directories->clear();
    // A failed scan leaves both vectors empty. The full names are copied, not the twelve shown
    // characters.
    if (scanDirectory(&f, &d, &fc, &dc) == 0) {
        for (int32_t i = 0; i < fc; i++) files->push_back(f[i].name);
        for (int32_t i = 0; i < dc; i++) directories->push_back(d[i].name);
    }
    std::free(f);
    std::free(d);
    fs::current_path(start);
    platformResetDrives();
}

int indexOf(const std::vector<std::string>& v, const std::string& name) {
    for (size_t i = 0; i < v.size(); i++)
        if (v[i] == name) return static_cast<int>(i);
    return -1;
}

// The image's top left pixel is expected at (262, 198). A sample of 222 has to appear as grey 222
// >> 2 = 55.
int showsSamples(const ScreenDump& s, const std::vector<uint8_t>& samples) {
    for (int y = 0; y < SAMPLE_SIZE; y++)
        for (int x = 0; x < SAMPLE_SIZE; x++)
            if (s.greyAt(262 + x, 198 + y) != samples[y * SAMPLE_SIZE + x] >> 2) return 0;
    return 1;
}

ReplayRun replayOnDrive(const std::string& dir, const Script& script, const std::string& extra) {
    return runReplay(dir, script.text, "--drive A=" + dir + " --cwd " + dir + " " + extra);
}
