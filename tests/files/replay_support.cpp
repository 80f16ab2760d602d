/*
 * Supports tests that run the replay program as a separate process and judge it by the screens it
 * dumps. A test writes its input files, builds the mouse and keyboard steps by chained Script
 * calls, and hands them to replay, which saves the script and runs the program with the test
 * directory as drive A. The dumps are then read back as pixels plus DAC, and the remaining helpers
 * look for text, samples or bare desktop in them. The listing helper is different: it scans inside
 * the test process and changes its drive map and working directory for a moment.
 */
#include "replay_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/files/file_chooser.h"
#include "display/font.h"
#include "formats/velk_header.h"
#include "platform/platform.h"
#include "test_support.h"

namespace fs = std::filesystem;

std::vector<uint8_t> sampleImage() {
    std::vector<uint8_t> s(SAMPLE_SIZE * SAMPLE_SIZE);
    // The value grows by 7 across and by 3 down, modulo 256, so an image with its axes swapped
    // does not match.
    for (int y = 0; y < SAMPLE_SIZE; y++)
        for (int x = 0; x < SAMPLE_SIZE; x++) s[y * SAMPLE_SIZE + x] = static_cast<uint8_t>((x * 7 + y * 3) % 256);
    return s;
}



// Writes the packed header, a grey colour table in which entry i is (i, i, i), and then the
// samples. The samples must already hold width * height bytes; their number is not checked here.
void writeVelkFile(const std::string& path, const std::vector<uint8_t>& samples, int width, int height) {
    VelkHeader h{};
    std::copy_n("VELK", 4, h.signature);
    h.version = VELK_VERSION;
    h.bitsPerSample = 8;
    h.pixelsPerLine = static_cast<int16_t>(width);
    h.lineCount = static_cast<int16_t>(height);
    h.bandCount = 1;
    std::vector<uint8_t> bytes(VELK_DATA_OFFSET);
    packVelkHeader(h, bytes.data());
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++) bytes[VELK_COLOURS_OFFSET + i * 3 + c] = static_cast<uint8_t>(i);
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    writeFile(path, bytes);
}

// Gives the full names in the order in which the scan returns them, so tests need not assume one.
// The directory must lie under root to be on drive A. If the scan fails, both lists stay empty.
// Afterwards the map is back at its default, not at whatever the caller had set.
void chooserListing(const std::string& root, const std::string& dir, std::vector<std::string>* files,
                    std::vector<std::string>* directories) {
    fs::path start = fs::current_path();
    platformResetDrives();
    platformMapDrive('A', root);
    fs::current_path(dir);
    NameEntry *f = nullptr, *d = nullptr;
    int32_t fc = 0, dc = 0;
    files->clear();
    directories->clear();
    if (scanDirectory(&f, &d, &fc, &dc) == 0) {
        for (int32_t i = 0; i < fc; i++) files->push_back(f[i].name);
        for (int32_t i = 0; i < dc; i++) directories->push_back(d[i].name);
    }
    std::free(f);
    std::free(d);
    fs::current_path(start);
    platformResetDrives();
}

Script& Script::line(const std::string& s) {
    text += s + "\n";
    return *this;
}

Script& Script::click(int x, int y) { return line("click " + std::to_string(x) + " " + std::to_string(y)); }

Script& Script::fileMenu(int item) {
    // Presses on the bar, drags down into the menu and lets go over the item. Items are 16 pixels
    // apart from y = 25, so item 2 is at 57.
    line("move 70 8").line("press").line("move 70 20");
    line("move 70 " + std::to_string(25 + 16 * item));
    return line("release").line("wait 2");
}

// Dragging over the field selects its old text, so typing replaces it. With nothing to type, a
// backspace removes the selection.
Script& Script::retype(int left, int right, int y, const std::string& typed) {
    std::string yy = std::to_string(y);
    line("drag " + std::to_string(left + 3) + " " + yy + " " + std::to_string(right) + " " + yy);
    return typed.empty() ? line("key backspace") : line("type " + typed);
}

// The pointer is moved to the bottom right corner before the dump, away from what the tests look
// at.
Script& Script::screen(const std::string& path) { return line("move 630 470").line("wait 2").line("screen " + path); }

// The middle of a 16-pixel row: row 0 gives 163 and row 1 gives 179.
int listRowY(int row) { return 155 + 16 * row + 8; }
int radioY(int k) { return 260 + 20 * k; }

