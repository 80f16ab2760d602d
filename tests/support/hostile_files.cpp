#include "hostile_files.h"

namespace {

const uint8_t WRAPPING_TIFF[98] = {
    'I', 'I', 42, 0, 8, 0, 0, 0,                            // Intel order, the IFD at 8
    7, 0,                                                   // 7 entries
    0x00, 0x01, 4, 0, 1, 0, 0, 0, 0x1e, 0x00, 0xff, 0xff,   // 256 ImageWidth LONG: 4294901790
    0x01, 0x01, 4, 0, 1, 0, 0, 0, 0xa1, 0xaa, 0x55, 0x55,   // 257 ImageLength LONG: 1431677601
    0x02, 0x01, 3, 0, 1, 0, 0, 0, 8, 0, 0, 0,               // 258 BitsPerSample SHORT: 8
    0x11, 0x01, 1, 0, 12, 0, 0, 0, 0x62, 0x03, 0, 0,        // 273 StripOffsets BYTE (the first layout): at 866
    0x15, 0x01, 4, 0, 1, 0, 0, 0, 3, 0, 0, 0,               // 277 SamplesPerPixel LONG: 3
    0x1c, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,               // 284 PlanarConfiguration SHORT: 2
    0x2d, 0x01, 3, 0, 0, 3, 0, 0, 98, 0, 0, 0,              // 301 the colours, 768 bytes at 98
    0, 0, 0, 0,                                             // no next IFD
};

const uint8_t MANY_BANDS_TIFF[134] = {
    'I', 'I', 42, 0, 8, 0, 0, 0,                            // Intel order, the IFD at 8
    10, 0,                                                  // 10 entries
    0x00, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 256 ImageWidth SHORT: 1
    0x01, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 257 ImageLength SHORT: 1
    0x02, 0x01, 3, 0, 0xff, 0xff, 0xff, 0xff, 8, 0, 0, 0,   // 258 BitsPerSample SHORT, 4294967295 of them
    0x03, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 259 Compression SHORT: none
    0x06, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 262 Photometric SHORT: black is zero
    0x11, 0x01, 4, 0, 0xff, 0xff, 0xff, 0xff, 134, 0, 0, 0, // 273 StripOffsets LONG, 4294967295 of them
    0x15, 0x01, 4, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff,   // 277 SamplesPerPixel LONG: 4294967295
    0x16, 0x01, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 278 RowsPerStrip SHORT: 1
    0x17, 0x01, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0,               // 279 StripByteCounts LONG: 1
    0x1c, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,               // 284 PlanarConfiguration SHORT: 2
    0, 0, 0, 0,                                             // no next IFD
};

}  // namespace

std::vector<uint8_t> wrappingTiff() {
    std::vector<uint8_t> f(WRAPPING_TIFF, WRAPPING_TIFF + sizeof WRAPPING_TIFF);
    f.resize(866 + 12, 0);   // the colours, then 12 samples
    return f;
}

std::vector<uint8_t> manyBandsTiff() {
    std::vector<uint8_t> f(MANY_BANDS_TIFF, MANY_BANDS_TIFF + sizeof MANY_BANDS_TIFF);
    f.resize(f.size() + 8, 7);   // a little room where the strips would be
    return f;
}
