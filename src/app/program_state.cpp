/*
 * Opens the store, the window table and the shared buffers in that order, and frees them in
 * reverse, also when one of the openings fails.
 */
#include "app/program_state.h"

#include "app/window_owners.h"
#include "store/shared_buffers.h"
#include "store/store.h"
#include "store/window_table.h"
#include "ui/window_owners.h"

int openProgramState(int32_t top) {
    if (openStore(top) != 0 || allocateWindowTable() != 0 || allocateSharedBuffers() != 0) {
        closeProgramState();
        return 1;
    }
    resetWindowSlots();
    currentWindow = 0;
    currentValue = 255;
    installWindowOwners(PROGRAM_WINDOW_OWNERS);
    return 0;
}

void closeProgramState() {
    // The table is missing when opening stopped early. Slots are closed first, while table and
    // store still exist.
    if (windowRecord != nullptr)
        for (int32_t s = 0; s < MAX_WINDOWS; s++) closeWindowSlot(s);
    installWindowOwners(nullptr);
    freeSharedBuffers();
    freeWindowTable();
    closeStore();
}
