#include "kernels/print_stream.h"

#include <cstdlib>
#include <cstring>

#include "kernels/kernel_progress.h"
#include "store/store.h"

namespace {

// 576 dot rows at 72 an inch span the 8 inches that 1920 columns do at 240.
constexpr int64_t ROWS_PER_WIDTH = 576;
constexpr uint8_t ESC = 0x1b;
constexpr uint8_t START[] = {ESC, '@', '\r', ESC, 'A', 8};
constexpr uint8_t PASS_HEAD[PRINT_PASS_HEAD] = {ESC, '*', 3, PRINT_COLUMNS & 0xff, PRINT_COLUMNS >> 8};
constexpr uint8_t END[] = {'\r', '\f'};

enum Stage { STAGE_START, STAGE_PASSES, STAGE_END, STAGE_DONE };

int32_t copyPiece(const uint8_t* bytes, int32_t count, uint8_t* piece) {
    std::memcpy(piece, bytes, static_cast<size_t>(count));
    return count;
}

void fetchLine(PrintStream* s, int32_t line) {
    const int32_t pixels = s->image->pixelsPerLine;
    s->currentLine = line;
    // The sum fits 32 bits because beginPrintStream has checked that the whole band ends by
    // pixelEnd.
    blockMoveFromStore(static_cast<int32_t>(s->image->pixelStart + int64_t{line} * pixels), s->line, pixels);
}

// One dot row of the current line into the pass's columns, under mask.
void dotRow(const PrintStream* s, uint8_t mask, uint8_t* columns) {
    const int64_t pixels = s->image->pixelsPerLine;
    for (int32_t c = 0; c < PRINT_COLUMNS; c++) {
        // Multiplying before dividing spreads the samples evenly: at 640 pixels each covers three
        // columns, and column 1919 reads sample 639.
        const int s0 = s->line[pixels * c / PRINT_COLUMNS];
        const int threshold = std::rand() % 255 + 1;
        // Sample 128 prints for thresholds 129 to 255, which is 127 of the 255 values.
        if (threshold > s0) columns[c] |= mask;
    }
}

// Fills a pass, row by row, moving to the next line as the rows reach it;
// the stage becomes the end once the rows have passed the last line.
int32_t nextPass(PrintStream* s, uint8_t* piece) {
    std::memcpy(piece, PASS_HEAD, PRINT_PASS_HEAD);
    uint8_t* columns = piece + PRINT_PASS_HEAD;
    // dotRow only sets bits, so the columns must start blank; rows left out by the break below
    // then stay white.
    std::memset(columns, 0, PRINT_COLUMNS);
    const int32_t lines = s->image->lineCount;
    for (uint8_t mask = 0x80; mask != 0; mask >>= 1) {
        dotRow(s, mask, columns);
        s->dotRows++;
        const int64_t line = s->dotRows * s->image->pixelsPerLine / ROWS_PER_WIDTH;
        // Tested right after counting the row, so an image that ends exactly with a pass gets no
        // empty pass after it.
        if (line >= lines) {
            s->stage = STAGE_END;
            break;
        }
        if (line != s->currentLine) fetchLine(s, static_cast<int32_t>(line));
    }
    piece[PRINT_PASS_HEAD + PRINT_COLUMNS] = '\n';
    return PRINT_PIECE_BYTES;
}

}  // namespace

int64_t printDotRows(int32_t pixels, int32_t lines) {
    if (pixels <= 0 || lines <= 0) return 0;
    // Rounded up: 640 x 480 takes 432 rows, hence 54 passes and 6 + 54 x 1926 + 2 = 104012 bytes.
    return (int64_t{lines} * ROWS_PER_WIDTH + pixels - 1) / pixels;
}

int64_t printPasses(int32_t pixels, int32_t lines) {
    return (printDotRows(pixels, lines) + PRINT_PASS_ROWS - 1) / PRINT_PASS_ROWS;
}

int64_t printStreamBytes(int32_t pixels, int32_t lines) {
    return int64_t{sizeof START} + printPasses(pixels, lines) * PRINT_PIECE_BYTES + int64_t{sizeof END};
}

int beginPrintStream(const ImageWindow* image, PrintStream* s) {
    *s = PrintStream{image, nullptr, 0, 0, STAGE_START};
    const int64_t band = int64_t{image->pixelsPerLine} * image->lineCount;
    if (image->pixelStart == 0 || image->pixelsPerLine <= 0 || image->lineCount <= 0 ||
        band > int64_t{image->pixelEnd} - image->pixelStart)
        return 1;
    s->line = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(image->pixelsPerLine)));
    if (s->line == nullptr) return 1;
    fetchLine(s, 0);
    return 0;
}

int32_t nextPrintPiece(PrintStream* s, uint8_t* piece) {
    switch (s->stage) {
    case STAGE_START: s->stage = STAGE_PASSES; return copyPiece(START, sizeof START, piece);
    case STAGE_PASSES: return nextPass(s, piece);
    case STAGE_END: s->stage = STAGE_DONE; return copyPiece(END, sizeof END, piece);
    default: return 0;
    }
}

void endPrintStream(PrintStream* s) {
    std::free(s->line);
    s->line = nullptr;
    s->stage = STAGE_DONE;
}

int64_t printPreviewLines(int32_t pixels, int32_t lines) {
    return printPasses(pixels, lines) * PRINT_PASS_ROWS * 10 / 3;
}

namespace {

// The preview's lines that show the pass's dot rows, from *y on.
void previewPass(const ImageWindow* preview, const uint8_t* columns, int64_t firstRow, int32_t* y) {
    uint8_t row[PRINT_COLUMNS];
    for (; *y < preview->lineCount; ++*y) {
        const int64_t dot = (int64_t{*y} * 3 + 2) / 10 - firstRow;
        // *y stays at the next pass's first line, where the following call resumes, so dot does
        // not go negative.
        if (dot >= PRINT_PASS_ROWS) return;
        const uint8_t mask = static_cast<uint8_t>(0x80 >> dot);
        for (int32_t c = 0; c < PRINT_COLUMNS; c++) row[c] = columns[c] & mask ? 0 : 255;
        blockMoveToStore(row, static_cast<int32_t>(preview->pixelStart + int64_t{*y} * PRINT_COLUMNS), PRINT_COLUMNS);
    }
}

}  // namespace

int renderPrintPreview(const ImageWindow* image, const ImageWindow* preview) {
    const int64_t lines = printPreviewLines(image->pixelsPerLine, image->lineCount);
    if (preview->pixelStart == 0 || preview->pixelsPerLine != PRINT_COLUMNS || preview->lineCount != lines ||
        lines * PRINT_COLUMNS > int64_t{preview->pixelEnd} - preview->pixelStart)
        return 1;
    PrintStream s;
    if (beginPrintStream(image, &s) != 0) return 1;
    uint8_t piece[PRINT_PIECE_BYTES];
    int64_t firstRow = 0;
    int32_t y = 0;
    kernelProgressBegin("Print preview");
    for (int32_t n; (n = nextPrintPiece(&s, piece)) != 0;) {
        // Only a pass has the full length; the 6-byte start and 2-byte end carry no dots.
        if (n != PRINT_PIECE_BYTES) continue;
        previewPass(preview, piece + PRINT_PASS_HEAD, firstRow, &y);
        firstRow += PRINT_PASS_ROWS;
        kernelProgressUpdate(s.currentLine, image->lineCount);
    }
    kernelProgressEnd();
    endPrintStream(&s);
    return 0;
}
