/*
 * Runs Pillow, through a Python script, and ImageMagick as shell commands, and reads back the
 * files they leave next to the input. Their pixels can then be compared with expectedRgba, which
 * turns a stored image into the same order of red, green, blue and alpha.
 */
#include "peer_image.h"

#include "store/store.h"
#include "test_support.h"

namespace {

const std::string SCRIPT = std::string("/usr/bin/python3 '") + VELK_SOURCE_DIR + "/tests/support/peer_image.py'";

// Quoted for the shell, so the text must not contain a single quote itself.
std::string quote(const std::string& s) { return "'" + s + "'"; }

}  // namespace

std::vector<uint8_t> pillowBands(const std::string& path, std::vector<uint8_t>* table) {
    std::string out = path + ".pillow";
    // A table left by an earlier run would otherwise be taken for this image's.
    std::remove((out + ".pal").c_str());
    if (runCommand(SCRIPT + " pillow-read " + quote(path) + " " + quote(out)) != 0) return {};
    *table = readFile(out + ".pal");
    return readFile(out);
}

int pillowWrite(const std::string& mode, int32_t width, int32_t lines, const std::string& planes,
                const std::string& out, const std::string& options) {
    return runCommand(SCRIPT + " pillow-write " + mode + " " + std::to_string(width) + " " + std::to_string(lines) +
                      " " + quote(planes) + " " + quote(out) + " " + options);
}

std::vector<uint8_t> magickRgba(const std::string& path) {
    std::string out = path + ".magick";
    if (runCommand("convert " + quote(path) + " -depth 16 rgba:" + quote(out)) != 0) return {};
    std::vector<uint8_t> words = readFile(out), high;
    // The second byte of each word is the high one. An 8-bit sample widens by 257, so 200 becomes
    // 0xc8c8 and comes back as 200.
    for (size_t i = 0; i + 1 < words.size(); i += 2) high.push_back(words[i + 1]);   // little-endian words
    return high;
}

std::vector<uint8_t> expectedRgba(const ImageWindow& w) {
    const uint8_t* p = storeBytes(w.pixelStart);
    size_t plane = size_t(w.pixelsPerLine) * w.lineCount;
    std::vector<uint8_t> rgba;
    for (size_t i = 0; i < plane; i++) {
        int bands = w.bandCount;
        if (bands >= 3) {
            for (int b = 0; b < 3; b++) rgba.push_back(p[b * plane + i]);
        } else {
            for (int c = 0; c < 3; c++) rgba.push_back(bands == 1 ? w.colours[3 * p[i] + c] : p[i]);
        }
        // Alpha is the last band: the second of two or the fourth of four.
        rgba.push_back(bands == 2 || bands == 4 ? p[(bands - 1) * plane + i] : 255);
    }
    return rgba;
}

int runPeerCommand(const std::string& dir, const std::string& command, int32_t width, int32_t lines) {
    std::string expanded = command;
    if (command.rfind("{pil} ", 0) == 0) {
        size_t modeEnd = command.find(' ', 6);
        // The mode starts at 6, after the prefix. In "{pil} RGB in out", modeEnd is 9, and the
        // rest keeps its leading space as the separator after the line count.
        expanded = SCRIPT + " pillow-write '" + command.substr(6, modeEnd - 6) + "' " + std::to_string(width) + " " +
                   std::to_string(lines) + command.substr(modeEnd);
    }
    return runCommand("cd " + quote(dir) + " && " + expanded);
}

testing::AssertionResult loadsAs(const std::string& path, ImageWindow* w, LoadFormat format, int32_t width,
                                 int32_t lines, int32_t bands) {
    if (detectFormat(path.c_str()) != format) return testing::AssertionFailure() << "not detected as " << format;
    CodecStatus status = loadImage(path.c_str(), w, format, 0);
    if (status != CODEC_OK) return testing::AssertionFailure() << "load status " << status;
    if (w->pixelsPerLine != width || w->lineCount != lines || w->bandCount != bands)
        return testing::AssertionFailure() << w->pixelsPerLine << " x " << w->lineCount << " x " << w->bandCount;
    return testing::AssertionSuccess();
}
