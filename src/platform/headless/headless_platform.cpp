/*
 * Implements the platform calls on plain variables in memory, with no real screen, mouse or clock.
 * The headless hooks and the script actions change the same pointer, button and key state that the
 * platform read functions return, so the program can't tell them apart. platformIdle drives it
 * all: it advances the step count that serves as the clock and applies the script's front action.
 */
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/headless.h"
#include "platform/headless/headless_script.h"
#include "platform/platform.h"
#include "platform/clamp.h"

namespace {
HeadlessOptions options;
uint8_t framebuffer[SCREEN_BYTES];
uint8_t dac[768];
int mouseX = 0, mouseY = 0, mouseButtons = 0;
int boundLeft = 0, boundRight = SCREEN_WIDTH - 1, boundTop = 0, boundBottom = SCREEN_HEIGHT - 1;
std::deque<int> keys;
uint64_t idleSteps = 0;

std::deque<ScriptAction> script;
bool scriptLoaded = false;
bool scriptFailed = false;


// A failed write doesn't stop the script; the flag stays set until headlessReset.
void writeFailed(const std::string& path) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    scriptFailed = true;
}

void applyAction(ScriptAction& a) {
    switch (a.kind) {
    // Goes through headlessSetMouse so that scripted moves obey the bounds too, with the held
    // buttons passed back unchanged.
    case ActionKind::Move: headlessSetMouse(a.x, a.y, mouseButtons); break;
    // Press and release touch only their own bits, so other buttons stay held.
    case ActionKind::Press: mouseButtons |= a.value; break;
    case ActionKind::Release: mouseButtons &= ~a.value; break;
    case ActionKind::Key: keys.push_back(a.value); break;
    case ActionKind::Wait: break;
    case ActionKind::Shot:
        if (headlessWriteShot(a.path) != 0) writeFailed(a.path);
        break;
    case ActionKind::Screen:
        if (headlessWriteScreen(a.path) != 0) writeFailed(a.path);
        break;
    }
}
}  // namespace

void headlessConfigure(const HeadlessOptions& o) {
    options = o;
    platformSetPrinter(o.printerPath, 0);
}

// Any state added to this back end has to be restored here as well, or it leaks from one run into
// the next.
void headlessReset() {
    options = HeadlessOptions{};
    platformSetPrinter("", 0);
    std::memset(framebuffer, 0, sizeof framebuffer);
    std::memset(dac, 0, sizeof dac);
    mouseX = mouseY = mouseButtons = 0;
    boundLeft = boundTop = 0;
    boundRight = SCREEN_WIDTH - 1;
    boundBottom = SCREEN_HEIGHT - 1;
    keys.clear();
    idleSteps = 0;
    script.clear();
    scriptLoaded = false;
    scriptFailed = false;
}

void headlessSetMouse(int x, int y, int buttons) {
    mouseX = clampTo(x, boundLeft, boundRight);
    mouseY = clampTo(y, boundTop, boundBottom);
    mouseButtons = buttons;
}

void headlessQueueKey(int character) { keys.push_back(character); }

uint64_t headlessIdleSteps() { return idleSteps; }

int headlessLoadScript(const std::string& text, std::string* error) {
    std::error_code ec;
    // With the error code given, a failed lookup yields an empty path instead of throwing.
    std::string base = std::filesystem::current_path(ec).string();
    // On failure scriptLoaded keeps its old value, so a bad first script doesn't make the next
    // idle step ask for the close.
    if (parseScript(text, base, &script, error) != 0) return 1;
    scriptLoaded = true;
    return 0;
}

int headlessLoadScriptFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error != nullptr) *error = "cannot read " + path;
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return headlessLoadScript(text.str(), error);
}

uint64_t headlessPendingSteps() {
    uint64_t n = 0;
    // platformIdle counts a wait down in place, so a half-finished wait adds only its remaining
    // steps.
    for (const auto& a : script) n += a.kind == ActionKind::Wait ? static_cast<uint64_t>(a.value) : 1;
    return n;
}

int headlessScriptFailed() { return scriptFailed ? 1 : 0; }

int platformDetectScreen() { return options.displayPresent ? 1 : 0; }
const char* platformScreenFailure() { return "no display in this run"; }
void platformOpenScreen() {}
void platformCloseScreen() {}
uint8_t* platformFramebuffer() { return framebuffer; }
// The size must come from dac: d is really a pointer here, and its sizeof would be the pointer's.
void platformWriteDac(const uint8_t d[768]) { std::memcpy(dac, d, sizeof dac); }
const uint8_t* platformDac() { return dac; }
void platformPresent() {}

int platformMousePresent() { return options.mousePresent; }

void platformReadMouse(int* x, int* y, int* buttons) {
    *x = mouseX;
    *y = mouseY;
    *buttons = mouseButtons;
}

void platformSetMouseBounds(int xMin, int xMax, int yMin, int yMax) {
    boundLeft = xMin;
    boundRight = xMax;
    boundTop = yMin;
    boundBottom = yMax;
    // Setting the pointer to its own position pulls it inside the new bounds: at x = 600 with
    // bounds 0 .. 319 it moves to 319.
    headlessSetMouse(mouseX, mouseY, mouseButtons);
}

int platformReadKey(int* character) {
    // With no key waiting, *character is left untouched.
    if (keys.empty()) return -1;
    *character = keys.front();
    keys.pop_front();
    return 0;
}

// One script action per step; a wait holds its steps. A script that has run
// out ends the program at the next step, so the last action is still seen.
void platformIdle() {
    idleSteps++;
    if (!scriptLoaded) return;
    if (script.empty()) {
        scriptLoaded = false;
        hostCloseRequested();
    }
    ScriptAction& a = script.front();
    applyAction(a);
    // A wait of 3 drops to 2, then 1, and is removed on its third step. Removal comes last because
    // a refers to the queue's front element.
    if (a.kind != ActionKind::Wait || --a.value <= 0) script.pop_front();
}

uint32_t platformMillis() { return static_cast<uint32_t>(idleSteps); }

uint32_t platformExtendedMemoryKb() { return options.memoryKb; }

