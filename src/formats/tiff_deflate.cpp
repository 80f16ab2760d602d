// Deflate (TIFF compression 8 and the older 32946): a zlib stream per strip,
// through one inflater kept for all the strips of a read.
#include <zlib.h>

#include <climits>
#include <cstdlib>

#include "formats/tiff_records.h"

struct DeflateStream {
    z_stream z;
};

static uInt zlibPiece(size_t bytes) { return static_cast<uInt>(bytes < UINT_MAX ? bytes : UINT_MAX); }

static DeflateStream* startDeflate(DeflateStream** stream) {
    if (*stream != nullptr) return inflateReset(&(*stream)->z) == Z_OK ? *stream : nullptr;
    DeflateStream* s = static_cast<DeflateStream*>(std::calloc(1, sizeof(DeflateStream)));
    if (s == nullptr) return nullptr;
    if (inflateInit(&s->z) != Z_OK) {
        std::free(s);
        return nullptr;
    }
    *stream = s;
    return s;
}

int decodeDeflate(DeflateStream** stream, const uint8_t* in, size_t inBytes, uint8_t* out, size_t outBytes,
                  size_t* produced) {
    *produced = 0;
    DeflateStream* s = startDeflate(stream);
    if (s == nullptr) return 1;
    z_stream& z = s->z;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = 0;
    z.next_out = out;
    z.avail_out = 0;
    size_t inGiven = 0;
    int status = Z_OK;
    // zlib counts in 32 bits: both sides are handed over in pieces it can hold.
    while (status == Z_OK) {
        if (z.avail_in == 0 && inGiven < inBytes) {
            z.avail_in = zlibPiece(inBytes - inGiven);
            inGiven += z.avail_in;
        }
        if (z.avail_out == 0) {
            size_t done = static_cast<size_t>(z.next_out - out);
            if (done == outBytes) break;
            z.avail_out = zlibPiece(outBytes - done);
        }
        status = inflate(&z, Z_NO_FLUSH);
    }
    *produced = static_cast<size_t>(z.next_out - out);
    // Z_BUF_ERROR is data that stopped short: what came out stands.
    return status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR ? 1 : 0;
}

void endDeflate(DeflateStream* stream) {
    if (stream == nullptr) return;
    inflateEnd(&stream->z);
    std::free(stream);
}
