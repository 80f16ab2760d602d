/*
 * Builds a printer byte stream by dithering a grey band against random thresholds, gathering eight
 * printed rows into one pass of 1920 column bytes, top row in the highest bit.
 */
#include "print_reference.h"

#include <cstdlib>

namespace {
constexpr int64_t COLUMNS = 1920;
const std::vector<uint8_t> START = {0x1b, 0x40, 0x0d, 0x1b, 0x41, 0x08};
const std::vector<uint8_t> PASS_HEAD = {0x1b, 0x2a, 0x03, 0x80, 0x07};
const std::vector<uint8_t> END = {0x0d, 0x0c};
}  // namespace

std::vector<uint8_t> referencePrintStream(int32_t pixels, int32_t lines, const std::vector<uint8_t>& band) {
    std::vector<uint8_t> out = START;
    std::vector<uint8_t> pass(COLUMNS, 0);
    const auto send = [&] {
        out.insert(out.end(), PASS_HEAD.begin(), PASS_HEAD.end());
        out.insert(out.end(), pass.begin(), pass.end());
        out.push_back(0x0a);
    };
    int mask = 0x80;
    int64_t rows = 0, line = 0, current = 0;
    do {
        for (int64_t c = 0; c < COLUMNS; c++) {
            if (mask == 0x80) pass[c] = 0;
            const int s = band[current * pixels + pixels * c / COLUMNS];
            // Thresholds run from 1 to 255, so a value of 0 sets the bit on every draw and 255 on
            // none.
            if (std::rand() % 255 + 1 > s) pass[c] = static_cast<uint8_t>(pass[c] + mask);
        }
        mask >>= 1;
        if (++rows % 8 == 0) {
            mask = 0x80;
            send();
        }
        line = rows * pixels / 576;
        if (line != current && line < lines) current = line;
    } while (line < lines);
    if (rows % 8 != 0) send();
    out.insert(out.end(), END.begin(), END.end());
    return out;
}

