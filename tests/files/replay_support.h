// Whole runs of the program through velk-replay for the file commands: a
// script builder with the screen positions of the menus and the chooser
// dialogs, screen dumps, and reading text back off the screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

// The test image: 100 x 100 samples (x * 7 + y * 3) mod 256, grey.
constexpr int SAMPLE_SIZE = 100;
std::vector<uint8_t> sampleImage();
// A raw VELK file of the grey samples.
void writeVelkFile(const std::string& path, const std::vector<uint8_t>& samples, int width, int height);
// The names the chooser lists for a directory, in its order: files, then
// directories, as the program sees them with drive A: at root.
void chooserListing(const std::string& root, const std::string& dir, std::vector<std::string>* files,
                    std::vector<std::string>* directories);

struct Script {
    std::string text;
    Script& line(const std::string& s);
    Script& click(int x, int y);
    // FILE's item (0 Open, 1 Import, 4 Save, 8 Quit).
    Script& fileMenu(int item);
    // Select everything in a field and type over it.
    Script& retype(int left, int right, int y, const std::string& text);
    // The pointer out of the way, then the screen into path.
    Script& screen(const std::string& path);
};

// Chooser dialog positions (Open, Import, Save).
constexpr int OPEN_BUTTON_X = 393, OPEN_BUTTON_Y = 265;     // OPEN / SAVE (Save: x 413)
constexpr int CANCEL_BUTTON_Y = 305;
constexpr int SAVE_BUTTON_X = 413;
constexpr int FILE_ROW_X = 201, DIRECTORY_ROW_X = 348;      // Save's directory list: FILE_ROW_X
int listRowY(int row);
constexpr int FILE_BAR_X = 302, DIRECTORY_BAR_X = 449, BAR_DOWN_Y = 230, BAR_UP_Y = 162;
int radioY(int k);
constexpr int RADIO_X = 198;
constexpr int MESSAGE_OK_X = 320, MESSAGE_OK_Y = 250;

// Runs velk-replay with drive A: at dir (and any extra options) starting in
// cwd (dir when empty); its exit status, standard output in *out. The script
// is kept beside dir, so that it is not listed.
int replay(const std::string& dir, const Script& script, const std::string& extra = "",
           const std::string& cwd = "", std::string* out = nullptr);

struct ScreenDump {
    std::vector<uint8_t> pixels;   // 640 x 480 colour indices
    std::vector<uint8_t> dac;      // 768 six-bit components
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * 640 + x]; }
    // The six-bit grey shown at (x, y), or -1 when r, g and b differ.
    int greyAt(int x, int y) const;
};
ScreenDump readScreen(const std::string& path);
// The characters drawn from x on baseline; '~' for a cell that is no glyph
// (its top and bottom rows are not compared).
// Highlighted (inverted) cells read as their glyph; *highlighted tells
// whether every cell was.
std::string textAt(const ScreenDump& s, int x, int baseline, int count, bool* highlighted = nullptr);
// The x in fromX..toX where text is drawn on baseline, or -1.
int findText(const ScreenDump& s, int baseline, int fromX, int toX, const std::string& text);
// The message box's text, or "" when none is shown.
std::string messageShown(const ScreenDump& s, const std::string& expected);
// 1 when the 100 x 100 image of the front window at the centred place shows
// the samples as greys (six bits of each sample).
int showsSamples(const ScreenDump& s, const std::vector<uint8_t>& samples);
// 1 when the rectangle shows only the desktop pattern.
int showsDesktop(const ScreenDump& s, int left, int top, int right, int bottom);
