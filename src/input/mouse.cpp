// The mouse, the program-drawn cursor with its save-under, and the keyboard.
#include "input/mouse.h"

#include <array>

#include "display/screen.h"
#include "platform/platform.h"

namespace {

constexpr int CURSOR_SIZE = 16;
// Pixel value 1 is reserved as the marker for see-through, so cursor art can only use other
// values; buildShapes writes 0 and 255 for the opaque ones.
constexpr uint8_t TRANSPARENT = 1;

struct CursorArt {
    int hotX, hotY;   // the image pixel (column, row) that sits on the mouse position
    const char* rows[CURSOR_SIZE];   // X black, o white, . transparent
};

constexpr CursorArt CURSOR_ART[3] = {
    {1, 1,   // arrow
     {"ooo.............",
      "oXXo............",
      "oXXXo...........",
      "oXXXXo..........",
      "oXXXXXo.........",
      "oXXXXXXo........",
      "oXXXXXXXo.......",
      "oXXXXXXXXo......",
      "oXXXXXXXXXo.....",
      "oXXXXXooooo.....",
      "oXXooXXo........",
      "oXo.oXXo........",
      "oo...oXXo.......",
      ".....oXXo.......",
      "......oXXo......",
      ".......oo......."}},
    {7, 7,   // cross-hair
     {"......ooo.......",
      "......oXo.......",
      "......oXo.......",
      "......oXo.......",
      "......oXo.......",
      "......oXo.......",
      "ooooooooooooooo.",
      "oXXXXXo.oXXXXXo.",
      "ooooooooooooooo.",
      "......oXo.......",
      "......oXo.......",
      "......oXo.......",
      "......oXo.......",
      "......oXo.......",
      "......ooo.......",
      "................"}},
    {7, 7,   // ring
     {"......XXX.......",
      "....XXoooXX.....",
      "...Xoo...ooX....",
      "..Xo.......oX...",
      ".Xo.........oX..",
      ".Xo.........oX..",
      "Xo....ooo....oX.",
      "Xo....oXo....oX.",
      "Xo....ooo....oX.",
      ".Xo.........oX..",
      ".Xo.........oX..",
      "..Xo.......oX...",
      "...Xoo...ooX....",
      "....XXoooXX.....",
      "......XXX.......",
      "................"}},
};

using CursorImage = std::array<uint8_t, CURSOR_SIZE * CURSOR_SIZE>;

// Turns the art into one byte per pixel at compile time, row by row: the arrow's row 1, column 1
// is X, so index 1 * 16 + 1 = 17 becomes 0. Rows are read for 16 characters without looking for
// their end, which is why artIsWellFormed checks their length.
constexpr std::array<CursorImage, 3> buildShapes() {
    std::array<CursorImage, 3> images{};
    for (int s = 0; s < 3; s++)
        for (int r = 0; r < CURSOR_SIZE; r++)
            for (int c = 0; c < CURSOR_SIZE; c++) {
                char p = CURSOR_ART[s].rows[r][c];
                images[s][r * CURSOR_SIZE + c] = p == 'X' ? 0 : (p == 'o' ? 255 : TRANSPARENT);
            }
    return images;
}

constexpr bool artIsWellFormed() {
    for (const CursorArt& a : CURSOR_ART)
        for (const char* row : a.rows) {
            int n = 0;
            for (; row[n] != 0; n++)
                if (row[n] != 'X' && row[n] != 'o' && row[n] != '.') return false;
            // A row that is too short would still fit the pointer type, so only this count catches
            // it, and the static_assert then stops the build.
            if (n != CURSOR_SIZE) return false;
        }
    return true;
}
static_assert(artIsWellFormed(), "every cursor row is 16 characters of X, o and .");

constexpr std::array<CursorImage, 3> CURSOR_IMAGES = buildShapes();

int visible = 0;
int shape = CURSOR_ARROW;
// Where the cursor was last drawn. hideCursor restores there and not at the current mouse
// position, which may have moved since.
int drawnX = 0, drawnY = 0;
int hotX = CURSOR_ART[CURSOR_ARROW].hotX, hotY = CURSOR_ART[CURSOR_ARROW].hotY;
// Changes together with shape, hotX and hotY, and only while the cursor is hidden.
const uint8_t* cursorImage = CURSOR_IMAGES[CURSOR_ARROW].data();
// Indexed like the image. Only entries for opaque pixels on the screen are filled; the rest are
// stale, so hideCursor must skip exactly what showCursor skipped.
uint8_t cursorSaveUnder[CURSOR_SIZE * CURSOR_SIZE];

// The part of the 16 x 16 image that lies on the screen when the hot spot
// sits on (x, y).
struct CursorClip {
    int left, top, firstColumn, firstRow, columnEnd, rowEnd;
};

// Image columns and rows run from first to end, end excluded. With the ring (hot spot 7) at x = 3,
// left is -4 and columns 4 to 15 are drawn. With the arrow (hot spot 1) at x = SCREEN_WIDTH - 1,
// columnEnd is 2. An image wholly off the screen gives an empty range.
CursorClip clipAt(int x, int y) {
    CursorClip c;
    c.left = x - hotX;
    c.top = y - hotY;
    c.firstColumn = c.left < 0 ? -c.left : 0;
    c.firstRow = c.top < 0 ? -c.top : 0;
    c.columnEnd = c.left > SCREEN_WIDTH - CURSOR_SIZE ? SCREEN_WIDTH - c.left : CURSOR_SIZE;
    c.rowEnd = c.top > SCREEN_HEIGHT - CURSOR_SIZE ? SCREEN_HEIGHT - c.top : CURSOR_SIZE;
    return c;
}

}  // namespace

