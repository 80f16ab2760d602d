// Image-window frames, stacking, repaint, drag, resize and the rubber band.
#pragma once
#include <cstdint>

struct DialogItem;

constexpr int32_t MAX_VIEW_WIDTH = 623;
constexpr int32_t MAX_VIEW_HEIGHT = 432;

// The records of an image window's item array: seven counted controls and
// the view-size record after them (left = visible width, top = visible height).
constexpr int32_t IMAGE_CLOSE_BOX = 0;
constexpr int32_t IMAGE_TITLE_BAR = 1;
constexpr int32_t IMAGE_FULL_SCREEN_BOX = 2;
constexpr int32_t IMAGE_VERTICAL_BAR = 3;
constexpr int32_t IMAGE_SIZE_BOX = 4;
constexpr int32_t IMAGE_HORIZONTAL_BAR = 5;
constexpr int32_t IMAGE_FRAME = 6;
constexpr int32_t IMAGE_VIEW_SIZE = 7;
constexpr int32_t IMAGE_WINDOW_ITEMS = 7;     // windowItemCount of an image window
constexpr int32_t IMAGE_WINDOW_RECORDS = 8;   // records allocated

// The number of scroll positions for an extent of which visible units show:
// extent - visible + 1, held to what a 16-bit position can count.
int16_t scrollPositionCount(int32_t extent, int32_t visible);

// The slot's item array for its record's size, centred; 1 when it could not
// be allocated (nothing changed).
int layoutImageWindow(int32_t slot);
// Moves the right and bottom edges of an image window's controls by
// (dr, db), with its view size: what a resize or a new image size needs.
void stretchImageWindowItems(DialogItem* items, int32_t dr, int32_t db);
void drawImageWindow(int32_t slot, int bringToFront);
// What every window's frame shows: the panel over the frame, a white line
// one pixel inside it, and the title centred on the title bar with stripes
// on either side.
void drawWindowFrame(const DialogItem& frame, const DialogItem& titleBar, const char* title);
// After the slot's image took a new size (its record holds it): repaints the
// old frame's place without the window, holds the visible area to the new
// size (turned with the image and raised to the smallest window when
// transposed), moves the controls and scroll ranges to match, keeps the
// window on the screen and draws it at the front.
void refitImageWindow(int32_t slot, int transposed);
void repaintArea(int32_t left, int32_t top, int32_t right, int32_t bottom);
void paintDesktop(int32_t left, int32_t right, int32_t top, int32_t bottom);
void closeWindow(int32_t slot);
int dragWindow(int32_t slot);
int resizeImageWindow(int32_t slot);
void drawRubberBand(int32_t left, int32_t top, int32_t right, int32_t bottom);
void eraseRubberBand(int32_t left, int32_t top, int32_t right, int32_t bottom);
