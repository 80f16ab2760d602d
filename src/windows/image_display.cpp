// PENDING: image display.
#include "windows/image_display.h"
void showImageArea(const ImageWindow*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void redrawWindowImage(int32_t) {}
void redrawAfterScroll(int32_t) {}
void showFullScreen(int32_t) {}
void setImagePixel(int32_t, int32_t, int32_t, uint8_t) {}
void drawImageGlyph(int32_t, int32_t, int32_t, uint8_t) {}
int drawImageText(int32_t, int32_t, int32_t, const char*) { return 0; }
