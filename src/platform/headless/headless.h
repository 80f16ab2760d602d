// Control of the headless back end, for velk-replay, velk-batch and tests.
//
// The screen and the DAC live in memory; input comes from a script or from
// the direct hooks below. A script is applied one action per platformIdle()
// step, and the virtual clock (platformMillis) advances 1 ms per idle step.
// When a loaded script has run out, the next idle step ends the program
// through hostCloseRequested(), as closing the window does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/platform.h"

struct HeadlessOptions {
    uint32_t memoryKb = 1048576;   // extended memory reported, in KB
    int mousePresent = 1;
    int displayPresent = 1;
    std::string printerPath;       // where the printer's bytes go; empty for none
};

void headlessConfigure(const HeadlessOptions& options);
// Back to the state of a fresh process: default options, pointer at (0, 0)
// with no button down, bounds the whole screen, no keys, no script, clock 0,
// screen and DAC all zero.
void headlessReset();

// Direct input for tests: set the pointer (clamped to the bounds) and
// buttons (MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE), queue a key.
void headlessSetMouse(int x, int y, int buttons);
void headlessQueueKey(int character);
uint64_t headlessIdleSteps();

// Parses a whole script and queues its actions after any still pending.
// 1 with "line N: reason" in *error and nothing queued when a line is bad.
// File names in shot and screen are taken relative to the directory current
// at the time of loading.
int headlessLoadScript(const std::string& text, std::string* error);
int headlessLoadScriptFile(const std::string& path, std::string* error);
// Idle steps still to come from the script (a wait counts its steps).
uint64_t headlessPendingSteps();
// 1 once a shot or screen action could not write its file.
int headlessScriptFailed();

// The key character for a script key name ("a", "enter", "f5", "ctrl+c"),
// -1 for an unknown name.
int headlessKeyByName(const std::string& name);

// The screen as shown: 640 x 480 RGB triples, DAC value v shown as
// (v << 2) | (v >> 4).
constexpr int SHOT_BYTES = SCREEN_BYTES * 3;
void headlessScreenRgb(uint8_t* rgb);
// A PNG of the screen as shown / the 307200 index bytes and then the 768 DAC
// bytes. 0 written, 1 failed.
int headlessWriteShot(const std::string& path);
int headlessWriteScreen(const std::string& path);
