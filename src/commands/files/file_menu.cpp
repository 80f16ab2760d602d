// The FILE menu: "Open:Import:New:Duplicate:Save:>:Print:>:Quit". Separators
// count as items; Quit (8) is the main loop's own, Print (6) has no command yet.
#include "commands/command_groups.h"
#include "commands/files/file_commands.h"

void fileMenu(int32_t item) {
    switch (item) {
    case 0: openImageCommand(); break;
    case 1: importRawCommand(); break;
    case 2: newImageCommand(); break;
    case 3: duplicateImageCommand(); break;
    case 4: saveImageCommand(); break;
    default: break;
    }
}
