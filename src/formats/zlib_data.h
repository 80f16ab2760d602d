// A zlib stream (RFC 1950) into a buffer whose size the format fixes: a TIFF
// strip, a PNG image's rows. The whole stream goes through libdeflate, which
// is fastest; one it refuses (damaged, short, or longer than the buffer)
// goes again through zlib, which keeps whatever decoded before the fault.
#pragma once
#include <cstddef>
#include <cstdint>

// Decodes in[0, inBytes) into out[0, outBytes) and sets *produced to the
// bytes the data gave (fewer when it ended early; the caller zeroes or
// refuses the rest). Never reads past in + inBytes nor writes past
// out + outBytes. 0, or 1 when the data is malformed. The inflater is made
// on the first call and kept for the next ones; endDeflate frees it.
struct DeflateStream;
int decodeDeflate(DeflateStream** stream, const uint8_t* in, size_t inBytes, uint8_t* out, size_t outBytes,
                  size_t* produced);
void endDeflate(DeflateStream* stream);
