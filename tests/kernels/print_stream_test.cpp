// The ESC/P stream of band 0 and its preview, against the plain loop of
// print_reference.h; the C library's generator starts from srand(1), as an
// unseeded one does.
#include <cstdlib>

#include "kernel_fixture.h"
#include "kernels/plot_image.h"
#include "kernels/print_stream.h"
#include "print_reference.h"

namespace {

// A pass comes as one piece: the five bytes of PASS_HEAD, one byte for each of the PRINT_COLUMNS
// columns, and a closing 0x0a.
constexpr size_t PASS_BYTES = PRINT_PIECE_BYTES;
const Bytes START = {0x1b, 0x40, 0x0d, 0x1b, 0x41, 0x08};
const Bytes PASS_HEAD = {0x1b, 0x2a, 0x03, 0x80, 0x07};
const Bytes END = {0x0d, 0x0c};

// Runs a whole stream: begin, pieces until one has no bytes, end. An image that beginPrintStream
// refuses gives an empty result, which the callers' size checks then catch.
Bytes streamOf(const ImageWindow* image) {
    PrintStream s;
    if (beginPrintStream(image, &s) != 0) return {};
    Bytes out;
    uint8_t piece[PRINT_PIECE_BYTES];
    // The next call overwrites the piece, so its n bytes are copied out first.
    for (int32_t n; (n = nextPrintPiece(&s, piece)) != 0;) out.insert(out.end(), piece, piece + n);
    endPrintStream(&s);
    return out;
}

struct Shape {
    int32_t pixels, lines;
    int64_t passes;
    int lastRows;   // dot rows of the last pass
};
// 640 wide: 0.9 dot rows a line, 432 rows. 1000 x 100: 58 rows. Wider than
// 16384 samples a line, and one sample stretched over the whole page.
constexpr Shape SHAPES[] = {{640, 480, 54, 8}, {1000, 100, 8, 2}, {17000, 3, 1, 1}, {1, 1, 72, 8}, {3, 2, 48, 8}};

}  // namespace

class PrintStreamTest : public KernelTest {};

TEST_F(PrintStreamTest, StreamIsTheReferenceLoopsAndContinuesTheGeneratorsSequence) {
    for (const Shape& shape : SHAPES) {
        SCOPED_TRACE(testing::Message() << shape.pixels << " x " << shape.lines);
        const Bytes band = noise(shape.pixels, shape.lines, 1, 7);
        const int32_t slot = image(shape.pixels, shape.lines, 1, band);
        // Seeded once for two reference runs, so the second holds the dots that follow the first
        // in the sequence. The two streams made below must draw just as many numbers in the same
        // order, without seeding again, or the second one differs.
        std::srand(1);
        const Bytes first = referencePrintStream(shape.pixels, shape.lines, band);
        const Bytes second = referencePrintStream(shape.pixels, shape.lines, band);
        std::srand(1);
        const Bytes made = streamOf(&record(slot));
        ASSERT_EQ(made.size(), START.size() + END.size() + shape.passes * PASS_BYTES);
        EXPECT_TRUE(made == first);
        EXPECT_TRUE(streamOf(&record(slot)) == second);
        // Both counts come from the size alone, without making a stream, and must agree with what
        // was really made.
        EXPECT_EQ(printPasses(shape.pixels, shape.lines), shape.passes);
        EXPECT_EQ(printStreamBytes(shape.pixels, shape.lines), static_cast<int64_t>(made.size()));
        closeWindowSlot(slot);
    }
}

