// The host services the package stands on: screen, colour map, mouse,
// keyboard, idle step, clock, memory, console and files. Two implementations
// exist, chosen at link time: sdl/ (the real window) and headless/ (tests and
// tools). Nothing outside src/platform includes a host header.
#pragma once
#include <cstdint>
#include <string>

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int SCREEN_BYTES = SCREEN_WIDTH * SCREEN_HEIGHT;

// Mouse button bits of platformReadMouse.
constexpr int MOUSE_LEFT = 1;
constexpr int MOUSE_RIGHT = 2;
constexpr int MOUSE_MIDDLE = 4;

// ---- screen -----------------------------------------------------------------

// 1 when a screen can be had, 0 when not; on 0, platformScreenFailure() tells
// the host's reason.
int platformDetectScreen();
const char* platformScreenFailure();
// Shows the 640 x 480 screen (the graphics mode) / takes it away (text mode).
void platformOpenScreen();
void platformCloseScreen();
// The 640 x 480 framebuffer, one colour index a pixel, row after row.
uint8_t* platformFramebuffer();
// The colour map: 256 entries of red, green, blue in 6 bits (0..63).
void platformWriteDac(const uint8_t dac[768]);
const uint8_t* platformDac();
// Marks the screen changed and presents it now, at most every 16 ms.
void platformPresent();

// ---- input ------------------------------------------------------------------

int platformMousePresent();
// Position and buttons (MOUSE_LEFT | MOUSE_RIGHT | MOUSE_MIDDLE). Pumps host
// events; presents at most every 16 ms when the screen changed.
void platformReadMouse(int* x, int* y, int* buttons);
void platformSetMouseBounds(int xMin, int xMax, int yMin, int yMax);
// Non-blocking: 0 and the character when a key was waiting, -1 when none.
// Enter 13, Tab 9, Backspace 8, Delete 127, Escape 27, Ctrl+letter 1..26,
// printable ASCII as itself, keys without a character 0.
int platformReadKey(int* character);
// Every polling loop calls this when a poll saw nothing new: it presents a
// changed screen and waits a little for the host (no CPU while idle).
void platformIdle();

// Called by the platform when the host ends the program (the window closed,
// the replay script ran out). Each executable defines it; it does not return.
[[noreturn]] void hostCloseRequested();

// ---- machine ----------------------------------------------------------------

uint32_t platformMillis();
// Extended memory in kilobytes, as the store sizes itself from it.
uint32_t platformExtendedMemoryKb();
// Reserves an address range of the given size, touched only as it is used.
// nullptr when the host refuses.
uint8_t* platformReserveMemory(uint64_t bytes);
void platformReleaseMemory(uint8_t* base, uint64_t bytes);

// ---- console ----------------------------------------------------------------

void platformConsoleWrite(const char* text);   // standard output
void platformErrorWrite(const char* text);     // standard error
int platformErrorIsTerminal();

// ---- working directory -------------------------------------------------------

std::string platformCurrentDirectory();
int platformChangeDirectory(const std::string& hostPath);   // 0 ok, 1 failed

// ---- drives and directories --------------------------------------------------
// DOS drive letters mapped onto host directories (default: A: the root, B:
// the home directory). The first call replaces the default map.
void platformMapDrive(char letter, const std::string& hostRoot);
