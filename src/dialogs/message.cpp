/*
 * Puts two kinds of box on the screen: a message that blocks until OK is clicked, and a progress
 * meter that returns at once and stays up between calls. A message runs through openDialog,
 * waitForButton and closeDialog with one rectangle throughout. The meter keeps its state in one
 * shared record, so only one can be open at a time, and updates or closes without an open meter do
 * nothing.
 */
#include "dialogs/message.h"

#include <cstdio>
#include <cstring>

#include "display/font.h"
#include "input/mouse.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "dialogs/modal.h"
#include "windows/image_window.h"
#include "ui/dialog_item.h"

void reportOutOfMemory() { showMessage("ERROR... insufficient memory to perform task."); }

void reportNotImplemented() { showMessage("SORRY... That function has not been implemented yet."); }

// ---- the boxes on the screen ----------------------------------------------

namespace {

constexpr int32_t MESSAGE_TOP = 200;
constexpr int32_t MESSAGE_BOTTOM = 275;
constexpr int32_t METER_TOP = 200;
constexpr int32_t METER_BOTTOM = 250;
// The widest line a box centred on the screen can hold.
constexpr int32_t MAX_BOX_CHARACTERS = 72;

struct Meter {
    int open = 0;
    // Set at opening and kept, because update and close must use the same edges even though their
    // own title may be empty.
    int32_t left = 216;
    int32_t right = 424;
};
Meter meter;

// Longer text is cut to 72 characters, which take 576 of the 640 pixels across.
int32_t boxedLength(const char* text) {
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    return length > MAX_BOX_CHARACTERS ? MAX_BOX_CHARACTERS : length;
}

}  // namespace

void showMessage(const char* text) {
    const int32_t length = boxedLength(text);
    // Half the text's width in pixels: 72 characters give 288 and a box from 2 to 638. Very short
    // text gets 60, a box from 230 to 410, which still surrounds the OK button.
    int32_t half = CHAR_WIDTH * length / 2;
    if (half < 50) half = 60;
    const int32_t left = 290 - half, right = 350 + half;
    DialogItem ok{ITEM_BUTTON, 280, 240, 360, 260, 0, 0, "OK", 0.0, 0};
    openDialog(left, MESSAGE_TOP, right, MESSAGE_BOTTOM, &ok, 1);
    char line[MAX_BOX_CHARACTERS + 1];
    std::snprintf(line, sizeof line, "%.*s", static_cast<int>(length), text);
    hideCursor();
    drawText(320 - half, 225, line);
    showCursor();
    int32_t activeField = -1;
    waitForButton(&ok, 1, &activeField);
    closeDialog(left, MESSAGE_TOP, right, MESSAGE_BOTTOM);
}

// The product is formed in 64 bits, since 30,000,000 x 100 already exceeds 32. A total of zero or
// less counts as 0 percent.
static int32_t percentOf(int32_t done, int32_t total) {
    return total <= 0 ? 0 : static_cast<int32_t>(static_cast<int64_t>(done) * 100 / total);
}

static void openMeter(const char* title, int32_t done, int32_t total) {
    const int32_t length = boxedLength(title);
    meter.left = 216;
    meter.right = 424;
    // Up to 22 characters fit the standard width. A title of 30 gives 8 x 17 = 136 either side of
    // the centre, so 184 to 456.
    if (length > 22) {
        meter.left = 320 - CHAR_WIDTH * ((length + 5) / 2);
        meter.right = 320 + CHAR_WIDTH * ((length + 5) / 2);
    }
    meter.open = 1;
    drawPanel(meter.left, METER_TOP, meter.right, METER_BOTTOM);
    hideCursor();
    char line[MAX_BOX_CHARACTERS + 1];
    std::snprintf(line, sizeof line, "%.*s", static_cast<int>(length), title);
    drawText(meter.left + 16, 224, line);
    char percent[40];
    std::snprintf(percent, sizeof percent, "Percent complete: %ld%c", static_cast<long>(percentOf(done, total)), '%');
    drawText(meter.left + 16, 244, percent);
    platformPresent();
}

void showProgress(const char* title, int32_t done, int32_t total, int mode) {
    if (mode == PROGRESS_OPEN) {
        openMeter(title, done, total);
    } else if (mode == PROGRESS_UPDATE) {
        if (!meter.open || total <= 0) return;
        char line[32];
        std::snprintf(line, sizeof line, "%ld%c", static_cast<long>(percentOf(done, total)), '%');
        const int was = beginDrawing();
        // Overwrites the figure alone: the text starts at 16 and "Percent complete: " is 18
        // characters of 8 pixels, so the number begins at 160.
        drawText(meter.left + 160, 244, line);
        endDrawing(was);
        platformPresent();
    } else if (mode == PROGRESS_CLOSE) {
        if (!meter.open) return;
        meter.open = 0;
        repaintArea(meter.left, METER_TOP, meter.right, METER_BOTTOM);
        hideCursor();
    }
}