TEST_F(PrintStreamTest, BlackAlwaysPrintsWhiteNeverAndTheLastPassKeepsItsRowsOnly) {
    for (const Shape& shape : SHAPES) {
        for (const uint8_t value : {uint8_t{0}, uint8_t{255}}) {
            SCOPED_TRACE(testing::Message() << shape.pixels << " x " << shape.lines << " of " << int{value});
            // Two bands, yet the expected length is that of one: further bands must not lengthen
            // the stream.
            const int32_t slot = image(shape.pixels, shape.lines, 2, Bytes(size_t{2} * shape.pixels * shape.lines, value));
            const Bytes s = streamOf(&record(slot));
            ASSERT_EQ(s.size(), START.size() + END.size() + shape.passes * PASS_BYTES);
            EXPECT_TRUE(Bytes(s.begin(), s.begin() + 6) == START);
            EXPECT_TRUE(Bytes(s.end() - 2, s.end()) == END);
            for (int64_t p = 0; p < shape.passes; p++) {
                const auto at = s.begin() + 6 + p * static_cast<int64_t>(PASS_BYTES);
                ASSERT_TRUE(Bytes(at, at + 5) == PASS_HEAD) << "pass " << p;
                ASSERT_EQ(at[PASS_BYTES - 1], 0x0a) << "pass " << p;
                const int rows = p + 1 == shape.passes ? shape.lastRows : 8;
                // The top bit is the first dot row, and the cast keeps the low byte: 2 rows give
                // 0xff00 >> 2 = 0x3fc0, so 0xc0, and 8 rows give 0xff.
                const uint8_t dots = value == 0 ? static_cast<uint8_t>(0xff00 >> rows) : 0;
                for (int32_t c = 0; c < PRINT_COLUMNS; c++) ASSERT_EQ(at[5 + c], dots) << "pass " << p << " column " << c;
            }
            closeWindowSlot(slot);
        }
    }
}

TEST_F(PrintStreamTest, RecordWithoutAWholeBandGivesNoStream) {
    // Has a size but no block of samples.
    ImageWindow none{};
    none.pixelsPerLine = 10;
    none.lineCount = 10;
    PrintStream s;
    EXPECT_EQ(beginPrintStream(&none, &s), 1);
    const int32_t slot = image(10, 10, 1, Bytes(100, 0));
    // Now the record claims 110 samples while its block holds 100.
    record(slot).lineCount = 11;
    EXPECT_EQ(beginPrintStream(&record(slot), &s), 1);
}

// The preview shows each dot where the stream has it, keeps the page's
// proportions, and printed itself gives back the very stream.
TEST_F(PrintStreamTest, PreviewShowsTheStreamsDotsAndPrintsAsThem) {
    for (const Shape& shape : {SHAPES[0], SHAPES[1]}) {
        SCOPED_TRACE(testing::Message() << shape.pixels << " x " << shape.lines);
        const int32_t slot = image(shape.pixels, shape.lines, 1, noise(shape.pixels, shape.lines, 1, 3));
        std::srand(1);
        const Bytes stream = streamOf(&record(slot));
        const int64_t lines = printPreviewLines(shape.pixels, shape.lines);
        // Ten preview lines stand for three dot rows: 54 passes are 432 rows and 1440 lines; 8
        // passes are 64 rows and 213 lines, the third left over being dropped.
        EXPECT_EQ(lines, shape.passes * 8 * 10 / 3);
        int32_t view = 0;
        ASSERT_EQ(findFreeWindowSlot(&view), 0);
        ASSERT_EQ(makePlotImage(&record(view), PRINT_COLUMNS, static_cast<int32_t>(lines), "preview"), 0);
        windowKind[view] = KIND_IMAGE;
        // The same seed as for the stream above, so that the preview draws the same dots.
        std::srand(1);
        ASSERT_EQ(renderPrintPreview(&record(slot), &record(view)), 0);
        const Bytes shown = samples(view);
        for (int64_t y = 0; y < lines; y++) {
            const int64_t row = (3 * y + 2) / 10;
            const uint8_t* pass = stream.data() + 6 + (row / 8) * PASS_BYTES + 5;
            for (int32_t c = 0; c < PRINT_COLUMNS; c++) {
                const bool dot = pass[c] & (0x80 >> (row % 8));
                ASSERT_EQ(shown[y * PRINT_COLUMNS + c], dot ? 0 : 255) << "line " << y << " column " << c;
            }
        }
        // No seeding is needed here, as the preview holds only 0, which always prints, and 255,
        // which never does.
        EXPECT_TRUE(streamOf(&record(view)) == stream);
        closeWindowSlot(view);
        closeWindowSlot(slot);
    }
}
