// EDIT -> Copy and Paste: the samples of band 0 under the active region go
// into the region slot's block, and back out at the place of a later region.
#include "commands/command_support.h"
#include "commands/edit/edit_commands.h"
#include "dialogs/message.h"
#include "store/store.h"
#include "store/window_table.h"
#include "ui/dialog_item.h"
#include "windows/image_display.h"

namespace {

constexpr const char* NO_ACTIVE_REGION = "ERROR... no active region of interest selected.";
constexpr const char* NOTHING_COPIED = "ERROR... nothing has been copied yet.";

int regionIsActive(int32_t region) { return region >= 0 && windowItems[region][REGION_RECTANGLE].param != 0; }

int clipboardHolds(int32_t region) { return region >= 0 && windowItems[region][REGION_CLIPBOARD].state != 0; }

void emptyClipboard(int32_t region) {
    ImageWindow& clipboard = windowRecord[region];
    if (clipboard.pixelStart != 0) releaseImageMemory(clipboard.pixelEnd, clipboard.pixelStart);
    clipboard = ImageWindow{};
    windowItems[region][REGION_CLIPBOARD].state = 0;
}

int32_t smaller(int32_t a, int32_t b) { return a < b ? a : b; }

}  // namespace

int copyRegion() {
    const int32_t region = findRegionSlot();
    int32_t slot = 0;
    if (!regionIsActive(region)) {
        showMessage(NO_ACTIVE_REGION);
        return 1;
    }
    if (currentImageSlot(NO_ACTIVE_REGION, &slot) != 0) return 1;
    emptyClipboard(region);
    // The region lies inside the image area; the clip keeps a window wider
    // than its image from reading past a line.
    const BandRectangle source = clipToImage(&windowRecord[slot], regionSamples(region, slot));
    if (source.width == 0) {
        showMessage(NO_ACTIVE_REGION);
        return 1;
    }
    ImageWindow& clipboard = windowRecord[region];
    if (allocateImageMemory(int64_t{source.width} * source.lines, &clipboard.pixelStart, &clipboard.pixelEnd) != 0) {
        reportOutOfMemory();
        return 1;
    }
    clipboard.bitsPerSample = 8;
    clipboard.pixelsPerLine = source.width;
    clipboard.lineCount = source.lines;
    clipboard.bandCount = 1;
    copyBandRectangle(&windowRecord[slot], source, &clipboard, 0, 0);
    windowItems[region][REGION_CLIPBOARD].state = 1;
    return 0;
}

int pasteRegion() {
    const int32_t region = findRegionSlot();
    int32_t slot = 0;
    if (!clipboardHolds(region)) {
        showMessage(NOTHING_COPIED);
        return 1;
    }
    if (!regionIsActive(region)) {
        showMessage(NO_ACTIVE_REGION);
        return 1;
    }
    if (currentImageSlot(NO_ACTIVE_REGION, &slot) != 0) return 1;
    const ImageWindow& clipboard = windowRecord[region];
    const BandRectangle r = regionSamples(region, slot);
    // Cut to the region, then to the image: a copy from a larger image must
    // not write past this one's lines.
    const BandRectangle wanted{r.column, r.row, smaller(r.width, clipboard.pixelsPerLine),
                               smaller(r.lines, clipboard.lineCount)};
    const BandRectangle target = clipToImage(&windowRecord[slot], wanted);
    const BandRectangle source{target.column - r.column, target.row - r.row, target.width, target.lines};
    if (target.width > 0) {
        beginImageChange(slot, rectangleStep(target.column, target.row, target.width, target.lines));
        copyBandRectangle(&clipboard, source, &windowRecord[slot], target.column, target.row);
    }
    redrawWindowImage(slot);
    return 0;
}
