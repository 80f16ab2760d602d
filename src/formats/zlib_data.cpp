// Deflate for TIFF (compression 8 and the older 32946, a stream per strip,
// one decompressor kept for all the strips of a read) and for PNG's image
// data.
#include <libdeflate.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>

#include "formats/zlib_data.h"

struct DeflateStream {
    z_stream z;
    libdeflate_decompressor* whole;
};

static DeflateStream* startDeflate(DeflateStream** stream) {
    if (*stream != nullptr) return inflateReset(&(*stream)->z) == Z_OK ? *stream : nullptr;
    DeflateStream* s = static_cast<DeflateStream*>(std::calloc(1, sizeof(DeflateStream)));
    if (s == nullptr) return nullptr;
    s->whole = libdeflate_alloc_decompressor();
    if (s->whole == nullptr || inflateInit(&s->z) != Z_OK) {
        if (s->whole != nullptr) libdeflate_free_decompressor(s->whole);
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
    if (libdeflate_zlib_decompress(s->whole, in, inBytes, out, outBytes, produced) == LIBDEFLATE_SUCCESS)
        return 0;
    *produced = 0;
    // One call for the whole buffer: a TIFF strip's bytes (a 32-bit count)
    // and its pixels (below the store's 2 GB) fit zlib's counts, and Z_FINISH
    // spares it keeping a copy of the output in its window.
    z_stream& z = s->z;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(inBytes < UINT_MAX ? inBytes : UINT_MAX);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(outBytes < UINT_MAX ? outBytes : UINT_MAX);
    int status = inflate(&z, Z_FINISH);
    *produced = static_cast<size_t>(z.next_out - out);
    // Z_BUF_ERROR is data that stopped short (or more of it than the buffer
    // holds): what came out stands.
    return status == Z_DATA_ERROR || status == Z_NEED_DICT || status == Z_MEM_ERROR ? 1 : 0;
}

void endDeflate(DeflateStream* stream) {
    if (stream == nullptr) return;
    inflateEnd(&stream->z);
    libdeflate_free_decompressor(stream->whole);
    std::free(stream);
}
