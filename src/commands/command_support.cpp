#include "commands/command_support.h"

#include "dialogs/message.h"
#include "input/mouse.h"
#include "store/window_table.h"
#include "windows/image_display.h"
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

int runOnCurrentImage(const char* noImageMessage, StepArea area, ImageRecordWork work) {
    int32_t slot = 0;
    if (currentImageSlot(noImageMessage, &slot) != 0) return 1;
    hideCursor();
    beginImageChange(slot, area);
    const int failed = endImageChange(slot, work(&windowRecord[slot]));
    showCursor();
    if (failed) return 1;
    redrawWindowImage(slot);
    return 0;
}

int takeImageSlot(int32_t* slot) {
    if (findFreeWindowSlot(slot) != 0) {
        showMessage("ERROR... cannot open any more windows.");
        return 1;
    }
    windowRecord[*slot] = ImageWindow{};
    // A new image (Duplicate's too) starts with nothing to undo.
    dropImageSteps(*slot);
    return 0;
}

void beginImageChange(int32_t slot, StepArea area) { recordImageStep(slot, area); }

int endImageChange(int32_t slot, int failed) {
    if (failed) cancelImageStep(slot);
    return failed;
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
