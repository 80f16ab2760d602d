/*
 * Forwards window events to the functions installed for the window's kind, and finds the window at
 * a point. Every forwarding call looks up its row through rowOf, so a slot without a usable row or
 * entry is passed over silently.
 */
#include "ui/window_owners.h"

#include "store/window_table.h"
#include "ui/dialog_item.h"

namespace {
const WindowOwner* owners = nullptr;

const WindowOwner* rowOf(int32_t slot) {
    // The slot is checked before it indexes windowKind, and the kind before it indexes the table,
    // which has no length of its own.
    if (owners == nullptr || windowKind == nullptr || slot < 0 || slot >= MAX_WINDOWS) return nullptr;
    const int32_t kind = windowKind[slot];
    if (kind <= KIND_FREE || kind >= KIND_COUNT) return nullptr;
    return &owners[kind];
}
}  // namespace

void installWindowOwners(const WindowOwner* table) { owners = table; }

void activateWindow(int32_t slot, int32_t* activeField) {
    const WindowOwner* row = rowOf(slot);
    if (row != nullptr && row->activate != nullptr) row->activate(slot, activeField);
}

void redrawWindow(int32_t slot) {
    const WindowOwner* row = rowOf(slot);
    if (row != nullptr && row->redraw != nullptr) row->redraw(slot);
}

void tickWindow(int32_t slot, int32_t* activeField) {
    const WindowOwner* row = rowOf(slot);
    if (row != nullptr && row->tick != nullptr) row->tick(slot, activeField);
}

void windowItemUsed(int32_t slot, int32_t item, int32_t* activeField) {
    const WindowOwner* row = rowOf(slot);
    if (row != nullptr && row->itemUsed != nullptr) row->itemUsed(slot, item, activeField);
}

void closeWindowOf(int32_t slot) {
    const WindowOwner* row = rowOf(slot);
    if (row != nullptr && row->close != nullptr) row->close(slot);
}

int32_t windowUnderPoint(int32_t x, int32_t y) {
    int32_t winner = -1, best = -1;
    for (int s = 0; s < MAX_WINDOWS; s++) {
        // Free slots carry stamp -1; a slot without items has no frame to test.
        if (windowStamp[s] == -1 || windowItemCount[s] <= 0 || windowItems[s] == nullptr) continue;
        // The frame is the last counted item: index 6 of an image window's seven, not the
        // view-size record stored after it. Its edges belong to the window.
        const DialogItem& f = windowItems[s][windowItemCount[s] - 1];
        if (f.left <= x && x <= f.right && f.top <= y && y <= f.bottom && windowStamp[s] > best) {
            best = windowStamp[s];
            winner = s;
        }
    }
    return winner;
}
