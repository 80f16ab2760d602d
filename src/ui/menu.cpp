/*
 * Draws the menu bar and runs a pull-down from press to release. The titles and item strings are
 * measured at compile time into one constant layout, which the drawing, the hit tests and the
 * exported geometry share. trackMenu opens the pull-down under the press, passes later pointer
 * readings to followPointer and closes whatever is open once the buttons are up. One buffer holds
 * the pixels beneath the open pull-down, so it must be closed before another opens, and initMenus
 * must have allocated the buffer before anything can be chosen.
 */
#include "ui/menu.h"

#include <cstdlib>
#include <cstring>

#include "display/font.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "platform/platform.h"

namespace {

struct MenuDefinition {
    const char* title;
    // Each item ended by ':', the list by ';'; an item starting with '>' is a
    // separator, which is numbered like the others.
    const char* items;
};

// Positions in this table are the numbers trackMenu reports, so a reordered menu or item changes
// what callers receive. The EDIT string is split after \x05 because a hex escape swallows the hex
// digits that follow, and the B of B&W is one.
constexpr MenuDefinition menus[MENU_COUNT] = {
    {"\x01\x02\x03\x04", "About \x01\x02\x03\x04...:;"},
    {"FILE", "Open:Import:New:Duplicate:Save:>:Print:>:Quit:;"},
    {"EDIT", "Copy:Paste:Clear:Color\x05" "B&W:>:Undo:Redo:;"},
    {"ANALYSIS", "Point Values:Profile:Perspective Plot:Statistics:;"},
    {"ENHANCE", "Equalize:Stretch:Threshold:Scale:Rotate:;"},
    {"FILTER", "High-Pass:Low-pass:Order Statistics:;"},
    {"DRAW", "Show Palette:Show Tools:;"},
    {"MISC.", "Change Cursor:;"},
};

constexpr int32_t FIRST_STOP = 5;
constexpr int MAX_ITEMS = 16;
constexpr int ITEM_TEXT_BYTES = 32;

constexpr int32_t textLength(const char* s) {
    int32_t n = 0;
    while (s[n] != '\0') n++;
    return n;
}

// The items of one menu, cut out of its item string.
struct MenuItems {
    int32_t count = 0;
    char text[MAX_ITEMS][ITEM_TEXT_BYTES] = {};
    int32_t longest = 0;
};

// An item counts only when its ':' is reached. Its text is cut at 31 characters, which leaves the
// last byte zero from the initial fill. "Copy:Paste:;" gives count 2 and longest 5.
constexpr MenuItems splitItems(const char* list) {
    MenuItems m;
    int32_t length = 0;
    for (const char* c = list; *c != '\0' && *c != ';'; c++) {
        if (*c == ':') {
            if (length > m.longest) m.longest = length;
            m.count++;
            length = 0;
        } else if (length < ITEM_TEXT_BYTES - 1 && m.count < MAX_ITEMS) {
            m.text[m.count][length++] = *c;
        }
    }
    return m;
}

struct MenuLayout {
    int32_t stop[MENU_COUNT + 1] = {};
    int32_t left[MENU_COUNT] = {};
    int32_t width[MENU_COUNT] = {};
    MenuItems items[MENU_COUNT] = {};
    int32_t saveUnderBytes = 0;
};

// All stops are set before the second loop, because centring a pull-down needs both edges of its
// title. FILE owns columns 53 to 100 and its longest item has 9 characters: width 8 * 11 = 88,
// left 53 - (88 - 48) / 2 = 33. The first menu would start at -31 and is held at 0.
constexpr MenuLayout measureMenus() {
    MenuLayout l;
    l.stop[0] = FIRST_STOP;
    for (int i = 0; i < MENU_COUNT; i++) l.stop[i + 1] = l.stop[i] + CHAR_WIDTH * (textLength(menus[i].title) + 2);
    for (int i = 0; i < MENU_COUNT; i++) {
        l.items[i] = splitItems(menus[i].items);
        int32_t widest = textLength(menus[i].title);
        if (l.items[i].longest > widest) widest = l.items[i].longest;
        l.width[i] = CHAR_WIDTH * (widest + 2);
        int32_t x0 = l.stop[i] - (l.width[i] - (l.stop[i + 1] - l.stop[i])) / 2;
        l.left[i] = x0 < 0 ? 0 : x0;
        // Rows 16 to 16n + 19 make 16n + 4 rows of one byte per pixel; FILE with 9 items needs 88
        // * 148 = 13024.
        const int32_t bytes = l.width[i] * (16 * l.items[i].count + 4);
        if (bytes > l.saveUnderBytes) l.saveUnderBytes = bytes;
    }
    return l;
}

constexpr MenuLayout layout = measureMenus();
// The titles hold 42 characters, with two cells of padding each: 5 + 8 * (42 + 16) = 469. A title
// of another length needs a new number here.
static_assert(layout.stop[MENU_COUNT] == 469, "the titles end at x 469");
static_assert(layout.saveUnderBytes == 13024, "FILE's pull-down is the largest");

int inertDepth = 0;
uint8_t* saveUnder = nullptr;

int32_t pullDownBottom(int menu) { return 16 * layout.items[menu].count + 19; }

void invertRectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = top; y <= bottom; y++)
        for (int32_t x = left; x <= right; x++) invertPixel(x, y);
}

