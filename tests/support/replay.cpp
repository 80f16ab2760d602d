// The font header first: <climits> may define a CHAR_WIDTH macro of its own.
#include "display/font.h"
#include "replay.h"

#include <fstream>

#include "test_support.h"

// Ends the command with its newline and returns the script itself, so that calls can be chained.
Script& Script::line(const std::string& s) {
    text += s + "\n";
    return *this;
}

Script& Script::click(int x, int y) { return line("click " + std::to_string(x) + " " + std::to_string(y)); }

Script& Script::fileMenu(int item) {
    line("move 70 8").line("press").line("move 70 20");
    // Items lie 16 pixels apart from y 25, inside the drag: item 2 is at 57.
    line("move 70 " + std::to_string(25 + 16 * item));
    return line("release").line("wait 2");
}

Script& Script::retype(int left, int right, int y, const std::string& typed) {
    std::string yy = std::to_string(y);
    // The drag selects what the field holds, so typing replaces it; with nothing to type, a
    // backspace clears the selection instead.
    line("drag " + std::to_string(left + 3) + " " + yy + " " + std::to_string(right) + " " + yy);
    return typed.empty() ? line("key backspace") : line("type " + typed);
}

Script& Script::screen(const std::string& path) { return line("move 630 470").line("wait 2").line("screen " + path); }

std::string pullDownItem(int titleX, int k) {
    const std::string x = std::to_string(titleX);
    return "move " + x + " 8\npress\nmove " + x + " 20\nmove " + x + " " + std::to_string(25 + 16 * k) +
           "\nrelease\nwait 3\n";
}

std::string dumpTo(const std::string& path) { return "move 630 470\nwait 3\nscreen " + path + "\n"; }

std::vector<uint8_t> shownAt(const std::string& path, int32_t left, int32_t top, int32_t width, int32_t lines) {
    const ScreenDump d = readScreen(path);
    std::vector<uint8_t> out;
    if (d.empty()) return out;
    // Values go out row by row from the top; points off the screen come out as 0.
    for (int32_t y = 0; y < lines; y++)
        for (int32_t x = 0; x < width; x++) out.push_back(d.at(left + x, top + y));
    return out;
}

// The 8 aims at the middle of a row 16 high: row 0 gives 163, row 2 gives 195.
int listRowY(int row) { return 155 + 16 * row + 8; }
int radioY(int k) { return 260 + 20 * k; }

ReplayRun runReplay(const std::string& dir, const std::string& script, const std::string& options) {
    const std::string scriptPath = dir + ".script", outPath = dir + ".out", errPath = dir + ".err";
    std::ofstream(scriptPath) << script;
    ReplayRun r;
    r.dir = dir;
    // The paths are used after the cd, so dir has to be absolute. options stands outside the
    // quotes and is split into arguments by the shell.
    r.status = runCommand("cd '" + dir + "' && '" VELK_REPLAY_PATH "' " + options + " '" + scriptPath + "' >'" +
                          outPath + "' 2>'" + errPath + "'");
    r.out = readText(outPath);
    r.err = readText(errPath);
    return r;
}

uint8_t ScreenDump::at(int x, int y) const {
    if (pixels.empty() || x < 0 || x >= 640 || y < 0 || y >= 480) return 0;
    return pixels[static_cast<size_t>(y) * 640 + x];
}

int ScreenDump::greyAt(int x, int y) const {
    if (dac.empty()) return -1;
    // The pixel is an index into colour triples: index 5 has its components at 15, 16 and 17.
    const uint8_t* c = &dac[at(x, y) * 3];
    return c[0] == c[1] && c[1] == c[2] ? c[0] : -1;
}

ScreenDump readScreen(const std::string& path) {
    std::vector<uint8_t> bytes = readFile(path);
    ScreenDump s;
    // 307200 indices and 768 components make 307968 bytes; a dump of another size is left empty,
    // so a half-written file is not read as a screen.
    if (bytes.size() != 640 * 480 + 768) return s;
    s.pixels.assign(bytes.begin(), bytes.begin() + 640 * 480);
    s.dac.assign(bytes.begin() + 640 * 480, bytes.end());
    return s;
}

std::string textAt(const ScreenDump& s, int x, int baseline, int count, bool* highlighted) {
    std::string text;
    bool allInverted = count > 0;
    for (int i = 0; i < count; i++) {
        char found = '~';
        // Codes are tried from space upwards, plain before inverted, and the first match wins. '~'
        // itself is code 126, so a drawn tilde reads the same as no match.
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

int findText(const ScreenDump& s, int baseline, int fromX, int toX, const std::string& text) {
    // Tries each pixel as a start, as text need not lie on a cell boundary; the leftmost match is
    // returned.
    for (int x = fromX; x <= toX; x++)
        if (textAt(s, x, baseline, static_cast<int>(text.size())) == text) return x;
    return -1;
}

std::string messageShown(const ScreenDump& s, const std::string& expected) {
    int half = CHAR_WIDTH * static_cast<int>(expected.size()) / 2;
    // The text is taken as centred on x 320, but one with a half width under 50 is read from 320 -
    // 60 = 260.
    if (half < 50) half = 60;
    std::string text = textAt(s, 320 - half, 225, static_cast<int>(expected.size()));
    return text == expected ? text : "";
}

int showsDesktop(const ScreenDump& s, int left, int top, int right, int bottom) {
    // An empty dump reads as 0 everywhere, which would pass for a rectangle of one black pixel, so
    // it is refused first.
    if (s.empty()) return 0;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++)
            if (s.at(x, y) != ((x + y) % 2 ? 255 : 0)) return 0;
    return 1;
}
