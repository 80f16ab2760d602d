// PENDING: window frames.
#include "windows/image_window.h"
#include "display/screen.h"
void paintDesktop(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    fillRectangle(left, top, right, bottom, 255);
}
void repaintArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    paintDesktop(left, right, top, bottom);
}
