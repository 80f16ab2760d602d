// The window slots: per-slot arrays allocated once at start-up, the image
// record of each slot, and the rules for finding, opening and closing slots.
// The table sits with the store because the store rewrites the records'
// block addresses when it compacts (releaseImageMemory).
#pragma once
#include <cstdint>
#include "store/image_record.h"

struct DialogItem;   // a window's controls; the table only holds them

constexpr int MAX_WINDOWS = 20;

// WindowKind
constexpr int32_t KIND_FREE = 0;
constexpr int32_t KIND_IMAGE = 1;
constexpr int32_t KIND_THRESHOLD = 2;
constexpr int32_t KIND_PALETTE = 3;
constexpr int32_t KIND_REGION = 4;
constexpr int32_t KIND_COUNT = 5;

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

// 0 and the lowest free slot; 1 when all are taken (the caller says
// "ERROR... cannot open any more windows.").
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
