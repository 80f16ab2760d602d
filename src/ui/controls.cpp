/*
 * Paints buttons, boxes, fields and scroll bars pixel by pixel from the rectangles in DialogItem
 * records, and turns the text of number fields into values. drawItems brings the number texts up
 * to date and hands each record to drawItem, which picks a painter by kind. The pixel work runs
 * between beginDrawing and endDrawing, and the value from the first goes back to the second
 * because the pairs nest when a scroll bar draws its thumb. Template records go through placeItems
 * first, since the painters expect absolute, inclusive edges.
 */
#include "ui/controls.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/clamp.h"
#include "display/font.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "ui/dialog_item.h"

namespace {

constexpr uint8_t BLACK = 0;
constexpr uint8_t WHITE = 255;

// A row of paper for filling panels and items a span at a time.
struct PaperRow {
    uint8_t bytes[640];
    // The initialiser zeroes the array because, before C++20, a constexpr constructor may leave no
    // member uninitialised; the loop then writes the paper value.
    constexpr PaperRow() : bytes() {
        for (auto& b : bytes) b = WHITE;
    }
};
constexpr PaperRow paper;

// Edges are inclusive, so left 10 and right 12 give spans of 3. Each span is read from the one
// paper row, which limits the width to 640 pixels.
void fillWhite(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right < left) return;
    for (int32_t y = top; y <= bottom; y++) putSpan(left, y, right - left + 1, paper.bytes);
}

void horizontalLine(int32_t x0, int32_t x1, int32_t y, uint8_t colour) {
    for (int32_t x = x0; x <= x1; x++) putPixel(x, y, colour);
}

void verticalLine(int32_t x, int32_t y0, int32_t y1, uint8_t colour) {
    for (int32_t y = y0; y <= y1; y++) putPixel(x, y, colour);
}

void outline(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour) {
    horizontalLine(left, right, top, colour);
    horizontalLine(left, right, bottom, colour);
    verticalLine(left, top, bottom, colour);
    verticalLine(right, top, bottom, colour);
}

void drawButton(const DialogItem* b) {
    const int32_t L = b->left, T = b->top, R = b->right, B = b->bottom;
    horizontalLine(L + 4, R - 4, T, BLACK);
    horizontalLine(L + 4, R - 4, B, BLACK);
    verticalLine(L, T + 4, B - 4, BLACK);
    verticalLine(R, T + 4, B - 4, BLACK);
    // Each corner: two pixels along the edge row, two down the edge column.
    static constexpr int8_t corner[4][2] = {{2, 1}, {3, 1}, {1, 2}, {1, 3}};
    for (const auto& c : corner) {
        putPixel(L + c[0], T + c[1], BLACK);
        putPixel(R - c[0], T + c[1], BLACK);
        putPixel(L + c[0], B - c[1], BLACK);
        putPixel(R - c[0], B - c[1], BLACK);
    }
    // Half the spare width goes left of the label, half the spare height over 16 rows below it.
    // With T = 100 and B = 124 the text goes to row 124 - (24 - 16) / 2 = 120.
    const int32_t length = static_cast<int32_t>(std::strlen(b->text));
    drawText(L + ((R - L) - CHAR_WIDTH * length) / 2, B - ((B - T) - 16) / 2, b->text);
}

// The interior is painted in both states, so a redraw after a change of state needs no clearing
// first.
void drawBox(const DialogItem* b) {
    outline(b->left, b->top, b->right, b->bottom, BLACK);
    outline(b->left + 3, b->top + 3, b->right - 3, b->bottom - 3, BLACK);
    const uint8_t fill = b->state == 1 ? BLACK : WHITE;
    for (int32_t y = b->top + 4; y <= b->bottom - 4; y++) horizontalLine(b->left + 4, b->right - 4, y, fill);
}

