// The TIFF side of the whole-process benchmark: a plain converter between
// TIFF and raw 8-bit samples built on libtiff, as a user would write one.
//
//   tiff-convert decode IN.tif OUT.raw     every strip decoded, in order
//   tiff-convert encode WIDTH LINES IN.raw OUT.tif   grey, uncompressed
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int decode(const char* in, const char* out) {
    TIFF* t = TIFFOpen(in, "r");
    if (t == nullptr) return 1;
    std::vector<uint8_t> image(static_cast<size_t>(TIFFNumberOfStrips(t)) * static_cast<size_t>(TIFFStripSize(t)));
    size_t at = 0;
    int failed = 0;
    for (uint32_t k = 0; k < TIFFNumberOfStrips(t) && !failed; k++) {
        tmsize_t n = TIFFReadEncodedStrip(t, k, image.data() + at, -1);
        failed = n < 0;
        if (!failed) at += static_cast<size_t>(n);
    }
    TIFFClose(t);
    std::FILE* f = failed ? nullptr : std::fopen(out, "wb");
    if (f == nullptr) return 1;
    failed = std::fwrite(image.data(), 1, at, f) != at;
    return std::fclose(f) != 0 || failed;
}

int encode(uint32_t width, uint32_t lines, const char* in, const char* out) {
    std::vector<uint8_t> image(size_t{width} * lines);
    std::FILE* f = std::fopen(in, "rb");
    if (f == nullptr) return 1;
    size_t got = std::fread(image.data(), 1, image.size(), f);
    std::fclose(f);
    TIFF* t = got == image.size() ? TIFFOpen(out, "w") : nullptr;
    if (t == nullptr) return 1;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, lines);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // One strip, as the image is laid out in memory already.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, lines);
    int failed = TIFFWriteEncodedStrip(t, 0, image.data(), static_cast<tmsize_t>(image.size())) < 0;
    TIFFClose(t);
    return failed;
}

}  // namespace

int main(int argc, char** argv) {
    TIFFSetWarningHandler(nullptr);
    if (argc == 4 && std::strcmp(argv[1], "decode") == 0) return decode(argv[2], argv[3]);
    if (argc == 6 && std::strcmp(argv[1], "encode") == 0)
        return encode(static_cast<uint32_t>(std::atoi(argv[2])), static_cast<uint32_t>(std::atoi(argv[3])), argv[4], argv[5]);
    std::fputs("usage: tiff-convert decode IN.tif OUT.raw | encode WIDTH LINES IN.raw OUT.tif\n", stderr);
    return 2;
}
