// Image-window frames, stacking, repaint, drag, resize and the rubber band.
#pragma once
#include <cstdint>

constexpr int32_t MAX_VIEW_WIDTH = 623;
constexpr int32_t MAX_VIEW_HEIGHT = 432;

int layoutImageWindow(int32_t slot);
void drawImageWindow(int32_t slot, int bringToFront);
void repaintArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
void paintDesktop(int32_t left, int32_t right, int32_t top, int32_t bottom);
void closeWindow(int32_t slot);
int dragWindow(int32_t slot);
int resizeImageWindow(int32_t slot);
void drawRubberBand(int32_t left, int32_t top, int32_t right, int32_t bottom);
void eraseRubberBand(int32_t left, int32_t top, int32_t right, int32_t bottom);
