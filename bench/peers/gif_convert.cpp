// The GIF side of the whole-process benchmark: a plain converter between GIF
// and raw 8-bit samples built on giflib, as a user would write one.
//
//   gif-convert decode IN.gif OUT.raw      the first image's indices
//   gif-convert encode WIDTH LINES IN.raw OUT.gif   with a 256-entry grey table
#include <gif_lib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Returns 0 only when every byte was written and the close succeeded. The close matters because
// buffered bytes may not reach the disk until then.
int writeWhole(const char* path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return 1;
    int failed = std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size();
    return std::fclose(f) != 0 || failed;
}

// Reads an extension's sub-blocks until giflib gives a null block, which leaves the file at the
// start of the next record.
int skipExtension(GifFileType* gif) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return 1;
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return 1;
    return 0;
}

int decode(const char* in, const char* out) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(in, &error);
    if (gif == nullptr) return 1;
    std::vector<uint8_t> image;
    GifRecordType record;
    // Starts as failed, so a file that ends without an image is an error; only a descriptor that
    // was read clears it.
    int failed = 1;
    while (DGifGetRecordType(gif, &record) != GIF_ERROR && record != TERMINATE_RECORD_TYPE) {
        // An extension that cannot be skipped falls through to the next test, which breaks out
        // with failed still 1.
        if (record == EXTENSION_RECORD_TYPE && skipExtension(gif) == 0) continue;
        if (record != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif) == GIF_ERROR) break;
        int width = gif->Image.Width, lines = gif->Image.Height;
        image.resize(static_cast<size_t>(width) * lines);
        failed = 0;
        // Each row lands at y x width: with a width of 100, row 2 starts at byte 200. The first
        // bad row stops the loop.
        for (int y = 0; y < lines && !failed; y++)
            failed = DGifGetLine(gif, image.data() + static_cast<size_t>(y) * width, width) == GIF_ERROR;
        break;
    }
    DGifCloseFile(gif, &error);
    return failed || writeWhole(out, image);
}

int encode(int width, int lines, const char* in, const char* out) {
    std::vector<uint8_t> image(static_cast<size_t>(width) * lines);
    std::FILE* f = std::fopen(in, "rb");
    if (f == nullptr) return 1;
    size_t got = std::fread(image.data(), 1, image.size(), f);
    std::fclose(f);
    int error = 0;
    // A short input leaves gif null, so the function returns before any output file is created.
    GifFileType* gif = got == image.size() ? EGifOpenFileName(out, false, &error) : nullptr;
    if (gif == nullptr) return 1;
    GifColorType grey[256];
    // Entry i is the grey of level i, so a sample serves as its own index: 200 shows as (200, 200,
    // 200).
    for (int i = 0; i < 256; i++) grey[i] = {static_cast<GifByteType>(i), static_cast<GifByteType>(i), static_cast<GifByteType>(i)};
    ColorMapObject* map = GifMakeMapObject(256, grey);
    // The table goes in as the screen's global one; the null in the image descriptor means the
    // image uses it.
    int failed = EGifPutScreenDesc(gif, width, lines, 8, 0, map) == GIF_ERROR ||
                 EGifPutImageDesc(gif, 0, 0, width, lines, false, nullptr) == GIF_ERROR;
    for (int y = 0; y < lines && !failed; y++)
        failed = EGifPutLine(gif, image.data() + static_cast<size_t>(y) * width, width) == GIF_ERROR;
    // giflib keeps its own copy for the file, so this one is released here.
    GifFreeMapObject(map);
    // The close stands first so that it runs even when an earlier step failed.
    return EGifCloseFile(gif, &error) == GIF_ERROR || failed;
}

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program's name too, hence 4 for decode with two paths.
    if (argc == 4 && std::strcmp(argv[1], "decode") == 0) return decode(argv[2], argv[3]);
    if (argc == 6 && std::strcmp(argv[1], "encode") == 0) return encode(std::atoi(argv[2]), std::atoi(argv[3]), argv[4], argv[5]);
    std::fputs("usage: gif-convert decode IN.gif OUT.raw | encode WIDTH LINES IN.raw OUT.gif\n", stderr);
    return 2;
}