void drawField(const DialogItem* f) {
    outline(f->left, f->top, f->right, f->bottom, BLACK);
    char shown[sizeof f->text];
    const int width = clampTo(f->param, 0, 59);
    // The precision of 59 keeps text and terminator within the 60 bytes. The width pads short text
    // with blanks: a param of 5 turns "12" into "12" and three blanks.
    std::snprintf(shown, sizeof shown, "%-*.*s", width, 59, f->text);
    drawText(f->left + 4, f->bottom - ((f->bottom - f->top) - 16) / 2, shown);
}

// The two arrows of a bar: a straight side inside each end box and a slanted
// side that steps out by k pixels a row to the tip and back again.
void drawArrows(const DialogItem* bar, int vertical) {
    const int32_t d = vertical ? bar->right - bar->left : bar->bottom - bar->top;
    const int32_t e = d - 5;
    const int32_t first = vertical ? bar->left + 3 : bar->top + 3;
    const int32_t low = vertical ? bar->top : bar->left;
    const int32_t high = vertical ? bar->bottom : bar->right;
    // k is used before it is changed. For d = 15, e is 10 and the rows use k = 0 1 2 3 4 4 3 2 1
    // 0: an even e has two middle rows, so k rests once at n = 5. For d = 16, e is 11 and k climbs
    // to 5 and back, with a single tip row.
    int32_t k = 0;
    for (int32_t n = 1; n <= e; n++) {
        const int32_t across = first + n - 1;
        const int32_t along[4] = {low + e - 1, high - e + 1, low + e - 1 - k, high - e + 1 + k};
        for (int32_t a : along) {
            if (vertical) putPixel(across, a, BLACK);
            else putPixel(a, across, BLACK);
        }
        if (e % 2 == 1) k += n <= e / 2 ? 1 : -1;
        else if (n < e / 2) k++;
        else if (n > e / 2) k--;
    }
}

void drawScrollBar(const DialogItem* bar, int vertical) {
    const int32_t L = bar->left, T = bar->top, R = bar->right, B = bar->bottom;
    if (vertical) {
        const int32_t d = R - L;
        verticalLine(L, T, B, BLACK);
        verticalLine(R, T, B, BLACK);
        for (int32_t y : {T, T + d, B - d, B}) horizontalLine(L, R, y, BLACK);
    } else {
        const int32_t d = B - T;
        horizontalLine(L, R, T, BLACK);
        horizontalLine(L, R, B, BLACK);
        for (int32_t x : {L, L + d, R - d, R}) verticalLine(x, T, B, BLACK);
    }
    drawArrows(bar, vertical);
    // With the present state as the previous position, the erasing pass falls where the thumb is
    // then drawn. The bar's lines must already be there, as moveThumb relies on them.
    drawScrollThumb(bar, bar->state);
}

// The thumb's offset into the track for position s. A bar too short for a
// track, or without positions, keeps its thumb at the start.
int32_t thumbOffset(int32_t s, int32_t travel, int32_t n) {
    if (travel <= 0 || n <= 0) return 0;
    // The product is formed in double, out of reach of 32-bit overflow, and truncated. With travel
    // 150 and n = 10, s = 5 gives 75 and s = 10 gives 150; s = 1 gives 15, so the first position
    // is not at the very start.
    return clampTo(static_cast<int32_t>(static_cast<double>(s) * travel / n), 0, travel);
}

// The thumb along one axis. "along" runs down the track, "across" over the
// bar's thickness; put draws a pixel given (along, across).
struct Track {
    int vertical;
    int32_t start;       // first pixel of the track's end box: L + d or T + d
    int32_t end;         // R - d or B - d
    int32_t across0;     // T + 1 or L + 1
    int32_t across1;     // B - 1 or R - 1
    int32_t d;
    int32_t travel;      // the bar's length less its two arrow boxes and the thumb
};

