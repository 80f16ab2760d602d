// The window slots: per-slot arrays allocated once at start-up, the image
// record of each slot, and the rules for finding, opening and closing slots.
#pragma once
#include <cstdint>
#include "ui/dialog_item.h"

constexpr int MAX_WINDOWS = 20;

// WindowKind
constexpr int32_t KIND_FREE = 0;
constexpr int32_t KIND_IMAGE = 1;
constexpr int32_t KIND_THRESHOLD = 2;
constexpr int32_t KIND_PALETTE = 3;
constexpr int32_t KIND_REGION = 4;

// colourKind
constexpr int16_t COLOURS_GREY = 2;
constexpr int16_t COLOURS_SPECTRUM = 3;
constexpr int16_t COLOURS_OWN = 255;

struct ImageWindow {
    int16_t bitsPerSample;
    int32_t pixelsPerLine;
    int32_t lineCount;
    int32_t bandCount;
    int16_t colourKind;       // COLOURS_GREY, COLOURS_SPECTRUM or COLOURS_OWN
    uint8_t colours[768];     // red, green, blue of entries 0..255, full range
    int32_t pixelStart;       // store address of the block; 0 when none
    int32_t pixelEnd;         // one past the block; 0 when none
    char title[14];           // NUL-terminated, at most 13 characters
};

// Per-slot arrays (index 0..MAX_WINDOWS-1), allocated by allocateWindowTable.
extern DialogItem** windowItems;
extern int32_t* windowStamp;
extern int32_t* windowKind;
extern ImageWindow* windowRecord;
extern int32_t* windowItemCount;
extern int32_t currentWindow;

// Allocates the per-slot arrays zero-filled; 1 when an allocation failed.
int allocateWindowTable();
void freeWindowTable();
// Every slot free: no items, stamp -1, kind 0, no block.
void resetWindowSlots();

// 0 and the lowest free slot, or "ERROR... cannot open any more windows." and 1.
int findFreeWindowSlot(int32_t* slot);
// Releases the slot's block and items and marks it free.
void closeWindowSlot(int32_t slot);
// The stamp a window brought to the front gets: 1 + the largest stamp.
int32_t nextFrontStamp();
// Gives slot the front stamp and makes it current.
void bringSlotToFront(int32_t slot);
// The current window after a close: the last slot with the largest stamp;
// currentWindow is kept when every slot is free.
void chooseCurrentWindow();
// The slot whose frame (last counted item) holds (x, y), largest stamp
// first; -1 when none.
int32_t windowUnderPoint(int32_t x, int32_t y);
// Copies count template records to items, moved to (originX, originY).
void placeItems(const DialogItem* templ, DialogItem* items, int32_t originX, int32_t originY,
                int32_t count);
