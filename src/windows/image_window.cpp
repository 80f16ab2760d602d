// PENDING: window frames.
#include "windows/image_window.h"
#include "display/screen.h"
int layoutImageWindow(int32_t) { return 1; }
void drawImageWindow(int32_t, int) {}
void paintDesktop(int32_t left, int32_t right, int32_t top, int32_t bottom) {
    fillRectangle(left, top, right, bottom, 255);
}
void repaintArea(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    paintDesktop(left, right, top, bottom);
}
void closeWindow(int32_t) {}
int dragWindow(int32_t) { return 1; }
int resizeImageWindow(int32_t) { return 1; }
void drawRubberBand(int32_t, int32_t, int32_t, int32_t) {}
void eraseRubberBand(int32_t, int32_t, int32_t, int32_t) {}
