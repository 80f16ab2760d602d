// Reading the first image of a GIF87a or GIF89a file into a window.
//
// The LZW codes are decoded straight into the window's block in the order
// the file gives the rows. Every string but a literal is a copy of output
// written earlier (the previous string plus one byte), so the code table
// keeps only where each string lies and how long it is, and a code becomes
// one copy. An interlaced image is decoded the same way and its rows are
// then put in place by a permutation.
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "formats/byte_order.h"
#include "formats/codec_file.h"
#include "formats/colour_table.h"
#include "formats/gif.h"
#include "formats/gif_records.h"
#include "formats/image_size.h"
#include "formats/progress.h"
#include "store/store.h"

namespace {

constexpr const char* LOADING_TITLE = "Loading GIF image";

constexpr size_t INPUT_SIZE = 65536;   // file bytes read at once
constexpr size_t DATA_SIZE = 65536;    // LZW bytes held at once
constexpr size_t DATA_SLACK = 16;      // zeros after them, for whole-word loads
constexpr uint64_t COPY_WIDTH = 16;    // strings this short are copied as one word

// The file, read in large pieces.
struct GifInput {
    std::FILE* file;
    size_t next;       // first unread byte of bytes
    size_t filled;     // bytes held
    uint8_t bytes[INPUT_SIZE];
};

// The image's data sub-blocks, their length bytes taken out.
struct CodeData {
    uint8_t* next;       // first unread byte
    uint8_t* end;        // one past the last byte held
    int32_t blockLeft;   // bytes of the current sub-block still in the file
    int ended;           // the terminator or the end of the file was met
    uint8_t bytes[DATA_SIZE + DATA_SLACK];
};

// Where the string of a code lies, and its length: for a literal, in
// LITERALS; for the others, in the output; 0 for the clear and end codes.
struct CodeString {
    const uint8_t* start;
    uint32_t length;
};

struct CodeTable {
    CodeString strings[GIF_MAX_CODES];
};

// Every literal's byte (its low 8 bits when the code size is above 8), with
// room behind the last for a whole-word load.
struct LiteralBytes {
    uint8_t bytes[GIF_MAX_CODES / 2 + 16];
};

constexpr LiteralBytes makeLiterals() {
    LiteralBytes literals{};
    for (int i = 0; i < GIF_MAX_CODES / 2 + 16; i++) literals.bytes[i] = static_cast<uint8_t>(i);
    return literals;
}

constexpr LiteralBytes LITERALS = makeLiterals();

struct GifReader {
    GifInput input;
    CodeData data;
    CodeTable codes;
};

// Rows in file order and where they belong, for an interlaced image.
struct InterlaceTables {
    int32_t* rowOf;      // file row k is image row rowOf[k]
    uint8_t* placed;     // rows already in place
    uint8_t* carried;    // one row in transit
};

// ---- file input -----------------------------------------------------------

int fillInput(GifInput* in) {
    in->next = 0;
    in->filled = std::fread(in->bytes, 1, INPUT_SIZE, in->file);
    return in->filled == 0;
}

int readByte(GifInput* in, uint8_t* value) {
    if (in->next == in->filled && fillInput(in)) return 1;
    *value = in->bytes[in->next++];
    return 0;
}

// Copies up to count bytes (or skips them when destination is null); the
// number had.
size_t readBytes(GifInput* in, void* destination, size_t count) {
    size_t got = 0;
    while (got < count) {
        if (in->next == in->filled && fillInput(in)) break;
        size_t take = count - got;
        if (take > in->filled - in->next) take = in->filled - in->next;
        if (destination != nullptr) std::memcpy(static_cast<uint8_t*>(destination) + got, in->bytes + in->next, take);
        in->next += take;
        got += take;
    }
    return got;
}

// ---- header, tables and extensions ----------------------------------------

// A local table lies over the global one (placeColourEntries).
int readColourTable(GifInput* in, ImageWindow* window, uint8_t flags) {
    size_t entries = size_t{1} << ((flags & GIF_TABLE_BITS) + 1);
    uint8_t table[768];
    if (readBytes(in, table, 3 * entries) != 3 * entries) return 1;
    placeColourEntries(window, table, static_cast<int>(entries));
    return 0;
}

int skipSubBlocks(GifInput* in) {
    for (;;) {
        uint8_t length;
        if (readByte(in, &length)) return 1;
        if (length == 0) return 0;
        if (readBytes(in, nullptr, length) != length) return 1;
    }
}

// Skips extensions up to the first image separator; 1 when none comes.
int skipToImage(GifInput* in) {
    for (;;) {
        uint8_t introducer, label;
        if (readByte(in, &introducer)) return 1;
        if (introducer == GIF_IMAGE) return 0;
        if (introducer != GIF_EXTENSION || readByte(in, &label) || skipSubBlocks(in)) return 1;
    }
}

// Reads up to the image data; 1 when the file holds no usable image.
int readHeader(GifInput* in, ImageWindow* window, GifImageDescriptor* image) {
    GifScreenDescriptor screen;
    if (readBytes(in, &screen, sizeof screen) != sizeof screen) return 1;
    int hasTable = (screen.flags & GIF_HAS_TABLE) != 0;
    if (hasTable && readColourTable(in, window, screen.flags)) return 1;
    if (skipToImage(in) || readBytes(in, image, sizeof *image) != sizeof *image) return 1;
    if (image->flags & GIF_HAS_TABLE) {
        if (readColourTable(in, window, image->flags)) return 1;
        hasTable = 1;
    }
    if (!hasTable) {
        makeGreyRamp(window->colours);
        window->colourKind = COLOURS_GREY;
    }
    window->pixelsPerLine = gifNumber(image->width);
    window->lineCount = gifNumber(image->height);
    window->bandCount = 1;
    window->bitsPerSample = 8;
    return window->pixelsPerLine <= 0 || window->lineCount <= 0;
}

// ---- the code stream --------------------------------------------------------

// Keeps the unread bytes and appends sub-block payload behind them.
void refillData(CodeData* data, GifInput* in) {
    size_t kept = static_cast<size_t>(data->end - data->next);
    std::memmove(data->bytes, data->next, kept);
    data->next = data->bytes;
    data->end = data->bytes + kept;
    uint8_t* limit = data->bytes + DATA_SIZE;
    while (!data->ended && data->end < limit) {
        if (data->blockLeft == 0) {
            uint8_t length;
            if (readByte(in, &length) || length == 0) {
                data->ended = 1;
                break;
            }
            data->blockLeft = length;
        }
        size_t want = static_cast<size_t>(data->blockLeft);
        if (want > static_cast<size_t>(limit - data->end)) want = static_cast<size_t>(limit - data->end);
        size_t got = readBytes(in, data->end, want);
        data->end += got;
        data->blockLeft -= static_cast<int32_t>(got);
        if (got < want) data->ended = 1;
    }
    std::memset(data->end, 0, DATA_SLACK);
}

struct BitReader {
    uint64_t bits;      // unread bits, lowest first
    int count;          // how many of them are held
    uint8_t* next;      // the data's next unread byte
    uint8_t* end;
};

// Tops the reader up to at least width bits; 1 when the data has ended.
int fetchBitsSlowly(BitReader* reader, GifReader* gif, int width) {
    CodeData* data = &gif->data;
    data->next = reader->next;
    refillData(data, &gif->input);
    reader->next = data->next;
    reader->end = data->end;
    while (reader->count <= 56 && reader->next < reader->end) {
        reader->bits |= uint64_t{*reader->next++} << reader->count;
        reader->count += 8;
    }
    return reader->count < width;
}

// Loads a whole word behind the bits held; taken whenever 8 bytes are left.
inline void refillBits(BitReader* reader) {
    reader->bits |= getLittle64(reader->next) << reader->count;
    reader->next += (63 - reader->count) >> 3;
    reader->count |= 56;
}

// Copies count bytes from from to to, from lying before to; room is what
// the block holds from to on.
inline void copyString(uint8_t* to, const uint8_t* from, uint32_t count, uint64_t room) {
    if (count <= COPY_WIDTH && room >= COPY_WIDTH) {
        uint8_t word[COPY_WIDTH];
        std::memcpy(word, from, COPY_WIDTH);
        std::memcpy(to, word, COPY_WIDTH);
    } else {
        std::memcpy(to, from, count);
    }
}

void resetCodes(CodeTable* codes, uint32_t clear) {
    for (uint32_t v = 0; v < clear; v++) codes->strings[v] = {LITERALS.bytes + v, 1};
    codes->strings[clear] = codes->strings[clear + 1] = {nullptr, 0};
}

// The decoder between stretches of output.
struct LzwDecoder {
    BitReader reader;
    int width;                 // current code width
    int codeSize;
    uint32_t nextCode;
    uint32_t previousLength;   // 0: no previous code since the last clear
    const uint8_t* previous;   // the previous code's string
    uint8_t* to;               // where the next string goes
};

constexpr int STRETCH_DONE = 0;
constexpr int STREAM_ENDED = 1;       // the end code, or no data left
constexpr int STREAM_MALFORMED = 2;   // a code no encoder writes
constexpr uint64_t LONGEST_STRING = GIF_MAX_CODES;

// Decodes codes while the output is below limit. With CUT, strings are cut
// at outEnd; without, the caller has left room behind limit for the longest
// string and a whole-word copy. The state is copied in and out so that the
// loop keeps it in registers.
template <int CUT>
int decodeStretch(GifReader* gif, LzwDecoder* state, const uint8_t* limit, const uint8_t* outEnd) {
    LzwDecoder lzw = *state;
    CodeString* strings = gif->codes.strings;
    int status = STRETCH_DONE;
    while (lzw.to < limit) {
        if (lzw.reader.end - lzw.reader.next >= 8) {
            refillBits(&lzw.reader);
        } else if (lzw.reader.count < lzw.width) {
            BitReader reader = lzw.reader;
            int ended = fetchBitsSlowly(&reader, gif, lzw.width);
            lzw.reader = reader;
            if (ended) {
                status = STREAM_ENDED;
                break;
            }
        }
        uint32_t code = static_cast<uint32_t>(lzw.reader.bits) & ((1u << lzw.width) - 1);
        lzw.reader.bits >>= lzw.width;
        lzw.reader.count -= lzw.width;
        uint64_t room = CUT ? static_cast<uint64_t>(outEnd - lzw.to) : COPY_WIDTH;
        uint32_t count;
        if (code < lzw.nextCode) {
            CodeString string = strings[code];
            count = string.length;
            if (count == 0) {
                if (code != 1u << lzw.codeSize) {
                    status = STREAM_ENDED;
                    break;
                }
                lzw.nextCode = (1u << lzw.codeSize) + 2;
                lzw.width = lzw.codeSize + 1;
                lzw.previousLength = 0;
                continue;
            }
            if (CUT && count > room) count = static_cast<uint32_t>(room);
            copyString(lzw.to, string.start, count, room);
        } else if (code == lzw.nextCode && lzw.previousLength != 0) {
            // The string being defined: the previous one and its own first byte.
            count = lzw.previousLength + 1;
            if (CUT && count > room) count = static_cast<uint32_t>(room);
            copyString(lzw.to, lzw.previous, count < lzw.previousLength ? count : lzw.previousLength, room);
            if (count > lzw.previousLength) lzw.to[lzw.previousLength] = lzw.previous[0];
        } else {
            status = STREAM_MALFORMED;
            break;
        }
        if (lzw.previousLength != 0 && lzw.nextCode < GIF_MAX_CODES) {
            strings[lzw.nextCode] = {lzw.previous, lzw.previousLength + 1};
            lzw.nextCode++;
            if (lzw.nextCode == (1u << lzw.width) && lzw.width < GIF_MAX_CODE_WIDTH) lzw.width++;
        }
        lzw.previous = lzw.to;
        lzw.previousLength = count;
        lzw.to += count;
    }
    *state = lzw;
    return status;
}

struct DecodeResult {
    uint64_t written;   // output bytes decoded
    int malformed;      // a code no encoder writes was met
};

// Decodes codes into out[0, total) until the end code, the end of the data
// or a full image, in stretches between meter updates. Bytes past what was
// written may hold leftovers of whole-word copies.
DecodeResult decodeCodes(GifReader* gif, int codeSize, uint8_t* out, uint64_t total, ProgressSteps* steps) {
    resetCodes(&gif->codes, 1u << codeSize);
    LzwDecoder lzw = {{0, 0, gif->data.next, gif->data.end}, codeSize + 1, codeSize, (1u << codeSize) + 2, 0,
                      out, out};
    uint8_t* outEnd = out + total;
    // Below safeEnd any string fits without being cut.
    uint8_t* safeEnd = total > LONGEST_STRING + COPY_WIDTH ? outEnd - (LONGEST_STRING + COPY_WIDTH) : out;
    int status = STRETCH_DONE;
    while (status == STRETCH_DONE && lzw.to < outEnd) {
        // The meter's next step ends the stretch; it always lies ahead.
        uint64_t step = static_cast<uint64_t>(steps->nextAt);
        uint8_t* reportAt = step < total ? out + step : outEnd;
        if (lzw.to < safeEnd) status = decodeStretch<0>(gif, &lzw, reportAt < safeEnd ? reportAt : safeEnd, outEnd);
        else status = decodeStretch<1>(gif, &lzw, reportAt, outEnd);
        advanceProgress(steps, lzw.to - out);
    }
    return {static_cast<uint64_t>(lzw.to - out), status == STREAM_MALFORMED};
}

// ---- interlace ----------------------------------------------------------------

constexpr int32_t PASS_START[4] = {0, 4, 2, 1};
constexpr int32_t PASS_STEP[4] = {8, 8, 4, 2};

void freeInterlaceTables(InterlaceTables* tables) {
    std::free(tables->rowOf);
    std::free(tables->placed);
    std::free(tables->carried);
    *tables = {nullptr, nullptr, nullptr};
}

int allocateInterlaceTables(InterlaceTables* tables, int32_t lineLength, int32_t lines) {
    tables->rowOf = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * static_cast<size_t>(lines)));
    tables->placed = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(lines), 1));
    tables->carried = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(lineLength)));
    if (tables->rowOf && tables->placed && tables->carried) return 0;
    freeInterlaceTables(tables);
    return 1;
}

