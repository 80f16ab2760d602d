// The region of interest dragged out in an image. Its slot (kind 4) is never
// drawn and sits below every window (stamp 0); it is made on the first drag
// and kept, with the clipboard in its record, until the program ends.
#include "commands/command_groups.h"
#include "commands/edit/edit_commands.h"
#include "dialogs/message.h"
#include "input/mouse.h"
#include "platform/clamp.h"
#include "store/window_table.h"
#include "ui/dialog_item.h"
#include "windows/image_window.h"

#include <cstdlib>

namespace {

// An image window's image area in screen coordinates (right and bottom
// exclusive) and the sample shown at its top-left pixel.
struct ImageArea {
    int32_t left, top, right, bottom;
    int32_t column, row;
};

ImageArea imageAreaOf(int32_t slot) {
    const DialogItem* items = windowItems[slot];
    ImageArea a{};
    a.left = items[IMAGE_CLOSE_BOX].left + 1;
    a.top = items[IMAGE_CLOSE_BOX].top + 16;
    a.right = a.left + items[IMAGE_VIEW_SIZE].left;
    a.bottom = a.top + items[IMAGE_VIEW_SIZE].top;
    a.column = items[IMAGE_HORIZONTAL_BAR].state - 1;
    a.row = items[IMAGE_VERTICAL_BAR].state - 1;
    return a;
}

struct Corner {
    int32_t x, y;
    bool operator==(const Corner&) const = default;
};

void showBand(Corner a, Corner b, int draw) {
    hideCursor();
    if (draw) drawRubberBand(a.x, a.y, b.x, b.y);
    else eraseRubberBand(a.x, a.y, b.x, b.y);
    showCursor();
}

// A new region slot below every window, its clipboard empty; 1 when the
// table is full (nothing to say: the drag just makes no region) or after the
// memory message with the slot given back.
int makeRegionSlot(int32_t* region) {
    if (findFreeWindowSlot(region) != 0) return 1;
    auto* items = static_cast<DialogItem*>(std::calloc(REGION_RECORDS, sizeof(DialogItem)));
    if (items == nullptr) {
        closeWindowSlot(*region);
        reportOutOfMemory();
        return 1;
    }
    for (int32_t s = 0; s < MAX_WINDOWS; s++)
        if (windowStamp[s] >= 0) windowStamp[s]++;
    windowRecord[*region] = ImageWindow{};
    windowItems[*region] = items;
    windowItemCount[*region] = REGION_RECORDS;
    windowStamp[*region] = 0;
    windowKind[*region] = KIND_REGION;
    return 0;
}

int takeRegionSlot(int32_t* region) {
    *region = findRegionSlot();
    if (*region < 0) return makeRegionSlot(region);
    windowItems[*region][REGION_RECTANGLE].state = 0;
    return 0;
}

// Follows the pointer with the rubber band from the anchor, the corner held
// inside the image area, while the left button stays down; the last corner.
Corner dragCorner(MouseState m, const ImageArea& a) {
    const Corner anchor{m.x, m.y};
    Corner corner = anchor;
    showBand(anchor, corner, 1);
    for (;;) {
        m = waitForMouse(LEFT_HELD, 0, &m);
        if (!leftDown(m)) return corner;
        const Corner next{clampTo(m.x, a.left, a.right - 1), clampTo(m.y, a.top, a.bottom - 1)};
        if (next == corner) continue;
        hideCursor();
        eraseRubberBand(anchor.x, anchor.y, corner.x, corner.y);
        corner = next;
        drawRubberBand(anchor.x, anchor.y, corner.x, corner.y);
        showCursor();
    }
}

}  // namespace

int32_t findRegionSlot() {
    for (int32_t s = 0; s < MAX_WINDOWS; s++)
        if (windowKind[s] == KIND_REGION && windowStamp[s] >= 0 && windowItems[s] != nullptr) return s;
    return -1;
}

BandRectangle regionSamples(int32_t region, int32_t slot) {
    const DialogItem& r = windowItems[region][REGION_RECTANGLE];
    const ImageArea a = imageAreaOf(slot);
    return BandRectangle{r.left - a.left + a.column, r.top - a.top + a.row, r.right - r.left + 1, r.bottom - r.top + 1};
}

// A region is active only for the command of the event that follows its
// drag; that event takes its rectangle off the screen.
void updateRegionState() {
    const int32_t region = findRegionSlot();
    if (region < 0) return;
    DialogItem& r = windowItems[region][REGION_RECTANGLE];
    r.param = r.state;
    if (r.state == 0) return;
    showBand(Corner{r.left, r.top}, Corner{r.right, r.bottom}, 0);
    r.state = 0;
}

int selectRegion(int32_t slot) {
    const MouseState m = readMouse();
    int32_t region = 0;
    if (windowKind[slot] != KIND_IMAGE || windowItems[slot] == nullptr) return 1;
    if (takeRegionSlot(&region) != 0) return 1;
    const ImageArea a = imageAreaOf(slot);
    if (m.x < a.left || m.x >= a.right || m.y < a.top || m.y >= a.bottom) return 1;
    const Corner anchor{m.x, m.y};
    const Corner corner = dragCorner(m, a);
    if (corner.x == anchor.x || corner.y == anchor.y) {
        showBand(anchor, corner, 0);
        return 1;
    }
    DialogItem& r = windowItems[region][REGION_RECTANGLE];
    r.left = anchor.x < corner.x ? anchor.x : corner.x;
    r.right = anchor.x < corner.x ? corner.x : anchor.x;
    r.top = anchor.y < corner.y ? anchor.y : corner.y;
    r.bottom = anchor.y < corner.y ? corner.y : anchor.y;
    r.state = 1;
    return 0;
}
