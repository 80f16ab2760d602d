// ENHANCE -> Equalize and Stretch: no dialog, band 0 mapped in place under
// the meter, the window's image redrawn.
#include "commands/command_support.h"
#include "commands/enhance/enhance_commands.h"
#include "dialogs/message.h"
#include "kernels/equalize.h"
#include "kernels/stretch.h"

namespace {

constexpr const char* NO_IMAGE_TO_EQUALIZE = "ERROR... no image to equalize.";
constexpr const char* NO_IMAGE_TO_STRETCH = "ERROR... no image to stretch.";

int reportFailure(int failed, const char* noImage) {
    if (failed) showMessage(noImage);
    return failed;
}

}  // namespace

int equalizeRecord(ImageWindow* image) { return reportFailure(equalizeImage(image), NO_IMAGE_TO_EQUALIZE); }

int stretchRecord(ImageWindow* image) { return reportFailure(stretchImage(image), NO_IMAGE_TO_STRETCH); }

int equalizeCommand() { return runOnCurrentImage(NO_IMAGE_TO_EQUALIZE, bandStep(0, 1), equalizeRecord); }

int stretchCommand() { return runOnCurrentImage(NO_IMAGE_TO_STRETCH, bandStep(0, 1), stretchRecord); }