// Each of the four passes runs once; a pass that starts below the image
// gives no rows, so every image height ends.
void placeInterlacedRows(InterlaceTables* tables, uint8_t* out, int32_t lineLength, int32_t lines) {
    int32_t k = 0;
    for (int pass = 0; pass < 4; pass++) {
        for (int32_t y = PASS_START[pass]; y < lines; y += PASS_STEP[pass]) tables->rowOf[k++] = y;
    }
    size_t rowBytes = static_cast<size_t>(lineLength);
    for (int32_t first = 0; first < lines; first++) {
        if (tables->placed[first] || tables->rowOf[first] == first) continue;
        // Follow the cycle through first, carrying one row at a time.
        std::memcpy(tables->carried, out + static_cast<uint64_t>(first) * rowBytes, rowBytes);
        for (int32_t row = tables->rowOf[first]; row != first; row = tables->rowOf[row]) {
            uint8_t* line = out + static_cast<uint64_t>(row) * rowBytes;
            for (size_t x = 0; x < rowBytes; x++) {
                uint8_t kept = line[x];
                line[x] = tables->carried[x];
                tables->carried[x] = kept;
            }
            tables->placed[row] = 1;
        }
        std::memcpy(out + static_cast<uint64_t>(first) * rowBytes, tables->carried, rowBytes);
        tables->placed[first] = 1;
    }
}

