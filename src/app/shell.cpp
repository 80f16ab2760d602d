#include "app/shell.h"

#include <cstdio>
#include <string>

#include "app/event_loop.h"
#include "app/program_state.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "platform/platform.h"
#include "store/store.h"
#include "ui/menu.h"
#include "windows/image_window.h"

int16_t adapterCode = 0;

namespace {
// Kept whole: a host path does not fit the 128 bytes DOS reported.
std::string startDirectory;
// Where the program stands, so that a close from the host at any moment runs
// exactly the shut-down that fits.
enum class Phase { Stopped, Checking, Running };
Phase phase = Phase::Stopped;

// Reads keys until Y, y, N or n, ignoring all others; 1 to go on.
int askToContinue() {
    for (;;) {
        int c = 0;
        if (readKey(&c) == 0) {
            if (c == 'Y' || c == 'y') return 1;
            if (c == 'N' || c == 'n') return 0;
        } else {
            platformIdle();
        }
    }
}

// The checks made on the text console before the screen opens; 1 ends the
// program.
int startUpChecks() {
    int buttons = 0;
    if (resetMouse(&buttons) == 0) {
        printStartupMessage("ERROR... mouse is not installed.");
        return 1;
    }
    adapterCode = detectAdapter();
    if (adapterCode == 0) {
        printStartupMessage("ERROR... unsupported graphics card installed.");
        platformErrorWrite(platformScreenFailure());
        platformErrorWrite("\n");
        return 1;
    }
    if (openProgramState(measureExtendedMemory()) != 0) {
        printStartupMessage("ERROR... memory allocation failure.");
        return 1;
    }
    if (storeTop <= STORE_BASE) {
        printStartupMessage("WARNING... insufficient extended memory to load images.\n"
                            "           consult the users manual for details.");
        printStartupMessage("Do you wish to continue? (press Y or N).");
        if (!askToContinue()) return 1;
    }
    startDirectory = platformCurrentDirectory();
    if (installFont() != 0) {
        printStartupMessage("ERROR... font could not be loaded.");
        return 1;
    }
    if (initMenus() != 0) {
        printStartupMessage("ERROR... could not initialize the menu system.");
        return 1;
    }
    // No critical-error handler to install: host file calls return their
    // errors to the caller and never prompt.
    return 0;
}

// The graphics screen, the desktop and the cursor.
void startScreen() {
    setGraphicsMode();
    loadStandardPalette(COLOURS_GREY);
    setMouseBounds(0, SCREEN_WIDTH - 1, 0, SCREEN_HEIGHT - 1);
    paintDesktop(0, SCREEN_WIDTH - 1, 0, SCREEN_HEIGHT - 1);
    drawMenuBar();
    setCursorShape(CURSOR_ARROW);
    showCursor();
}
}  // namespace

void printStartupMessage(const char* text) {
    char line[512];
    std::snprintf(line, sizeof line, "%s\a\n\n", text);
    platformConsoleWrite(line);
}

int runProgram() {
    phase = Phase::Checking;
    if (startUpChecks() != 0) {
        freeMenus();
        closeProgramState();
        phase = Phase::Stopped;
        return 1;
    }
    phase = Phase::Running;
    startScreen();
    runEventLoop();
    shutdownProgram();
    return 0;
}

void shutdownProgram() {
    if (phase == Phase::Checking) {
        // Ended at the extended-memory question, still on the text console.
        phase = Phase::Stopped;
        closeProgramState();
        return;
    }
    if (phase != Phase::Running) return;
    phase = Phase::Stopped;
    setTextMode();
    platformChangeDirectory(startDirectory);   // a failure here is ignored
    freeMenus();
    closeProgramState();
}