// The track of a bar of either kind: between its two arrow boxes, inside
// its outline.
Track trackOf(const DialogItem* bar) {
    const int vertical = bar->kind == ITEM_VSCROLL;
    const int32_t low = vertical ? bar->top : bar->left, high = vertical ? bar->bottom : bar->right;
    const int32_t side0 = vertical ? bar->left : bar->top, side1 = vertical ? bar->right : bar->bottom;
    const int32_t d = side1 - side0;
    // The final 2 keeps the thumb off the lines at both ends. A bar from 0 to 200 with d = 16 has
    // start 16, end 184 and travel 200 - 48 - 2 = 150; at that offset the thumb covers 167 to 183.
    return Track{vertical, low + d, high - d, side0 + 1, side1 - 1, d, high - low - 3 * d - 2};
}

void trackPixel(const Track& t, int32_t along, int32_t across, uint8_t colour) {
    if (t.vertical) putPixel(across, along, colour);
    else putPixel(along, across, colour);
}

void thumbOutline(const Track& t, int32_t offset, uint8_t colour) {
    const int32_t a0 = t.start + offset + 1, a1 = t.start + t.d + offset + 1;
    for (int32_t c = t.across0; c <= t.across1; c++) {
        trackPixel(t, a0, c, colour);
        trackPixel(t, a1, c, colour);
    }
    for (int32_t a = a0; a <= a1; a++) {
        trackPixel(t, a, t.across0, colour);
        trackPixel(t, a, t.across1, colour);
    }
}

void moveThumb(const Track& t, int32_t s, int32_t n, int32_t previous) {
    // The old outline goes white first because the dot pass writes only black pixels and would
    // leave it standing. The dots then cover the whole track, the thumb's place is wiped over
    // them, and its outline comes last.
    thumbOutline(t, thumbOffset(previous, t.travel, n), WHITE);
    for (int32_t a = t.start + 1; a <= t.end - 1; a += 2) {
        for (int32_t c = t.across0; c <= t.across1; c += 2) {
            trackPixel(t, a, c, BLACK);
            // This dot can fall one pixel past the track, where it lands on an end or side line
            // that is black already.
            trackPixel(t, a + 1, c + 1, BLACK);
        }
    }
    const int32_t w = thumbOffset(s, t.travel, n);
    for (int32_t a = t.start + w + 1; a <= t.start + t.d + w + 1; a++)
        for (int32_t c = t.across0; c <= t.across1; c++) trackPixel(t, a, c, WHITE);
    thumbOutline(t, w, BLACK);
}

}  // namespace

// The band is shared by text, caret and inversion: top 100 and bottom 120 give rows 102 to 118.
int32_t fieldBandTop(const DialogItem* f) { return f->top + (f->bottom - f->top - 16) / 2; }
int32_t fieldBandBottom(const DialogItem* f) { return f->bottom - (f->bottom - f->top - 16) / 2; }
// One column left of character i, as the text itself starts at left + 4.
int32_t fieldCaretX(const DialogItem* f, int32_t i) { return f->left + 3 + CHAR_WIDTH * i; }

void drawPanel(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    const int was = beginDrawing();
    fillWhite(left, top, right, bottom);
    outline(left, top, right, bottom, BLACK);
    outline(left + 1, top + 1, right - 1, bottom - 1, BLACK);
    endDrawing(was);
}

void drawItems(DialogItem* items, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        DialogItem& item = items[i];
        // Number texts are rebuilt from the values, replacing what was typed, so an edit has to go
        // through parseField before this runs. A real keeps two decimals: 3.14159 becomes 3.14.
        if (item.kind == ITEM_INTEGER) std::snprintf(item.text, sizeof item.text, "%ld", static_cast<long>(item.intValue));
        if (item.kind == ITEM_REAL) std::snprintf(item.text, sizeof item.text, "%2.2lf", item.realValue);
        drawItem(&item);
    }
}

