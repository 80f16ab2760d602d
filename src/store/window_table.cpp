/*
 * Keeps the window slots as parallel arrays indexed by slot, where the stamp carries both
 * occupancy and stacking: -1 is a free slot and the largest stamp is the front window.
 * allocateWindowTable leaves the stamps at zero, which does not count as free, so resetWindowSlots
 * must run before findFreeWindowSlot can find one. Closing a slot gives its undo steps and image
 * block back to the store.
 */
#include "store/window_table.h"

#include <cstdlib>

#include "store/image_steps.h"
#include "store/store.h"

DialogItem** windowItems = nullptr;
int32_t* windowStamp = nullptr;
int32_t* windowKind = nullptr;
ImageWindow* windowRecord = nullptr;
int32_t* windowItemCount = nullptr;
int32_t currentWindow = 0;

int allocateWindowTable() {
    windowItems = static_cast<DialogItem**>(std::calloc(MAX_WINDOWS, sizeof(DialogItem*)));
    windowStamp = static_cast<int32_t*>(std::calloc(MAX_WINDOWS, sizeof(int32_t)));
    windowKind = static_cast<int32_t*>(std::calloc(MAX_WINDOWS, sizeof(int32_t)));
    windowRecord = static_cast<ImageWindow*>(std::calloc(MAX_WINDOWS, sizeof(ImageWindow)));
    windowItemCount = static_cast<int32_t*>(std::calloc(MAX_WINDOWS, sizeof(int32_t)));
    if (windowItems && windowStamp && windowKind && windowRecord && windowItemCount) return 0;
    freeWindowTable();
    return 1;
}

void freeWindowTable() {
    std::free(windowItems);
    std::free(windowStamp);
    std::free(windowKind);
    std::free(windowRecord);
    std::free(windowItemCount);
    windowItems = nullptr;
    windowStamp = windowKind = windowItemCount = nullptr;
    windowRecord = nullptr;
}

void resetWindowSlots() {
    forgetImageSteps();
    for (int s = 0; s < MAX_WINDOWS; s++) {
        windowRecord[s].pixelStart = 0;
        windowRecord[s].pixelEnd = 0;
        windowItems[s] = nullptr;
        windowItemCount[s] = 0;
        windowStamp[s] = -1;
        windowKind[s] = KIND_FREE;
    }
}

// Does not claim the slot: until its stamp changes, as in bringSlotToFront, a second call returns
// the same one.
int findFreeWindowSlot(int32_t* slot) {
    for (int s = 0; s < MAX_WINDOWS; s++) {
        if (windowStamp[s] == -1) {
            windowKind[s] = KIND_FREE;
            *slot = s;
            return 0;
        }
    }
    return 1;
}

void closeWindowSlot(int32_t slot) {
    // Dropping steps can compact the store and shift this image's block, so the record's addresses
    // are read only afterwards.
    dropImageSteps(slot);
    ImageWindow& w = windowRecord[slot];
    if (w.pixelStart != 0) releaseImageMemory(w.pixelEnd, w.pixelStart);
    w.pixelStart = 0;
    w.pixelEnd = 0;
    std::free(windowItems[slot]);
    windowItems[slot] = nullptr;
    // A free slot has no items to hit-test or dispatch to.
    windowItemCount[slot] = 0;
    windowStamp[slot] = -1;
    windowKind[slot] = KIND_FREE;
}

// Stamps 2, 5 and -1 give 6; with every slot free the result is 1.
int32_t nextFrontStamp() {
    int32_t largest = 0;
    for (int s = 0; s < MAX_WINDOWS; s++)
        if (windowStamp[s] > largest) largest = windowStamp[s];
    return largest + 1;
}

void bringSlotToFront(int32_t slot) {
    windowStamp[slot] = nextFrontStamp();
    currentWindow = slot;
}

// Free slots at -1 fail the test against 0, so with no window open currentWindow keeps its old
// value.
void chooseCurrentWindow() {
    int32_t largest = 0;
    for (int s = 0; s < MAX_WINDOWS; s++) {
        if (windowStamp[s] >= largest) {
            largest = windowStamp[s];
            currentWindow = s;
        }
    }
}