// ---- the whole read -------------------------------------------------------------

// Decodes the image data into the window's block. Data that ends early
// leaves zeros after what it gave.
CodecStatus decodeImage(GifReader* gif, ImageWindow* window, int interlaced) {
    int32_t lineLength = window->pixelsPerLine, lines = window->lineCount;
    uint64_t total = static_cast<uint64_t>(lineLength) * static_cast<uint64_t>(lines);
    InterlaceTables tables = {nullptr, nullptr, nullptr};
    if (interlaced && allocateInterlaceTables(&tables, lineLength, lines)) return CODEC_NO_MEMORY;
    uint8_t* out = storeBytes(window->pixelStart);
    ProgressSteps steps = startProgress(LOADING_TITLE, static_cast<int64_t>(total));
    uint8_t codeSize = 0;
    DecodeResult result = {0, 0};
    if (readByte(&gif->input, &codeSize) == 0) {
        if (codeSize < 2 || codeSize > GIF_MAX_CODE_WIDTH - 1) result.malformed = 1;
        else result = decodeCodes(gif, codeSize, out, total, &steps);
    }
    if (!result.malformed) {
        std::memset(out + result.written, 0, total - result.written);
        noteMissingSamples(static_cast<int64_t>(total - result.written));
        if (interlaced) placeInterlacedRows(&tables, out, lineLength, lines);
    }
    freeInterlaceTables(&tables);
    finishProgress();
    return result.malformed ? CODEC_COULD_NOT_READ : CODEC_OK;
}

