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

constexpr const char* NO_IMAGE_TO_EQUALIZE = "ERROR... no image to equalize.";
constexpr const char* NO_IMAGE_TO_STRETCH = "ERROR... no image to stretch.";

using ContrastRecord = int (*)(ImageWindow*);

int runContrast(const char* noImage, ContrastRecord contrast) {
    int32_t slot = 0;
    if (currentImageSlot(noImage, &slot) != 0) return 1;
    hideCursor();
    beginImageChange(slot, bandStep(0, 1));
    const int failed = endImageChange(slot, contrast(&windowRecord[slot]));
    showCursor();
    if (failed) return 1;
    redrawWindowImage(slot);
    return 0;
}

int reportFailure(int failed, const char* noImage) {
    if (failed) showMessage(noImage);
    return failed;
}

}  // namespace

int equalizeRecord(ImageWindow* image) { return reportFailure(equalizeImage(image), NO_IMAGE_TO_EQUALIZE); }

int stretchRecord(ImageWindow* image) { return reportFailure(stretchImage(image), NO_IMAGE_TO_STRETCH); }

int equalizeCommand() { return runContrast(NO_IMAGE_TO_EQUALIZE, equalizeRecord); }

int stretchCommand() { return runContrast(NO_IMAGE_TO_STRETCH, stretchRecord); }