int replay(const std::string& dir, const Script& script, const std::string& extra, const std::string& cwd,
           std::string* out) {
    // Both files are named after the directory but lie beside it, so they do not appear in the
    // listing of drive A.
    std::string scriptPath = dir + ".run.txt", outPath = dir + ".out.txt";
    // The temporary stream closes here, so the script is complete on disk before the program
    // starts.
    std::ofstream(scriptPath) << script.text;
    std::string command = std::string(VELK_REPLAY_PATH) + " --drive A=" + dir + " --cwd " +
                          (cwd.empty() ? dir : cwd) + " " + extra + " " + scriptPath + " > " + outPath +
                          " 2>&1";
    int status = runCommand(command);
    if (out != nullptr) {
        std::vector<uint8_t> bytes = readFile(outPath);
        out->assign(bytes.begin(), bytes.end());
    }
    return status;
}

// Looks the pixel up in the dumped DAC and returns the grey level on its 6-bit scale, or -1 for a
// real colour.
int ScreenDump::greyAt(int x, int y) const {
    const uint8_t* c = &dac[at(x, y) * 3];
    return c[0] == c[1] && c[1] == c[2] ? c[0] : -1;
}

ScreenDump readScreen(const std::string& path) {
    std::vector<uint8_t> bytes = readFile(path);
    ScreenDump s;
    // A complete dump is 307200 pixels and 768 DAC bytes. A missing or short one becomes an
    // all-zero screen of full size, so the helpers can still index it and the comparison fails
    // instead.
    if (bytes.size() != 640 * 480 + 768) {
        s.pixels.assign(640 * 480, 0);
        s.dac.assign(768, 0);
        return s;
    }
    s.pixels.assign(bytes.begin(), bytes.begin() + 640 * 480);
    s.dac.assign(bytes.begin() + 640 * 480, bytes.end());
    return s;
}

// Reads text back by trying each printable glyph, plain and inverted, against the cell at each
// position. A cell that matches none becomes '~'. One plain character is enough to clear the
// highlighted flag, and a count of 0 also gives false.
std::string textAt(const ScreenDump& s, int x, int baseline, int count, bool* highlighted) {
    std::string text;
    bool allInverted = count > 0;
    for (int i = 0; i < count; i++) {
        char found = '~';
        for (int code = 32; code < 127 && found == '~'; code++) {
            const uint8_t* cell = fontCell(static_cast<uint8_t>(code));
            for (int inverted = 0; inverted < 2 && found == '~'; inverted++) {
                bool same = true;
                // The cell's first and last rows are left out: frames drawn
                // after a title run along them.
                for (int r = 1; r < CHAR_HEIGHT - 1 && same; r++)
                    for (int c = 0; c < CHAR_WIDTH && same; c++) {
                        uint8_t want = cell[r * CHAR_WIDTH + c];
                        if (inverted) want = static_cast<uint8_t>(255 - want);
                        same = s.at(x + i * CHAR_WIDTH + c, baseline - (CHAR_HEIGHT - 1) + r) == want;
                    }
                if (same) {
                    found = static_cast<char>(code);
                    if (!inverted) allInverted = false;
                }
            }
        }
        text += found;
    }
    if (highlighted != nullptr) *highlighted = allInverted;
    return text;
}

// Tries each x in the range, both ends included, since the text need not start on a multiple of 8.
int findText(const ScreenDump& s, int baseline, int fromX, int toX, const std::string& text) {
    for (int x = fromX; x <= toX; x++)
        if (textAt(s, x, baseline, static_cast<int>(text.size())) == text) return x;
    return -1;
}

std::string messageShown(const ScreenDump& s, const std::string& expected) {
    // Repeats the message box's centring: 45 characters give 180 and a start at x = 140, while a
    // half-width below 50 is raised to 60, so "OK" starts at 260.
    int half = CHAR_WIDTH * static_cast<int>(expected.size()) / 2;
    if (half < 50) half = 60;
    std::string text = textAt(s, 320 - half, 225, static_cast<int>(expected.size()));
    return text == expected ? text : "";
}

// The image's top left corner must be at 262, 198. Samples are compared after losing their two low
// bits, as the DAC does: 200 must show as 50. A pixel that is not grey gives -1 and never matches.
int showsSamples(const ScreenDump& s, const std::vector<uint8_t>& samples) {
    for (int y = 0; y < SAMPLE_SIZE; y++)
        for (int x = 0; x < SAMPLE_SIZE; x++)
            if (s.greyAt(262 + x, 198 + y) != samples[y * SAMPLE_SIZE + x] >> 2) return 0;
    return 1;
}

// The desktop is a checkerboard, white where x + y is odd and black where it is even. Both corners
// belong to the area.
int showsDesktop(const ScreenDump& s, int left, int top, int right, int bottom) {
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            if (s.at(x, y) != ((x + y) % 2 ? 255 : 0)) return 0;
    return 1;
}
