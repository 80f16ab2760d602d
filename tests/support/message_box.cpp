/*
 * Writes the script steps that save the screen and click a message box away, and compares a saved
 * screen with the font's cells, pixel by pixel.
 */
#include "message_box.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "display/font.h"
#include "platform/platform.h"

std::string answerMessage(const std::string& file) { return "wait 1\nscreen " + file + "\nclick 320 250\n"; }

bool messageBoxShows(const std::string& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (s.size() < size_t{SCREEN_BYTES}) return false;
    int half = 8 * static_cast<int>(text.size()) / 2;
    // Twelve characters give 48, which becomes 60, so the line starts at x 260; thirteen give 52
    // and start at 268.
    if (half < 50) half = 60;
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t* cell = fontCell(static_cast<uint8_t>(text[i]));
        for (int r = 0; r < 16; r++)
            for (int c = 0; c < 8; c++)
                if (s[(225 - 15 + r) * SCREEN_WIDTH + 320 - half + 8 * static_cast<int>(i) + c] != cell[r * 8 + c])
                    return false;
    }
    return true;
}