void invertTitle(int menu) { invertRectangle(layout.stop[menu], 0, layout.stop[menu + 1] - 1, 15); }

// Item k owns rows 18 + 16k to 33 + 16k. The bar stays one pixel inside the side borders, and a
// second call with the same arguments removes it.
void invertItem(int menu, int32_t item) {
    const int32_t x0 = layout.left[menu];
    invertRectangle(x0 + 1, 18 + 16 * item, x0 + layout.width[menu] - 2, 33 + 16 * item);
}

int isSeparator(int menu, int32_t item) { return layout.items[menu].text[item][0] == '>'; }

void openPullDown(int menu) {
    const int32_t x0 = layout.left[menu], w = layout.width[menu], x1 = x0 + w;
    const int32_t bottom = pullDownBottom(menu);
    uint8_t* saved = saveUnder;
    // The save must come before the fill. It packs w bytes per row without gaps, and closePullDown
    // reads them back in the same order.
    for (int32_t y = 16; y <= bottom; y++, saved += w) std::memcpy(saved, pixelAddress(x0, y), static_cast<size_t>(w));
    fillRectangle(x0, 16, x1 - 1, bottom, 255);
    for (int32_t y = 16; y <= bottom; y++) {
        putPixel(x0, y, 0);
        putPixel(x1 - 1, y, 0);
    }
    for (int32_t x = x0; x < x1; x++) {
        putPixel(x, 16, 0);
        putPixel(x, bottom, 0);
    }
    for (int32_t k = 0; k < layout.items[menu].count; k++) {
        if (isSeparator(menu, k)) {
            // The line runs through the middle of the item's 16 rows and meets both side borders.
            for (int32_t x = x0; x < x1; x++) putPixel(x, 25 + 16 * k, 0);
        } else {
            drawText(x0 + 6, 33 + 16 * k, layout.items[menu].text[k]);
        }
    }
}

void closePullDown(int menu) {
    const int32_t x0 = layout.left[menu], w = layout.width[menu];
    const uint8_t* saved = saveUnder;
    for (int32_t y = 16; y <= pullDownBottom(menu); y++, saved += w) putSpan(x0, y, w, saved);
}

// The title under x, -1 outside the titles.
int titleAt(int32_t x) {
    // This check also ends the search below, since x is then left of the last stop. Column 100
    // gives 1, column 101 gives 2.
    if (x < layout.stop[0] || x >= layout.stop[MENU_COUNT]) return -1;
    int i = 0;
    while (x >= layout.stop[i + 1]) i++;
    return i;
}

// The item of the open pull-down under (x, y), -1 for none or a separator.
int32_t itemAt(int menu, int32_t x, int32_t y) {
    const int32_t x0 = layout.left[menu];
    if (y >= 16 * layout.items[menu].count + 18 || x < x0 || x >= x0 + layout.width[menu]) return -1;
    const int32_t k = (y - 18) / 16;   // rows 16 and 17 truncate to item 0
    return isSeparator(menu, k) ? -1 : k;
}