int resetMouse(int* buttons) {
    *buttons = 3;
    return platformMousePresent() ? 1 : 0;
}

void setMouseBounds(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax) {
    platformSetMouseBounds(xMin, xMax, yMin, yMax);
}

MouseState readMouse() {
    int x = 0, y = 0, b = 0;
    platformReadMouse(&x, &y, &b);
    MouseState m;
    m.x = static_cast<int16_t>(x);
    m.y = static_cast<int16_t>(y);
    // Buttons become exactly 0 or 1, which ONLY_LEFT_HELD relies on when it compares with 1.
    m.left = (b & MOUSE_LEFT) ? 1 : 0;
    m.right = (b & MOUSE_RIGHT) ? 1 : 0;
    m.middle = (b & MOUSE_MIDDLE) ? 1 : 0;
    return m;
}

int buttonsPass(const MouseState& m, ButtonTest test) {
    switch (test) {
    case LEFT_HELD: return m.left != 0;
    case ONLY_LEFT_HELD: return m.left == 1 && m.right == 0 && m.middle == 0;
    case ANY_HELD: return m.left || m.right || m.middle;
    }
    return 0;
}

// The first reading is taken before any idle step, so a condition that already holds returns at
// once. With from given, the caller must test the returned buttons itself to learn whether they or
// a movement ended the wait.
MouseState waitForMouse(ButtonTest test, int want, const MouseState* from) {
    for (;;) {
        const MouseState m = readMouse();
        // buttonsPass yields 0 or 1, so want is reduced to the same form and any nonzero value
        // means true.
        if (buttonsPass(m, test) == (want != 0)) return m;
        if (from != nullptr && (m.x != from->x || m.y != from->y)) return m;
        platformIdle();
    }
}

void showCursor() {
    if (visible == 1) return;
    visible = 1;
    MouseState m = readMouse();
    drawnX = m.x;
    drawnY = m.y;
    CursorClip c = clipAt(drawnX, drawnY);
    for (int r = c.firstRow; r < c.rowEnd; r++)
        for (int col = c.firstColumn; col < c.columnEnd; col++) {
            int i = r * CURSOR_SIZE + col;
            if (cursorImage[i] == TRANSPARENT) continue;
            // The background must be saved before the cursor pixel replaces it.
            cursorSaveUnder[i] = getPixel(c.left + col, c.top + r);
            putPixel(c.left + col, c.top + r, cursorImage[i]);
        }
}

void hideCursor() {
    if (visible != 1) return;
    visible = 0;
    // The same position and hot spot give the same clip as in showCursor.
    CursorClip c = clipAt(drawnX, drawnY);
    for (int r = c.firstRow; r < c.rowEnd; r++)
        for (int col = c.firstColumn; col < c.columnEnd; col++) {
            int i = r * CURSOR_SIZE + col;
            if (cursorImage[i] != TRANSPARENT) putPixel(c.left + col, c.top + r, cursorSaveUnder[i]);
        }
}

int cursorVisible() { return visible; }

void setCursorShape(int newShape) {
    if (newShape < 0 || newShape > 2) return;
    int wasVisible = visible;
    // Hiding comes before the switch because the restore needs the old image and hot spot;
    // wasVisible is taken earlier still, since hiding clears the flag.
    hideCursor();
    shape = newShape;
    cursorImage = CURSOR_IMAGES[shape].data();
    hotX = CURSOR_ART[shape].hotX;
    hotY = CURSOR_ART[shape].hotY;
    if (wasVisible) showCursor();
}

int currentCursorShape() { return shape; }

// The sample of the Change Cursor dialog; pixels off the screen are skipped.
void drawCursorShape(int32_t x, int32_t y, int which) {
    if (which < 0 || which > 2) return;
    const uint8_t* image = CURSOR_IMAGES[which].data();
    for (int r = 0; r < CURSOR_SIZE; r++)
        for (int c = 0; c < CURSOR_SIZE; c++) {
            int32_t px = x + c, py = y + r;
            if (image[r * CURSOR_SIZE + c] == TRANSPARENT) continue;
            // Clipped pixel by pixel, as (x, y) is the corner here and clipAt works from the
            // current shape's hot spot. Nothing is saved, so the caller has to erase the sample.
            if (px < 0 || px >= SCREEN_WIDTH || py < 0 || py >= SCREEN_HEIGHT) continue;
            putPixel(px, py, image[r * CURSOR_SIZE + c]);
        }
}

int readKey(int* character) { return platformReadKey(character); }

void flushKeyboard() {
    int c = 0;
    while (readKey(&c) == 0) {
    }
}

// Pairs can nest: the outer call returns 1 and the inner one 0, so only the outer endDrawing
// brings the cursor back.
int beginDrawing() {
    const int was = cursorVisible();
    hideCursor();
    return was;
}

void endDrawing(int wasVisible) {
    if (wasVisible) showCursor();
}
