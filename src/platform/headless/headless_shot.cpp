// Pictures of the headless screen: a PNG as shown and the raw indices.
#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform.h"

// Looks each framebuffer index up in the palette and writes three bytes per pixel, so rgb needs
// room for 3 * SCREEN_BYTES.
void headlessScreenRgb(uint8_t* rgb) {
    const uint8_t* fb = platformFramebuffer();
    const uint8_t* dac = platformDac();
    uint8_t shown[768];
    for (int i = 0; i < 768; i++) {
        uint8_t v = dac[i] & 63;
        // Widens 6 bits to 8 by repeating the top two bits at the bottom, so the full range is
        // reached: 63 gives 252 | 3 = 255, 32 gives 128 | 2 = 130.
        shown[i] = static_cast<uint8_t>((v << 2) | (v >> 4));
    }
    for (int i = 0; i < SCREEN_BYTES; i++) {
        const uint8_t* c = shown + 3 * fb[i];
        rgb[3 * i] = c[0];
        rgb[3 * i + 1] = c[1];
        rgb[3 * i + 2] = c[2];
    }
}

int headlessWriteShot(const std::string& path) {
    std::vector<uint8_t> rgb(SHOT_BYTES);
    headlessScreenRgb(rgb.data());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = SCREEN_WIDTH;
    image.height = SCREEN_HEIGHT;
    image.format = PNG_FORMAT_RGB;
    int ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), SCREEN_WIDTH * 3, nullptr);
    png_image_free(&image);
    return ok ? 0 : 1;
}

int headlessWriteScreen(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return 1;
    // The indices come first, then the 768 palette bytes as stored, not widened.
    bool ok = std::fwrite(platformFramebuffer(), 1, SCREEN_BYTES, f) == SCREEN_BYTES &&
              std::fwrite(platformDac(), 1, 768, f) == 768;
    // fclose stands first so that the file is closed even after a failed write.
    return (std::fclose(f) == 0 && ok) ? 0 : 1;
}
