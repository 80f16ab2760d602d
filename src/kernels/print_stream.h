// Band 0 of an image as an Epson ESC/P bit-image stream for a dot-matrix
// printer, 8 inches wide and random-dithered, and the picture of its dots.
//
// The page: 1920 dot columns a pass (8 inches at 240 dots per inch), 8 dot
// rows a pass with the line spacing at 8/72 inch. Dot column c shows image
// column pixels x c / 1920 and dot row r image line r x pixels / 576, so the
// pixels stay square. A sample s prints a dot where a threshold
// rand() % 255 + 1 is above it: 0 always, 255 never. The C library's
// generator is not seeded here, so each print continues its sequence.
//
// The stream, piece by piece: ESC @, CR, ESC A 8 to begin; each pass ESC * 3
// with 1920 (0780h) columns, the column bytes (bit 7 the top dot row) and
// LF; a last pass of fewer dot rows leaves its lower bits blank; CR FF.
#pragma once
#include <cstdint>

#include "store/image_record.h"

constexpr int32_t PRINT_COLUMNS = 1920;
constexpr int32_t PRINT_PASS_ROWS = 8;
constexpr int32_t PRINT_PASS_HEAD = 5;   // ESC * 3 80h 07h
constexpr int32_t PRINT_PIECE_BYTES = PRINT_PASS_HEAD + PRINT_COLUMNS + 1;   // the largest piece: a pass

struct PrintStream {
    const ImageWindow* image;
    uint8_t* line;         // the current image line, the image's width of bytes
    int32_t currentLine;
    int64_t dotRows;       // dot rows made so far
    int32_t stage;         // what the next piece is: the start, a pass, the end, nothing
};

// Dot rows and passes the image takes: the least r with r x pixels >= lines
// x 576, and r / 8 rounded up; 0 when the record holds no image.
int64_t printDotRows(int32_t pixels, int32_t lines);
int64_t printPasses(int32_t pixels, int32_t lines);
// The bytes of the whole stream.
int64_t printStreamBytes(int32_t pixels, int32_t lines);

// 0 ready for the first piece; 1 when the record has no whole band 0 or its
// line cannot be held (nothing is then left to end).
int beginPrintStream(const ImageWindow* image, PrintStream* stream);
// The next piece into piece (PRINT_PIECE_BYTES at most): its length, 0 once
// the stream has ended.
int32_t nextPrintPiece(PrintStream* stream, uint8_t* piece);
void endPrintStream(PrintStream* stream);

// The preview of a print: one sample a dot column, dot row (3y + 2) / 10 on
// line y, so a 1920-wide picture of printPreviewLines lines keeps the page's
// proportions (240 by 72 dots an inch) and, printed itself, gives back the
// same dots: 0 where a dot is, 255 where the paper stays white.
int64_t printPreviewLines(int32_t pixels, int32_t lines);
// Renders the dots of a stream of image (drawing its thresholds) into
// preview, a PRINT_COLUMNS x printPreviewLines grey image whose block the
// caller allocated. 0, or 1 as beginPrintStream.
int renderPrintPreview(const ImageWindow* image, const ImageWindow* preview);