void drawItem(DialogItem* item) {
    const int was = beginDrawing();
    switch (item->kind) {
    case ITEM_BUTTON: drawButton(item); break;
    case ITEM_RADIO: drawBox(item); break;
    case ITEM_TEXT:
    case ITEM_INTEGER:
    case ITEM_REAL: drawField(item); break;
    case ITEM_AREA: outline(item->left, item->top, item->right, item->bottom, BLACK); break;
    case ITEM_HSCROLL: drawScrollBar(item, 0); break;
    case ITEM_VSCROLL: drawScrollBar(item, 1); break;
    default: break;
    }
    endDrawing(was);
}

void invertButton(const DialogItem* b) {
    const int was = beginDrawing();
    const int32_t L = b->left, T = b->top, R = b->right, B = b->bottom;
    auto invertRow = [](int32_t x0, int32_t x1, int32_t y) {
        for (int32_t x = x0; x <= x1; x++) invertPixel(x, y);
    };
    // The rows are inset to follow the cut corners of drawButton, which leaves the outline as it
    // is. A second call restores the button.
    invertRow(L + 4, R - 4, T + 1);
    invertRow(L + 4, R - 4, B - 1);
    for (int32_t y : {T + 2, T + 3, B - 2, B - 3}) invertRow(L + 2, R - 2, y);
    for (int32_t y = T + 4; y <= B - 4; y++) invertRow(L + 1, R - 1, y);
    endDrawing(was);
}

void clearItem(const DialogItem* item) {
    const int was = beginDrawing();
    fillWhite(item->left, item->top, item->right, item->bottom);
    endDrawing(was);
}

void drawScrollThumb(const DialogItem* bar, int32_t previous) {
    const int was = beginDrawing();
    moveThumb(trackOf(bar), bar->state, bar->param, previous);
    endDrawing(was);
}

int parseField(DialogItem* items, int32_t index) {
    DialogItem& f = items[index];
    const char* text = f.text;
    if (f.kind == ITEM_INTEGER) {
        f.intValue = 0;
        if (text[0] == '\0') return 1;
        uint32_t value = 0;   // a long number wraps modulo 2^32, without overflow
        for (const char* c = text; *c; c++) value = value * 10 + static_cast<uint32_t>(*c - '0');
        // 4294967297 is stored as 1 and 4294967295 as -1.
        f.intValue = static_cast<int32_t>(value);
        return 0;
    }
    if (f.kind != ITEM_REAL) return 0;
    f.realValue = 0.0;
    if (text[0] == '\0') return 1;
    // Single precision throughout, as the stored values expect.
    float whole = 0.0f;
    const char* c = text;
    for (; *c && *c != '.'; c++) {
        whole = whole * 10.0f;
        whole = whole + static_cast<float>(*c - '0');
    }
    f.realValue = whole;
    if (*c != '.') return 0;
    float fraction = 0.0f, scale = 10.0f;
    for (c++; *c; c++) {
        // A second point ends the reading but keeps what came before it: 1.2.3 stores 1.2.
        if (*c == '.') {
            f.realValue = f.realValue + fraction;
            return -1;
        }
        // For 3.25 this adds 2 / 10, then 5 / 100.
        fraction = fraction + static_cast<float>(*c - '0') / scale;
        scale = scale * 10.0f;
    }
    f.realValue = f.realValue + fraction;
    return 0;
}

void placeItems(const DialogItem* templ, DialogItem* items, int32_t originX, int32_t originY,
                int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        items[i] = templ[i];
        items[i].left += originX;
        items[i].top += originY;
        // The template's width becomes an edge, so left must be moved already: left 10 and right
        // 80 at originX 100 give 110 and 190.
        items[i].right += items[i].left;
        items[i].bottom += items[i].top;
    }
}

// The edges are absolute by now, so all four move alike. Nothing is redrawn here.
void shiftItems(DialogItem* items, int32_t count, int32_t dx, int32_t dy) {
    for (int32_t i = 0; i < count; i++) {
        items[i].left += dx;
        items[i].right += dx;
        items[i].top += dy;
        items[i].bottom += dy;
    }
}
