// The DRAW menu: "Show Palette:Show Tools".
#include "commands/command_groups.h"
#include "dialogs/message.h"
#include "ui/window_owners.h"

namespace {
constexpr int32_t SHOW_PALETTE_ITEM = 0;
constexpr int32_t SHOW_TOOLS_ITEM = 1;
}  // namespace

void drawMenu(int32_t item) {
    if (item == SHOW_PALETTE_ITEM) {
        int32_t activeField = -1;
        // Activation creates the window if needed and returns before using the active field, so a
        // local one will do here.
        paletteWindow(WINDOW_ACTIVATE, &activeField);
    } else if (item == SHOW_TOOLS_ITEM) {
        reportNotImplemented();
    }
}
