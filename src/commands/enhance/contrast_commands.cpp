// ENHANCE -> Equalize and Stretch: no dialog, band 0 mapped in place under
// the meter, the window's image redrawn.
#include "commands/command_support.h"
#include "commands/enhance/enhance_commands.h"
#include "dialogs/message.h"
#include "input/mouse.h"
#include "kernels/equalize.h"
#include "kernels/stretch.h"
#include "store/window_table.h"
#include "windows/image_display.h"

namespace {

using ContrastKernel = int (*)(const ImageWindow*);

int runContrast(const char* noImage, ContrastKernel kernel) {
    int32_t slot = 0;
    if (currentImageSlot(noImage, &slot) != 0) return 1;
    hideCursor();
    const int failed = kernel(&windowRecord[slot]);
    showCursor();
    if (failed) {
        showMessage(noImage);
        return 1;
    }
    redrawWindowImage(slot);
    return 0;
}

}  // namespace

int equalizeCommand() { return runContrast("ERROR... no image to equalize.", equalizeImage); }

int stretchCommand() { return runContrast("ERROR... no image to stretch.", stretchImage); }
