// Pixels to bands and back against a plain loop, at widths either side of
// each vector step (16 and 32 pixels) so that every step and every tail
// runs; the bands' lines take exactly their count and nothing past it.
#include <gtest/gtest.h>

#include <string>

#include "format_fixture.h"
#include "formats/band_lines.h"

namespace {

constexpr int32_t WIDTHS[] = {1, 7, 15, 16, 17, 31, 32, 33, 48, 53, 64, 100};
constexpr int64_t PLANE = 128;   // past the widest line, so each band has room to spare
constexpr uint8_t UNTOUCHED = 0xa5;

}  // namespace

TEST(BandLinesTest, SpreadAndGatherMatchAPlainLoopAndStayInTheirLines) {
    for (int32_t bands = 1; bands <= 4; bands++)
        for (int32_t bytes = 1; bytes <= 2; bytes++)
            for (int32_t width : WIDTHS) {
                SCOPED_TRACE(std::to_string(bands) + " bands of " + std::to_string(bytes) + " bytes, " +
                             std::to_string(width) + " wide");
                Bytes pixels = noise(int64_t{width} * bands * bytes, static_cast<uint32_t>(width * 8 + bands));
                Bytes expected(PLANE * bands, UNTOUCHED), spread = expected;
                for (int32_t x = 0; x < width; x++)
                    for (int32_t b = 0; b < bands; b++) expected[b * PLANE + x] = pixels[(x * bands + b) * bytes];
                spreadPixels(pixels.data(), bands, bytes, width, spread.data(), PLANE);
                ASSERT_TRUE(spread == expected);
                if (bytes == 2) continue;
                Bytes gathered(pixels.size() + 1, UNTOUCHED);
                gatherPixels(spread.data(), PLANE, bands, width, gathered.data());
                EXPECT_TRUE(Bytes(gathered.begin(), gathered.end() - 1) == pixels);
                EXPECT_EQ(gathered.back(), UNTOUCHED);
            }
}
