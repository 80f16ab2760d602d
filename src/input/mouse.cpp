// PENDING: cursor shapes, save-under.
#include "input/mouse.h"
#include "platform/platform.h"
static int visible = 0, shape = 0;
int resetMouse(int* buttons) { *buttons = 3; return platformMousePresent(); }
void setMouseBounds(int32_t a, int32_t b, int32_t c, int32_t d) { platformSetMouseBounds(a, b, c, d); }
MouseState readMouse() {
    int x, y, b;
    platformReadMouse(&x, &y, &b);
    return MouseState{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(b & MOUSE_LEFT ? 1 : 0),
                      static_cast<int16_t>(b & MOUSE_RIGHT ? 1 : 0), static_cast<int16_t>(b & MOUSE_MIDDLE ? 1 : 0)};
}
void showCursor() { visible = 1; }
void hideCursor() { visible = 0; }
int cursorVisible() { return visible; }
void setCursorShape(int s) { if (s >= 0 && s <= 2) shape = s; }
int currentCursorShape() { return shape; }
void drawCursorShape(int32_t, int32_t, int) {}
int readKey(int* c) { return platformReadKey(c); }
void flushKeyboard() { int c; while (readKey(&c) == 0) {} }