GifReader* newReader(std::FILE* file) {
    GifReader* gif = static_cast<GifReader*>(std::malloc(sizeof(GifReader)));
    if (gif == nullptr) return nullptr;
    gif->input.file = file;
    gif->input.next = gif->input.filled = 0;
    gif->data.next = gif->data.end = gif->data.bytes;
    gif->data.blockLeft = 0;
    gif->data.ended = 0;
    return gif;
}

CodecStatus readOpenFile(GifReader* gif, ImageWindow* window) {
    GifImageDescriptor image;
    if (readHeader(&gif->input, window, &image)) return CODEC_COULD_NOT_READ;
    int64_t size = imageBlockBytes(window->pixelsPerLine, window->lineCount, 1);
    if (size < 0 || allocateImageMemory(size, &window->pixelStart, &window->pixelEnd)) return CODEC_NO_MEMORY;
    CodecStatus status = decodeImage(gif, window, (image.flags & GIF_INTERLACED) != 0);
    if (status == CODEC_OK) normaliseColourTable(window);
    return status;
}

}  // namespace

CodecStatus readGifImage(const char* path, ImageWindow* window) {
    window->pixelStart = window->pixelEnd = 0;
    std::FILE* file = nullptr;
    int64_t length = 0;
    CodecStatus status = openImageFile(path, &file, &length);
    if (status != CODEC_OK) return status;
    GifReader* gif = newReader(file);
    status = gif == nullptr ? CODEC_NO_MEMORY : readOpenFile(gif, window);
    std::free(gif);
    std::fclose(file);
    return endRead(status, window);
}
