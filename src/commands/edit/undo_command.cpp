// EDIT -> Undo and Redo: the current image window's last change put back, or
// made again (store/image_steps.h keeps the steps).
#include "commands/command_groups.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "store/image_steps.h"
#include "store/window_table.h"
#include "windows/image_display.h"
#include "windows/image_window.h"

namespace {

using StepMove = int (*)(int32_t, int16_t*);

// Width and height traded places (the quarter turn, Transpose): the view
// turns with the image.
int turned(int32_t width, int32_t lines, const ImageWindow& now) {
    return width != lines && now.pixelsPerLine == lines && now.lineCount == width;
}

// The tool windows have nothing to undo and say nothing; an image window
// without a step, or no window at all, rings the bell.
int moveStep(StepMove move) {
    const int32_t slot = currentWindow;
    const int shown = slot >= 0 && slot < MAX_WINDOWS && windowStamp[slot] >= 0;
    if (shown && windowKind[slot] != KIND_IMAGE) return 1;
    const int32_t width = shown ? windowRecord[slot].pixelsPerLine : 0;
    const int32_t lines = shown ? windowRecord[slot].lineCount : 0;
    int16_t kind = STEP_NONE;
    hideCursor();
    const int failed = !shown || move(slot, &kind) != 0;
    showCursor();
    if (failed) {
        soundBell();
        return 1;
    }
    if (kind == STEP_BLOCK) refitImageWindow(slot, turned(width, lines, windowRecord[slot]));
    else redrawWindowImage(slot);
    return 0;
}

}  // namespace

int undoCommand() { return moveStep(undoImageStep); }

int redoCommand() { return moveStep(redoImageStep); }
