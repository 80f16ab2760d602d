#include "app/shell.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/event_loop.h"
#include "app/window_table.h"
#include "display/font.h"
#include "display/palette.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "platform/platform.h"
#include "store/store.h"
#include "ui/menu.h"
#include "windows/image_window.h"

uint8_t* scratchBuffer = nullptr;
uint8_t* lineBuffers[4] = {nullptr, nullptr, nullptr, nullptr};
int32_t* workTables[2] = {nullptr, nullptr};
uint8_t currentValue = 255;
int16_t adapterCode = 0;

namespace {
// Kept whole: a host path does not fit the 128 bytes DOS reported.
std::string startDirectory;
// Where the program stands, so that a close from the host at any moment runs
// exactly the shut-down that fits.
enum class Phase { Stopped, Checking, Running };
Phase phase = Phase::Stopped;

void freeFirstTables() {
    std::free(scratchBuffer);
    scratchBuffer = nullptr;
    freeWindowTable();
}

void freeWorkBuffers() {
    for (auto& b : lineBuffers) {
        std::free(b);
        b = nullptr;
    }
    for (auto& t : workTables) {
        std::free(t);
        t = nullptr;
    }
}

int allocateWorkBuffers() {
    int failed = 0;
    for (auto& t : workTables) {
        t = static_cast<int32_t*>(std::calloc(WORK_TABLE_ENTRIES, sizeof(int32_t)));
        failed |= t == nullptr;
    }
    for (auto& b : lineBuffers) {
        b = static_cast<uint8_t*>(std::calloc(LINE_BUFFER_SIZE, 1));
        failed |= b == nullptr;
    }
    return failed;
}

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

// Steps 1 to 11 of start-up, on the text console; 1 ends the program.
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
    int32_t top = measureExtendedMemory();
    if (openStore(top) != 0) {
        printStartupMessage("ERROR... memory allocation failure.");
        return 1;
    }
    if (storeTop <= STORE_BASE) {
        printStartupMessage("WARNING... insufficient extended memory to load images.\n"
                            "           consult the users manual for details.");
        printStartupMessage("Do you wish to continue? (press Y or N).");
        if (!askToContinue()) return 1;
    }
    scratchBuffer = static_cast<uint8_t*>(std::calloc(SCRATCH_BUFFER_SIZE, 1));
    if (allocateWindowTable() != 0 || scratchBuffer == nullptr) {
        freeFirstTables();
        printStartupMessage("ERROR... memory allocation failure.");
        return 1;
    }
    for (int s = 0; s < MAX_WINDOWS; s++) {
        windowRecord[s].pixelStart = windowRecord[s].pixelEnd = 0;
        windowItems[s] = nullptr;
    }
    startDirectory = platformCurrentDirectory();
    if (installFont() != 0) {
        freeFirstTables();
        printStartupMessage("ERROR... font could not be loaded.");
        return 1;
    }
    if (allocateWorkBuffers() != 0) {
        freeWorkBuffers();
        freeFirstTables();
        printStartupMessage("ERROR... memory allocation failure.");
        return 1;
    }
    if (initMenus() != 0) {
        freeWorkBuffers();
        freeFirstTables();
        printStartupMessage("ERROR... could not initialize the menu system.");
        return 1;
    }
    // No critical-error handler to install: host file calls return their
    // errors to the caller and never prompt.
    return 0;
}

// Steps 12 to 20: the graphics screen, the desktop and the cursor.
void startScreen() {
    setGraphicsMode();
    loadStandardPalette(2);
    setMouseBounds(0, SCREEN_WIDTH - 1, 0, SCREEN_HEIGHT - 1);
    paintDesktop(0, SCREEN_WIDTH - 1, 0, SCREEN_HEIGHT - 1);
    drawMenuBar();
    resetWindowSlots();
    currentWindow = 0;
    currentValue = 255;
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
        closeStore();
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
        freeWorkBuffers();
        freeFirstTables();
        closeStore();
        return;
    }
    if (phase != Phase::Running) return;
    phase = Phase::Stopped;
    setTextMode();
    platformChangeDirectory(startDirectory);   // a failure here is ignored
    freeMenus();
    freeWorkBuffers();
    for (int s = 0; s < MAX_WINDOWS; s++) closeWindowSlot(s);
    freeFirstTables();
    closeStore();
}
