// EDIT -> Clear and Color -> B&W: band 0 filled with the drawing value, and
// an image with a colour table turned into a grey one.
#include "commands/command_support.h"
#include "commands/edit/edit_commands.h"
#include "dialogs/message.h"
#include "kernels/colour_to_grey.h"
#include "kernels/fill.h"
#include "kernels/histogram.h"
#include "store/shared_buffers.h"

namespace {
constexpr const char* NO_IMAGE_TO_CLEAR = "ERROR... no image to clear.";
constexpr const char* NO_IMAGE_TO_CONVERT = "ERROR... no image to convert or image already converted.";

// The palette window sets the drawing value; 255 until it does.
int clearWithDrawingValue(ImageWindow* image) { return clearRecord(image, currentValue); }
}  // namespace

int clearRecord(ImageWindow* image, uint8_t value) {
    if (bandStart(image, 0) == 0) {
        showMessage(NO_IMAGE_TO_CLEAR);
        return 1;
    }
    fillBand(image, 0, value);
    return 0;
}

int greyRecord(ImageWindow* image) {
    if (image->colourKind == COLOURS_GREY || bandStart(image, 0) == 0) {
        showMessage(NO_IMAGE_TO_CONVERT);
        return 1;
    }
    convertImageToGrey(image);
    return 0;
}

int clearImage() { return runOnCurrentImage(NO_IMAGE_TO_CLEAR, bandStep(0, 1), clearWithDrawingValue); }

int convertToGrey() { return runOnCurrentImage(NO_IMAGE_TO_CONVERT, withColours(bandStep(0, 1)), greyRecord); }
