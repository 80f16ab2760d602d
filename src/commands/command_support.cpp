#include "commands/command_support.h"

#include "dialogs/message.h"
#include "input/mouse.h"
#include "store/window_table.h"
#include "windows/image_window.h"

int currentImageSlot(const char* noImageMessage, int32_t* slot) {
    const int32_t s = currentWindow;
    if (s < 0 || s >= MAX_WINDOWS || windowKind[s] != KIND_IMAGE || windowStamp[s] < 0 ||
        windowItems[s] == nullptr) {
        showMessage(noImageMessage);
        return 1;
    }
    *slot = s;
    return 0;
}

int takeImageSlot(int32_t* slot) {
    if (findFreeWindowSlot(slot) != 0) {
        showMessage("ERROR... cannot open any more windows.");
        return 1;
    }
    windowRecord[*slot] = ImageWindow{};
    return 0;
}

int showNewImageWindow(int32_t slot) {
    if (layoutImageWindow(slot) != 0) {
        reportOutOfMemory();
        closeWindowSlot(slot);
        return 1;
    }
    drawImageWindow(slot, 1);
    // A reader or a meter may have hidden the pointer; drawing the window
    // keeps it as it found it, and the new window ends with it shown.
    showCursor();
    return 0;
}
