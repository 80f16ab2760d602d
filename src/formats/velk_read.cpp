// VELK reader. The header, the colour table and the coding parameters must be
// whole and sane, or the file is refused before a block is taken; pixel data
// that ends early (or a coded stream that turns to nonsense) gives the samples
// decoded so far and zeros after them.
#include <bit>
#include <cstdlib>
#include <cstring>

#include "formats/block_pieces.h"
#include "formats/byte_order.h"
#include "formats/codec_file.h"
#include "formats/image_size.h"
#include "formats/progress.h"
#include "formats/velk.h"
#include "formats/velk_header.h"
#include "store/store.h"

namespace {

constexpr size_t INPUT_BYTES = 1 << 16;   // the coded stream is read in pieces this large
constexpr int REFILL_BELOW = 32;           // bits kept ready: two codes of up to 16 bits
constexpr int PEEK = 12;                   // bits looked up at once when decoding ranks
constexpr int BATCH = 4;                   // samples one look-up can give

struct CodedParameters {
    int valueWidth;                        // U
    int runWidth;                          // N
    uint8_t subtrahend[VELK_DIFFERENCES];  // rank r: (d + 255) - 255, modulo 256
    uint8_t first;                         // the first sample
};

// The decoders pass this by value so that it stays in registers.
struct BitReader {
    std::FILE* file;
    uint8_t* buffer;        // INPUT_BYTES read from the file
    const uint8_t* next;
    const uint8_t* end;
    uint64_t bits;          // least significant first; above count: zero or the next bytes' bits
    int count;
    int padding;            // zero bits made up after the end of the file
    int ended;              // no more bytes in the file
};

struct Code {
    BitReader r;
    uint64_t value;
};

// Where the decoder stands in the block, and the meter.
struct SampleSink {
    uint8_t* samples;
    int64_t produced;
    int64_t total;
    ProgressSteps steps;
};

// For every PEEK-bit pattern, the ranks of up to BATCH samples whose codes
// (escapes included) lie wholly in it: bytes 0..3 the running sums of their
// subtrahends, byte 4 how many, byte 5 the bits they take.
struct RankBatches {
    uint64_t entry[1 << PEEK];
};

int readBytes(std::FILE* file, void* data, size_t n) { return std::fread(data, 1, n, file) == n ? 0 : 1; }

BitReader fetchInput(BitReader r) {
    size_t left = static_cast<size_t>(r.end - r.next);
    std::memmove(r.buffer, r.next, left);
    size_t got = std::fread(r.buffer + left, 1, INPUT_BYTES - left, r.file);
    r.next = r.buffer;
    r.end = r.buffer + left + got;
    if (got == 0) r.ended = 1;
    return r;
}

BitReader refillSlowly(BitReader r) {
    if (!r.ended && r.end - r.next < 8) r = fetchInput(r);
    r.bits &= r.count == 0 ? 0 : ~uint64_t{0} >> (64 - r.count);
    while (r.count < 56) {
        if (r.next != r.end) {
            r.bits |= uint64_t{*r.next++} << r.count;
        } else if (!r.ended) {
            r = fetchInput(r);
            continue;
        } else {
            r.padding += 8;
        }
        r.count += 8;
    }
    return r;
}

inline BitReader refill(BitReader r) {
    if (r.count >= REFILL_BELOW) return r;
    if (r.end - r.next < 8) return refillSlowly(r);
    r.bits |= getLittle64(r.next) << r.count;
    r.next += (63 - r.count) >> 3;
    r.count |= 56;
    return r;
}

inline BitReader consume(BitReader r, int n) {
    r.bits >>= n;
    r.count -= n;
    return r;
}

// Past the end of the file: the last code read was not all there.
inline bool overrun(const BitReader& r) { return r.count < r.padding; }

// Sums codes of the width until one is below the limit. Stops early once the
// sum exceeds cap, which only damaged data reaches.
Code readEscaped(BitReader r, int width, uint32_t limit, uint64_t cap) {
    uint64_t sum = 0;
    for (;;) {
        r = refill(r);
        uint32_t code = static_cast<uint32_t>(r.bits) & limit;
        if (code != limit) return {consume(r, width), sum + code};
        int ones = std::countr_one(r.bits);
        if (ones > r.count) ones = r.count;
        int codes = ones / width;
        r = consume(r, codes * width);
        sum += uint64_t(codes) * limit;
        if (sum > cap) return {r, sum};
    }
}

inline Code readCode(BitReader r, int width, uint32_t limit, uint64_t cap) {
    r = refill(r);
    uint32_t code = static_cast<uint32_t>(r.bits) & limit;
    if (code == limit) return readEscaped(r, width, limit, cap);
    return {consume(r, width), code};
}

inline void noteLines(SampleSink* s) { advanceProgress(&s->steps, s->produced); }

void makeRankBatches(const CodedParameters& p, RankBatches* t) {
    const int u = p.valueWidth;
    const uint32_t limit = (1u << u) - 1;
    for (uint32_t w = 0; w < (1u << PEEK); w++) {
        uint64_t packed = 0, sum = 0;
        int n = 0, used = 0;
        while (n < BATCH) {
            // One escape-coded rank, whole within the PEEK bits.
            uint32_t rank = 0;
            int end = used;
            for (; end + u <= PEEK && ((w >> end) & limit) == limit; end += u) rank += limit;
            if (end + u > PEEK) break;
            rank += (w >> end) & limit;
            if (rank >= VELK_DIFFERENCES) break;
            used = end + u;
            sum = (sum + p.subtrahend[rank]) & 0xFF;
            packed |= sum << 8 * n++;
        }
        t->entry[w] = packed | uint64_t(n) << 32 | uint64_t(used) << 40;
    }
}

// Four byte-wise differences a - b, each modulo 256.
inline uint32_t subtractBytes(uint32_t a, uint32_t b) {
    constexpr uint32_t HIGH = 0x80808080u;
    return ((a | HIGH) - (b & ~HIGH)) ^ ((a ^ ~b) & HIGH);
}

// N = 0: a rank for every sample after the first. Away from the end of the
// file and of the block, up to four at a time by table.
BitReader decodeRanks(BitReader r, const CodedParameters& p, const RankBatches& t, SampleSink* sink) {
    SampleSink s = *sink;
    const int u = p.valueWidth;
    const uint32_t limit = (1u << u) - 1;
    uint8_t previous = p.first;
    s.samples[s.produced++] = previous;
    noteLines(&s);
    while (s.produced < s.total) {
        r = refill(r);
        uint64_t e = t.entry[r.bits & ((1u << PEEK) - 1)];
        int n = static_cast<int>(e >> 32 & 0xFF);
        if (n != 0 && r.padding == 0 && s.total - s.produced >= BATCH) {
            r = consume(r, static_cast<int>(e >> 40));
            uint32_t v = subtractBytes(previous * 0x01010101u, static_cast<uint32_t>(e));
            putLittle32(s.samples + s.produced, v);
            s.produced += n;
            previous = static_cast<uint8_t>(v >> 8 * (n - 1));
        } else {
            Code c = readCode(r, u, limit, VELK_DIFFERENCES);
            r = c.r;
            if (overrun(r) || c.value >= VELK_DIFFERENCES) break;
            previous = static_cast<uint8_t>(previous - p.subtrahend[c.value]);
            s.samples[s.produced++] = previous;
        }
        noteLines(&s);
    }
    *sink = s;
    return r;
}

// Each group: a count of repeats of the previous sample, then a new sample
// (U = 8: its value; else its rank); the last count has no sample after it.
// Groups whose two codes need no escape are taken in one look.
template <bool RAW_VALUES>
BitReader decodeRuns(BitReader r, const CodedParameters& p, SampleSink* sink) {
    SampleSink s = *sink;
    const int u = p.valueWidth, n = p.runWidth;
    const uint32_t valueLimit = (1u << u) - 1, runLimit = (1u << n) - 1;
    uint8_t previous = p.first;
    s.samples[s.produced++] = previous;
    noteLines(&s);
    while (s.produced < s.total) {
        uint64_t left = static_cast<uint64_t>(s.total - s.produced);
        r = refill(r);
        uint32_t zeros = static_cast<uint32_t>(r.bits) & runLimit;
        uint32_t value = static_cast<uint32_t>(r.bits >> n) & valueLimit;
        if (zeros != runLimit && (RAW_VALUES || value != valueLimit) && zeros < left && r.padding == 0) {
            r = consume(r, n + u);
            std::memset(s.samples + s.produced, previous, zeros);
            s.produced += zeros;
            previous = RAW_VALUES ? static_cast<uint8_t>(value) : static_cast<uint8_t>(previous - p.subtrahend[value]);
            s.samples[s.produced++] = previous;
            noteLines(&s);
            continue;
        }
        Code c = readCode(r, n, runLimit, left);
        r = c.r;
        if (overrun(r)) break;
        uint64_t copies = c.value < left ? c.value : left;
        std::memset(s.samples + s.produced, previous, copies);
        s.produced += static_cast<int64_t>(copies);
        noteLines(&s);
        if (s.produced == s.total) break;
        if (RAW_VALUES) {
            r = refill(r);
            previous = static_cast<uint8_t>(r.bits);
            r = consume(r, 8);
        } else {
            c = readCode(r, u, valueLimit, VELK_DIFFERENCES);
            r = c.r;
            if (c.value >= VELK_DIFFERENCES) break;
            previous = static_cast<uint8_t>(previous - p.subtrahend[c.value]);
        }
        if (overrun(r)) break;
        s.samples[s.produced++] = previous;
        noteLines(&s);
    }
    *sink = s;
    return r;
}

// The coded reader's working memory: the input pieces, then the table.
constexpr size_t CODED_WORKSPACE = INPUT_BYTES + sizeof(RankBatches);

CodecStatus readCodedSamples(std::FILE* file, uint8_t* workspace, const CodedParameters& p, SampleSink* s) {
    BitReader r{file, workspace, workspace, workspace, 0, 0, 0, 0};
    auto* batches = reinterpret_cast<RankBatches*>(workspace + INPUT_BYTES);
    if (p.runWidth == 0) {
        makeRankBatches(p, batches);
        r = decodeRanks(r, p, *batches, s);
    } else if (p.valueWidth == 8) {
        r = decodeRuns<true>(r, p, s);
    } else {
        r = decodeRuns<false>(r, p, s);
    }
    std::memset(s->samples + s->produced, 0, static_cast<size_t>(s->total - s->produced));
    noteMissingSamples(s->total - s->produced);
    return std::ferror(file) ? CODEC_COULD_NOT_READ : CODEC_OK;
}

// 0 with the parameters, or 1 when they are missing or out of range.
int readCodedParameters(std::FILE* file, CodedParameters* p) {
    uint8_t bytes[VELK_CODED_PREAMBLE_BYTES];
    if (readBytes(file, bytes, sizeof bytes) != 0) return 1;
    p->valueWidth = getLittle16(bytes);
    p->runWidth = getLittle16(bytes + 2);
    for (int r = 0; r < VELK_DIFFERENCES; r++)
        p->subtrahend[r] = static_cast<uint8_t>(getLittle16(bytes + 4 + 2 * r) - 255);
    p->first = bytes[VELK_CODED_PREAMBLE_BYTES - 1];
    return p->valueWidth < 1 || p->valueWidth > 8 || p->runWidth < 0 || p->runWidth > 16;
}

// Header, colour table and, for coded data, the parameters; 1 when the file
// cannot be what it claims.
int readFixedParts(std::FILE* file, ImageWindow* window, VelkHeader* header, CodedParameters* p) {
    uint8_t bytes[VELK_HEADER_BYTES];
    uint8_t colours[sizeof window->colours];
    if (readBytes(file, bytes, sizeof bytes) != 0) return 1;
    unpackVelkHeader(bytes, header);
    if (header->compression > 1 || header->pixelsPerLine <= 0 || header->lineCount <= 0 ||
        header->bandCount <= 0)
        return 1;
    if (readBytes(file, colours, sizeof colours) != 0) return 1;
    if (header->compression == 1 && readCodedParameters(file, p) != 0) return 1;
    window->bitsPerSample = header->bitsPerSample;
    window->pixelsPerLine = header->pixelsPerLine;
    window->lineCount = header->lineCount;
    window->bandCount = header->bandCount;
    std::memcpy(window->colours, colours, sizeof colours);
    window->colourKind = COLOURS_OWN;
    return 0;
}

// The block, then the samples raw or decoded; the block is released again
// when they cannot be read.
CodecStatus readSamples(std::FILE* file, ImageWindow* window, int coded, const CodedParameters& parameters) {
    // The sizes are positive 16-bit numbers; the store decides the rest.
    int64_t total = imageBlockBytes(window->pixelsPerLine, window->lineCount, window->bandCount);
    if (total < 0 || !storeHasRoom(total)) return CODEC_NO_MEMORY;
    uint8_t* workspace = coded ? static_cast<uint8_t*>(std::malloc(CODED_WORKSPACE)) : nullptr;
    if ((coded && workspace == nullptr) || allocateImageMemory(total, &window->pixelStart, &window->pixelEnd) != 0) {
        std::free(workspace);
        return CODEC_NO_MEMORY;
    }
    SampleSink sink{storeBytes(window->pixelStart), 0, total, startProgress("Loading VELK image", total)};
    CodecStatus status = coded ? readCodedSamples(file, workspace, parameters, &sink)
                               : readBlockPieces(file, window->pixelStart, total, &sink.steps);
    finishProgress();
    std::free(workspace);
    if (status != CODEC_OK) {
        releaseImageMemory(window->pixelEnd, window->pixelStart);
        window->pixelStart = window->pixelEnd = 0;
    }
    return status;
}

}  // namespace

void unpackVelkHeader(const uint8_t* bytes, VelkHeader* h) {
    std::memcpy(h->signature, bytes, 4);
    h->version = getLittle16(bytes + 4);
    h->compression = getLittle16(bytes + 6);
    h->bitsPerSample = static_cast<int16_t>(getLittle16(bytes + 8));
    h->pixelsPerLine = static_cast<int16_t>(getLittle16(bytes + 10));
    h->lineCount = static_cast<int16_t>(getLittle16(bytes + 12));
    h->bandCount = static_cast<int16_t>(getLittle16(bytes + 14));
    std::memcpy(h->reserved, bytes + 16, sizeof h->reserved);
}

CodecStatus readVelkImage(const char* path, ImageWindow* window) {
    std::FILE* file = nullptr;
    int64_t length = 0;
    CodecStatus status = openImageFile(path, &file, &length);
    if (status != CODEC_OK) return status;
    VelkHeader header;
    CodedParameters parameters{};
    if (readFixedParts(file, window, &header, &parameters) != 0) status = CODEC_COULD_NOT_READ;
    if (status == CODEC_OK) status = readSamples(file, window, header.compression == 1, parameters);
    std::fclose(file);
    return status;
}
