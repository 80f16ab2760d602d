// Mouse, the program-drawn cursor and the keyboard.
#pragma once
#include <cstdint>

struct MouseState {
    int16_t x;
    int16_t y;
    int16_t left;     // 1 while down
    int16_t right;
    int16_t middle;
};

constexpr int CURSOR_ARROW = 0;
constexpr int CURSOR_CROSS = 1;
constexpr int CURSOR_RING = 2;

// 0 when there is no mouse, else 1 with the button count.
int resetMouse(int* buttons);
void setMouseBounds(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax);
MouseState readMouse();

// Tests of one reading's buttons, for the waits below.
enum ButtonTest {
    LEFT_HELD,        // left held, whatever else is
    ONLY_LEFT_HELD,   // left held and nothing else
    ANY_HELD,         // any button held
};
int buttonsPass(const MouseState& m, ButtonTest test);
inline int leftDown(const MouseState& m) { return buttonsPass(m, LEFT_HELD); }
inline int onlyLeftDown(const MouseState& m) { return buttonsPass(m, ONLY_LEFT_HELD); }
inline int anyButtonDown(const MouseState& m) { return buttonsPass(m, ANY_HELD); }

// The polling wait behind every loop that follows the pointer or waits on
// the buttons: reads the mouse until test of the reading gives want or, when from
// is given, the pointer has left from's position; after every other reading
// it gives the host its idle step, so a held button costs no CPU. The
// reading that ended the wait.
MouseState waitForMouse(ButtonTest test, int want, const MouseState* from);
// The next reading that moved from last, or the first in which held fails.
inline MouseState nextPointerMove(const MouseState& last, ButtonTest held) { return waitForMouse(held, 0, &last); }
// The first reading in which test gives want, wherever the pointer goes.
inline MouseState waitForButtons(ButtonTest test, int want) { return waitForMouse(test, want, nullptr); }

// Draws the cursor at the mouse position, saving the pixels under it; does
// nothing while it is visible. The image is clipped at the screen edges.
void showCursor();
// Puts the saved pixels back; does nothing while hidden. A flag, not a
// count: two hides need one show.
void hideCursor();
int cursorVisible();
// The cursor bracket of every drawing: hides the cursor and tells whether it
// was shown; endDrawing shows it again only then, so a caller that hid the
// cursor itself keeps it hidden.
int beginDrawing();
void endDrawing(int wasVisible);
// CURSOR_ARROW, CURSOR_CROSS or CURSOR_RING; any other number changes nothing.
void setCursorShape(int shape);
int currentCursorShape();
// The shape's opaque pixels with their top-left corner at (x, y), leaving the
// cursor alone.
void drawCursorShape(int32_t x, int32_t y, int shape);

// 0 and the character when a key was waiting, -1 when none.
int readKey(int* character);
void flushKeyboard();
