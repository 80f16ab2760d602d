/*
 * Reads pixels back as plain bytes, so that the command tests can look for text in them or compare
 * whole screens. A dump loaded from disk and the samples of an image window go through the same
 * text search, which needs only a line width and a position. Slots in use are counted from the
 * window table.
 */
#include "analysis_fixture.h"

#include <fstream>
#include <iterator>

#include "app/program_state.h"
#include "display/font.h"
#include "grey_image.h"
#include "platform/platform.h"
#include "store/store.h"
#include "test_support.h"
#include "windows/image_window.h"





int32_t AnalysisTest::openSlots() {
    int32_t n = 0;
    for (int32_t s = 0; s < MAX_WINDOWS; s++) n += windowKind[s] != KIND_FREE;
    return n;
}

bool imageShowsText(const Bytes& image, int32_t width, int32_t x, int32_t baseline, const std::string& text) {
    for (size_t i = 0; i < text.size(); i++) {
        const uint8_t* cell = fontCell(static_cast<uint8_t>(text[i]));
        for (int32_t r = 0; r < CHAR_HEIGHT; r++)
            for (int32_t c = 0; c < CHAR_WIDTH; c++) {
                // The baseline is the lowest row of the cell, so row r = 0 lies CHAR_HEIGHT - 1
                // lines above it; character i starts i cells to the right of x.
                const size_t at = static_cast<size_t>(baseline - (CHAR_HEIGHT - 1) + r) * width + x +
                                  CHAR_WIDTH * static_cast<int32_t>(i) + c;
                if (at >= image.size() || image[at] != cell[r * CHAR_WIDTH + c]) return false;
            }
    }
    return true;
}

Bytes readScreenDump(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Bytes d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A missing file gives no bytes and ends here too; in a longer one, what follows the pixels is
    // cut off.
    if (d.size() < size_t{SCREEN_BYTES}) return Bytes();
    d.resize(SCREEN_BYTES);
    return d;
}

std::string at(int32_t x, int32_t y) { return std::to_string(x) + " " + std::to_string(y); }

// The edges of r belong to it and are left out. Two results compare pixel for pixel only when both
// were taken with the same r.
Bytes outside(const Bytes& screen, const Rect& r) {
    Bytes out;
    for (int32_t y = 0; y < SCREEN_HEIGHT; y++)
        for (int32_t x = 0; x < SCREEN_WIDTH; x++)
            if (x < r.left || x > r.right || y < r.top || y > r.bottom) out.push_back(screen[y * SCREEN_WIDTH + x]);
    return out;
}