// Keeps the screen in step with *menu and *item, where -1 means nothing is open or highlighted. On
// the title row a new title replaces the open pull-down, and a column without a title just closes
// it. Below the bar the menu stays open even when the pointer leaves it; only the highlight goes.
void followPointer(int* menu, int32_t* item, int32_t x, int32_t y) {
    if (y <= 15) {
        const int j = titleAt(x);
        if (j != *menu) {
            if (*menu != -1) {
                // The old pull-down gives its pixels back before openPullDown overwrites the
                // shared buffer.
                closePullDown(*menu);
                invertTitle(*menu);
            }
            *menu = j;
            *item = -1;
            if (j != -1) {
                invertTitle(j);
                openPullDown(j);
            }
        } else if (*item != -1) {
            invertItem(*menu, *item);
            *item = -1;
        }
        return;
    }
    if (*menu == -1) return;
    const int32_t k = itemAt(*menu, x, y);
    if (k == *item) return;
    if (*item != -1) invertItem(*menu, *item);
    *item = k;
    if (k != -1) invertItem(*menu, k);
}

}  // namespace

int32_t menuTitleStop(int i) { return layout.stop[i]; }
int32_t menuPullDownLeft(int menu) { return layout.left[menu]; }
int32_t menuPullDownRight(int menu) { return layout.left[menu] + layout.width[menu]; }
int32_t menuItemCount(int menu) { return layout.items[menu].count; }

int initMenus() {
    inertDepth = 0;
    // Freeing first lets a repeated call replace the buffer without leaking the old one.
    std::free(saveUnder);
    saveUnder = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(layout.saveUnderBytes)));
    return saveUnder == nullptr ? 1 : 0;
}

void freeMenus() {
    std::free(saveUnder);
    saveUnder = nullptr;
}

void drawMenuBar() {
    const int was = cursorVisible();
    hideCursor();
    fillRectangle(0, 0, SCREEN_WIDTH - 1, 15, 255);
    // Five black pixels along each edge and three inside them round off the bar's two upper
    // corners.
    for (int32_t i = 0; i <= 4; i++) {
        putPixel(i, 0, 0);
        putPixel(0, i, 0);
        putPixel(639 - i, 0, 0);
        putPixel(639, i, 0);
    }
    static constexpr int16_t corners[6][2] = {{1, 1}, {2, 1}, {1, 2}, {638, 1}, {637, 1}, {638, 2}};
    for (const auto& c : corners) putPixel(c[0], c[1], 0);
    for (int i = 0; i < MENU_COUNT; i++) drawText(layout.stop[i] + 8, 15, menus[i].title);
    if (was) showCursor();
}

void setMenusInert() { inertDepth++; }

void setMenusLive() {
    // A surplus call is ignored, so the depth cannot go negative and leave the menus inert.
    if (inertDepth > 0) inertDepth--;
}

int menusAreLive() { return inertDepth == 0; }

void trackMenu(int32_t* menuChosen, int32_t* itemChosen) {
    *menuChosen = -1;
    *itemChosen = -1;
    if (!menusAreLive()) {
        soundBell();
        return;
    }
    // Without the buffer the pixels under a pull-down could not be restored, so nothing opens and
    // both results stay -1.
    if (saveUnder == nullptr) return;
    MouseState m = readMouse();
    if (m.y > 15 || titleAt(m.x) == -1 || !anyButtonDown(m)) return;
    int menu = titleAt(m.x);
    int32_t item = -1;
    const int was = cursorVisible();
    // The cursor is off the screen whenever pixels are saved, inverted or restored; otherwise its
    // image would end up in the buffer or be left behind.
    hideCursor();
    invertTitle(menu);
    openPullDown(menu);
    showCursor();
    for (;;) {
        m = nextPointerMove(m, ANY_HELD);
        // The reading that shows the release is not followed, so the choice is the one highlighted
        // by the last held reading. A release away from the items can still return a menu, with
        // item -1.
        if (!anyButtonDown(m)) break;
        hideCursor();
        followPointer(&menu, &item, m.x, m.y);
        showCursor();
    }
    hideCursor();
    if (menu != -1) {
        closePullDown(menu);
        invertTitle(menu);
    }
    if (was) showCursor();
    *menuChosen = menu;
    *itemChosen = item;
}
