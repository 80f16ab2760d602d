// Deflate (TIFF compression 8 and the older 32946): a zlib stream per strip.
#include <zlib.h>

#include <climits>

#include "formats/tiff_records.h"

static uInt zlibPiece(size_t bytes) { return static_cast<uInt>(bytes < UINT_MAX ? bytes : UINT_MAX); }

int decodeDeflate(const uint8_t* in, size_t inBytes, uint8_t* out, size_t outBytes, size_t* produced) {
    z_stream stream{};
    *produced = 0;
    if (inflateInit(&stream) != Z_OK) return 1;
    stream.next_in = const_cast<Bytef*>(in);
    stream.next_out = out;
    size_t inGiven = 0;
    int status = Z_OK;
    // zlib counts in 32 bits: both sides are handed over in pieces it can hold.
    while (status == Z_OK) {
        if (stream.avail_in == 0 && inGiven < inBytes) {
            stream.avail_in = zlibPiece(inBytes - inGiven);
            inGiven += stream.avail_in;
        }
        if (stream.avail_out == 0) {
            size_t done = static_cast<size_t>(stream.next_out - out);
            if (done == outBytes) break;
            stream.avail_out = zlibPiece(outBytes - done);
        }
        status = inflate(&stream, Z_NO_FLUSH);
    }
    *produced = static_cast<size_t>(stream.next_out - out);
    inflateEnd(&stream);
    // Z_BUF_ERROR is data that stopped short: what came out stands.
    return status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR ? 1 : 0;
}
