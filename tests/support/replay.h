// Whole runs of the program through velk-replay: a script builder with the
// screen positions of the menus and the chooser dialogs, the run itself,
// its screen dumps, and reading text back off them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Script {
    std::string text;
    Script& line(const std::string& s);
    Script& click(int x, int y);
    // FILE's item (0 Open, 1 Import, 2 New, 3 Duplicate, 4 Save, 8 Quit).
    Script& fileMenu(int item);
    // Select everything in a field and type over it.
    Script& retype(int left, int right, int y, const std::string& text);
    // The pointer out of the way, then the screen into path.
    Script& screen(const std::string& path);
};

// As script text: item k of the pull-down under the title at x; the pointer
// out of the way and the screen dumped into path.
std::string pullDownItem(int titleX, int k);
std::string dumpTo(const std::string& path);
// The width x lines values at the screen's (left, top) in the dump at path;
// empty when the dump is missing or not whole.
std::vector<uint8_t> shownAt(const std::string& path, int32_t left, int32_t top, int32_t width, int32_t lines);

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

struct ReplayRun {
    int status;
    std::string out, err;   // standard output and standard error
    std::string dir;        // where it ran
};

// Runs velk-replay with the options on the script, started in dir, so that
// the script's relative file names land there. The script and the captured
// output are kept beside dir, not in it, where a chooser would list them.
ReplayRun runReplay(const std::string& dir, const std::string& script, const std::string& options = "");

// A "screen" dump: 307200 colour indices, then 768 six-bit DAC components.
struct ScreenDump {
    std::vector<uint8_t> pixels;   // 640 x 480; empty when the dump is missing or not whole
    std::vector<uint8_t> dac;
    bool empty() const { return pixels.empty(); }
    bool operator==(const ScreenDump&) const = default;
    // The index at (x, y); 0 for an empty dump, so a missing one fails
    // its checks instead of reading outside it.
    uint8_t at(int x, int y) const;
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
// 1 when the rectangle shows only the desktop pattern.
int showsDesktop(const ScreenDump& s, int left, int top, int right, int bottom);
