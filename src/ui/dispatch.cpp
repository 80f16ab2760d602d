/*
 * Waits for a user action, carries it out on an array of controls and returns it as a UiEvent.
 * dispatchEvent loops over waitInput, which polls through pollInput and gives the current window
 * its idle ticks; keys go to editField, left presses in the top 16 rows to the menu and those
 * below to pressAt. A press on a field moves the caret or selection and the caller's active index,
 * and the loop goes on without an event. Caret and selection live packed in the field's state,
 * which the editing functions keep in step with the pixels on screen.
 */
#include "ui/dispatch.h"

#include <cstring>

#include "store/window_table.h"
#include "platform/clamp.h"
#include "display/font.h"
#include "display/screen.h"
#include "platform/platform.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/window_owners.h"
#include "input/mouse.h"
#include "ui/dialog_item.h"

namespace {

int isField(const DialogItem& item) {
    return item.kind == ITEM_TEXT || item.kind == ITEM_INTEGER || item.kind == ITEM_REAL;
}

// A field index the caller holds is only good for the array it came with:
// after a switch of windows it may name a record of another array.
int32_t validField(const DialogItem* items, int32_t count, int32_t active) {
    if (active < 0 || active >= count || items == nullptr || !isField(items[active])) return -1;
    return active;
}

// The current window's idle tick (the palette window's colour rotation),
// with a field index of its own.
void giveIdleTick() {
    // Whatever the tick stores here is dropped, so it cannot move the caller's active field.
    int32_t fresh = -1;
    tickWindow(currentWindow, &fresh);
}

// ---- fields -------------------------------------------------------------

struct Selection {
    // Characters from start up to but not including end; equal values mean a caret in front of
    // that character.
    int32_t start;
    int32_t end;
};

int32_t textLength(const DialogItem& f) {
    // The count stops at 59 even if no terminator is found.
    int32_t n = 0;
    while (n < static_cast<int32_t>(sizeof f.text) - 1 && f.text[n] != '\0') n++;
    return n;
}

// The field's selection, kept within its text.
Selection selectionOf(const DialogItem& f) {
    const int32_t length = textLength(f);
    // The low byte is the start, the high byte the end: 1283 = 5 * 256 + 3 selects characters 3
    // and 4, and 1028 = 4 * 257 is a caret at 4. The unsigned casts keep a negative state from
    // giving negative parts.
    Selection s{static_cast<uint16_t>(f.state) % 256, static_cast<uint16_t>(f.state) / 256};
    // The state may not fit the present text: with 3 characters, 1283 becomes a caret at 3.
    if (s.end > length) s.end = length;
    if (s.start > s.end) s.start = s.end;
    return s;
}

// The most characters a field holds: its param, within the text record.
int32_t capacity(const DialogItem& f) {
    return clampTo(f.param, 0, static_cast<int32_t>(sizeof f.text) - 1);
}

void invertCells(const DialogItem& f, int32_t from, int32_t to) {
    // The end column is left out, so adjoining ranges share no column, and a repeat over the same
    // range undoes the first.
    for (int32_t y = fieldBandTop(&f); y <= fieldBandBottom(&f); y++)
        for (int32_t x = fieldCaretX(&f, from); x < fieldCaretX(&f, to); x++) invertPixel(x, y);
}

// Colour 0 shows the caret and 255 takes it away.
void paintCaret(const DialogItem& f, int32_t i, uint8_t colour) {
    for (int32_t y = fieldBandTop(&f); y <= fieldBandBottom(&f); y++) putPixel(fieldCaretX(&f, i), y, colour);
}

// Paper from the caret column of character i to the end of the field's
// characters (never over the field's right border).
void clearFrom(const DialogItem& f, int32_t i) {
    int32_t last = fieldCaretX(&f, f.param);
    if (last > f.right - 1) last = f.right - 1;
    for (int32_t y = fieldBandTop(&f); y <= fieldBandBottom(&f); y++)
        for (int32_t x = fieldCaretX(&f, i); x <= last; x++) putPixel(x, y, 255);
}

void drawFieldText(const DialogItem& f) { drawText(f.left + 4, fieldBandBottom(&f), f.text); }

// Works out from the state what is on screen, so it has to run before the text or the state
// changes. The caller brackets the drawing.
void hideSelection(const DialogItem& f) {
    const Selection s = selectionOf(f);
    if (s.start < s.end) invertCells(f, s.start, s.end);
    else paintCaret(f, s.start, 255);
}

int32_t cellAt(const DialogItem& f, int32_t x, int32_t length) {
    // A pointer beyond the last character gives length, the caret position after the text.
    return clampTo((x - (f.left + 3)) / CHAR_WIDTH, 0, length);
}

// A press on field index f: the caret or the selection follows the pointer
// until the left button is released.
void selectInField(DialogItem* items, int32_t count, int32_t f, int32_t x, int32_t* activeField) {
    DialogItem& field = items[f];
    const int32_t active = validField(items, count, *activeField);
    const int was = beginDrawing();
    // The old mark goes while its state still describes it; the active field may be the very one
    // pressed.
    if (active != -1) hideSelection(items[active]);
    endDrawing(was);
    *activeField = f;
    const int32_t length = textLength(field);
    const int32_t anchor = cellAt(field, x, length);
    int32_t current = anchor;
    MouseState last = readMouse();
    while (last.left) {
        const MouseState m = nextPointerMove(last, LEFT_HELD);
        last = m;
        const int32_t pos = cellAt(field, m.x, length);
        hideCursor();
        // Inverting just the cells between the old and new positions keeps the range from anchor
        // to pointer marked, even across the anchor. With anchor 3, a move to 5 marks 3 and 4; a
        // move on to 1 inverts 1 to 4, which marks 1 and 2 and restores 3 and 4.
        if (pos != current) invertCells(field, pos < current ? pos : current, pos < current ? current : pos);
        current = pos;
        showCursor();
    }
    const int32_t start = anchor < current ? anchor : current;
    const int32_t end = anchor < current ? current : anchor;
    if (start == end) {
        const int shown = beginDrawing();
        paintCaret(field, start, 0);
        endDrawing(shown);
    }
    // The largest value is 59 * 257 = 15163, which fits the 16-bit state.
    field.state = static_cast<int16_t>(end * 256 + start);
}

int accepts(const DialogItem& f, int c) {
    if (f.kind == ITEM_TEXT) return 1;
    if (c >= '0' && c <= '9') return 1;
    // A real field takes more than one point here; parseField reports the second.
    return f.kind == ITEM_REAL && c == '.';
}

void removeCharacters(DialogItem& f, int32_t from, int32_t to) {
    const int32_t length = textLength(f);
    // The + 1 takes the terminator along. Removing 1 to 3 from "abcde" moves the 3 bytes of "de"
    // and its terminator, leaving "ade". The ranges may overlap, hence memmove.
    std::memmove(f.text + from, f.text + to, static_cast<size_t>(length - to + 1));
}

void deleteBackwards(DialogItem& f, Selection s) {
    int32_t from = s.start, to = s.end;
    if (s.start == s.end) {
        // At position 0 without a selection nothing is removed, though the field is still
        // repainted.
        if (s.start == 0) to = from = 0;
        else from = s.start - 1;
    }
    // This also wipes the old caret or inversion, and the cells the shorter text will no longer
    // cover.
    clearFrom(f, from);
    if (to > from) removeCharacters(f, from, to);
    f.state = static_cast<int16_t>(from * 257);
    drawFieldText(f);
    paintCaret(f, from, 0);
}

// An accepted character c at the selection s; returns the new caret.
int32_t insertCharacter(DialogItem& f, Selection s, char c) {
    const int32_t max = capacity(f);
    // A single selected character is replaced in place. The length stays the same, so undoing the
    // inversion and drawing one glyph is enough.
    if (s.end == s.start + 1) {
        invertCells(f, s.start, s.end);
        f.text[s.start] = c;
        const char one[2] = {c, '\0'};
        drawText(f.left + 4 + CHAR_WIDTH * s.start, fieldBandBottom(&f), one);
        return s.start + 1;
    }
    if (s.start == s.end) {
        if (s.start >= max) return s.start;
        paintCaret(f, s.start, 255);
        int32_t length = textLength(f);
        // With max 5, "abcde" and the caret at 2, length becomes 4, "cd" moves up one place and an
        // X gives "abXcd".
        if (length >= max) length = max - 1;   // the last character makes room
        std::memmove(f.text + s.start + 1, f.text + s.start, static_cast<size_t>(length - s.start));
        f.text[s.start] = c;
        // The move left the terminator behind. length is at most max - 1 here, so this index is at
        // most 59.
        f.text[length + 1] = '\0';
        drawFieldText(f);
        return s.start + 1;
    }
    // Two or more selected characters: the first is overwritten and the rest removed, so X over 1
    // to 4 of "abcdef" gives "aXef". The text shrinks, so capacity needs no test.
    clearFrom(f, s.start);
    f.text[s.start] = c;
    removeCharacters(f, s.start + 1, s.end);
    drawFieldText(f);
    return s.start + 1;
}

// A key for the active field; returns the datum of the code-7 event.
int32_t editField(DialogItem* items, int32_t count, int32_t* activeField, int c) {
    const int32_t a = validField(items, count, *activeField);
    *activeField = a;
    if (a == -1) return -1;
    DialogItem& f = items[a];
    const Selection s = selectionOf(f);
    // Both codes delete the selection or the character before the caret.
    if (c == 8 || c == 127) {
        const int was = beginDrawing();
        deleteBackwards(f, s);
        endDrawing(was);
        return a;
    }
    // A refused key leaves the field alone but is still reported by dispatchEvent.
    if (!accepts(f, c) || c == 0) return a;
    const int was = beginDrawing();
    const int32_t caret = insertCharacter(f, s, static_cast<char>(c));
    paintCaret(f, caret, 0);
    endDrawing(was);
    // The selection collapses to a caret. intValue and realValue keep their old numbers until
    // parseField reads the text.
    f.state = static_cast<int16_t>(caret * 257);
    return a;
}

// ---- scroll bars ----------------------------------------------------------

void invertArrowBox(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The cursor is still hidden on return, so the caller can go on drawing before it calls
    // showCursor.
    hideCursor();
    for (int32_t y = top; y <= bottom; y++)
        for (int32_t x = left; x <= right; x++) invertPixel(x, y);
}

// One arrow box: flashes while the button is held, then steps the position.
void stepArrow(DialogItem& bar, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t step) {
    invertArrowBox(left, top, right, bottom);
    showCursor();
    // The step comes after the release, so a press makes one step however long it is held.
    waitForLeftRelease();
    invertArrowBox(left, top, right, bottom);
    const int32_t s = bar.state;
    // The position stays within 1 to param; s is kept so that the thumb can be erased at its old
    // place.
    if ((step < 0 && s > 1) || (step > 0 && s < bar.param)) {
        bar.state = static_cast<int16_t>(s + step);
        drawScrollThumb(&bar, s);
    }
    showCursor();
}

// The position for a pointer at offset along the track, within 1..n; a bar
// without travel or without positions only keeps its position in range.
int32_t positionAt(int32_t along, int32_t d, int32_t travel, int32_t n, int32_t current) {
    int32_t s = current;
    // Roughly the inverse of thumbOffset, with d / 2 taken off to centre the thumb under the
    // pointer. With d = 16, travel 150 and n = 10, along = 83 gives 75 * 10 / 150 = 5, whose thumb
    // offset is 75 again. The 64-bit product cannot overflow.
    if (travel > 0 && n > 0) s = static_cast<int32_t>(static_cast<int64_t>(along - d / 2) * n / travel);
    if (s > n) s = n;
    // Applied last, so that an n of 0 or less still gives position 1.
    if (s < 1) s = 1;
    return s;
}

void dragThumb(DialogItem& bar, int32_t press) {
    const int vertical = bar.kind == ITEM_VSCROLL;
    const int32_t d = vertical ? bar.right - bar.left : bar.bottom - bar.top;
    const int32_t trackStart = (vertical ? bar.top : bar.left) + d;
    // The same geometry as trackOf, so that the pointer and the drawn thumb agree.
    const int32_t travel = (vertical ? bar.bottom - bar.top : bar.right - bar.left) - 3 * d - 2;
    int32_t at = press;
    MouseState last = readMouse();
    for (int first = 1;; first = 0) {
        const int32_t s = positionAt(at - trackStart, d, travel, bar.param, bar.state);
        // The first round draws even when the press leaves the position unchanged.
        if (first || s != bar.state) {
            const int32_t previous = bar.state;
            bar.state = static_cast<int16_t>(s);
            drawScrollThumb(&bar, previous);
        }
        // Waits for movement along the bar; movement across it only refreshes the cursor. The
        // release ends the drag, and its own coordinates are not used.
        for (;;) {
            const MouseState m = nextPointerMove(last, LEFT_HELD);
            if (!m.left) return;
            last = m;
            hideCursor();
            showCursor();
            if ((vertical ? m.y : m.x) != at) break;
        }
        at = vertical ? last.y : last.x;
    }
}

void useScrollBar(DialogItem& bar, int32_t x, int32_t y) {
    const int32_t L = bar.left, T = bar.top, R = bar.right, B = bar.bottom;
    if (bar.kind == ITEM_HSCROLL) {
        const int32_t d = B - T;
        // x == L + d already counts as track. The rectangle passed on leaves out the box's lines,
        // so they do not flash.
        if (x < L + d) stepArrow(bar, L + 1, T + 1, L + d - 1, B - 1, -1);
        else if (x > R - d) stepArrow(bar, R - d + 1, T + 1, R - 1, B - 1, 1);
        else dragThumb(bar, x);
    } else {
        const int32_t d = R - L;
        if (y < T + d) stepArrow(bar, L + 1, T + 1, R - 1, T + d - 1, -1);
        else if (y > B - d) stepArrow(bar, L + 1, B - d + 1, R - 1, B - 1, 1);
        else dragThumb(bar, y);
    }
}

// ---- presses --------------------------------------------------------------

void pressButton(DialogItem& button) {
    invertButton(&button);
    // The pointer's place at the release is not looked at, so letting go outside the button still
    // counts.
    waitForLeftRelease();
    invertButton(&button);
    button.state = 1;
}

void pickRadio(DialogItem* items, int32_t count, int32_t chosen) {
    const int was = beginDrawing();
    for (int32_t i = 0; i < count; i++) {
        // A group is the radio items with the same param; they need not be neighbours in the
        // array.
        if (items[i].kind != ITEM_RADIO || items[i].param != items[chosen].param) continue;
        items[i].state = i == chosen ? 1 : 0;
        drawItem(&items[i]);
    }
    endDrawing(was);
}

int hits(const DialogItem& item, int16_t x, int16_t y) {
    return item.left <= x && x <= item.right && item.top <= y && y <= item.bottom;
}

UiEvent menuEvent() {
    int32_t menu = -1, item = -1;
    trackMenu(&menu, &item);
    // Menu 2 and item 3 give 3 * 65536 + 2 = 196610. The 16-bit casts keep a menu of -1 from
    // filling the item's half with ones.
    const uint32_t datum = static_cast<uint16_t>(menu) | static_cast<uint32_t>(static_cast<uint16_t>(item)) << 16;
    return UiEvent{EVENT_MENU, static_cast<int32_t>(datum), 0};
}

// A left press below the bar. Returns 1 with *event set when an item or the
// background answered, 0 when only fields were hit.
int pressAt(DialogItem* items, int32_t count, int32_t* activeField, MouseState m, UiEvent* event) {
    int hit = 0;
    for (int32_t i = 0; i < count; i++) {
        DialogItem& item = items[i];
        if (!hits(item, m.x, m.y)) continue;
        hit = 1;
        *event = UiEvent{EVENT_ITEM, i, 0};
        switch (item.kind) {
        case ITEM_BUTTON: pressButton(item); return 1;
        case ITEM_RADIO:
            if (item.param == 0) {
                item.state = static_cast<int16_t>(1 - item.state);
                drawItem(&item);
            } else {
                pickRadio(items, count, i);
            }
            return 1;
        case ITEM_TEXT:
        case ITEM_INTEGER:
        // This leaves the switch, not the loop, so a later item that overlaps the field can still
        // answer the same press.
        case ITEM_REAL: selectInField(items, count, i, m.x, activeField); break;
        case ITEM_AREA:
            // The same coordinates as the item's edges, not counted from its corner.
            item.state = m.x;
            item.param = m.y;
            return 1;
        case ITEM_HSCROLL:
        case ITEM_VSCROLL: useScrollBar(item, m.x, m.y); return 1;
        default: break;
        }
    }
    // The event may be filled in by now, but 0 tells dispatchEvent to go on waiting. A press that
    // hits only kinds without a case, such as ITEM_INACTIVE, ends here too.
    if (hit) return 0;
    const uint32_t datum = static_cast<uint16_t>(m.x) | static_cast<uint32_t>(static_cast<uint16_t>(m.y)) << 16;
    *event = UiEvent{EVENT_OUTSIDE, static_cast<int32_t>(datum), 0};
    return 1;
}

}  // namespace

int pollInput(MouseState* previous, int* character) {
    const MouseState n = readMouse();
    const MouseState p = *previous;
    *previous = n;
    // One change is reported per call, the left button before the middle and the right.
    if (!p.left && n.left) return INPUT_LEFT_DOWN;
    if (p.left && !n.left) return INPUT_LEFT_UP;
    if (!p.middle && n.middle) return INPUT_MIDDLE_DOWN;
    if (p.middle && !n.middle) return INPUT_MIDDLE_UP;
    if (!p.right && n.right) return INPUT_RIGHT_DOWN;
    if (p.right && !n.right) return INPUT_RIGHT_UP;
    // The keyboard is asked only when no button changed, so a key waits for a later call.
    if (readKey(character) == 0) return INPUT_KEY;
    return INPUT_NONE;
}

int waitInput(int* character, MouseState* mouse) {
    // Read at entry, so a button that is already down does not count as a new press.
    MouseState previous = readMouse();
    for (;;) {
        MouseState reading = previous;
        const int code = pollInput(&reading, character);
        const int moved = reading.x != previous.x || reading.y != previous.y;
        if (moved) {
            hideCursor();
            showCursor();
            // The position alone is carried over: when the loop goes on, pollInput found no button
            // changed.
            previous.x = reading.x;
            previous.y = reading.y;
        }
        if (code != INPUT_NONE) {
            *mouse = reading;
            return code;
        }
        // A moving pointer is followed without pause; the tick and the platform's idle call wait
        // until it rests.
        if (!moved) {
            giveIdleTick();
            platformIdle();
        }
    }
}

UiEvent dispatchEvent(DialogItem* items, int32_t count, int32_t* activeField) {
    // Keys typed before this call are dropped.
    flushKeyboard();
    // Without items, a press below the bar is reported as EVENT_OUTSIDE.
    if (items == nullptr) count = 0;
    *activeField = validField(items, count, *activeField);
    for (;;) {
        int character = 0;
        MouseState m{};
        const int code = waitInput(&character, &m);
        if (code == INPUT_KEY) return UiEvent{EVENT_KEY, editField(items, count, activeField, character), character};
        if (code != INPUT_LEFT_DOWN) continue;
        if (m.y < 16) return menuEvent();
        UiEvent event{};
        if (pressAt(items, count, activeField, m, &event)) return event;
    }
}

// Counts within the group, not the array: with members at 2, 5 and 7 and the last one selected,
// the result is 2. Without a selection it is -1.
int selectedInGroup(const DialogItem* items, int group, int32_t count) {
    int position = 0;
    for (int32_t i = 0; i < count; i++) {
        if (items[i].kind != ITEM_RADIO || items[i].param != group) continue;
        if (items[i].state == 1) return position;
        position++;
    }
    return -1;
}

void waitForLeftRelease() {
    MouseState last = readMouse();
    for (;;) {
        const MouseState m = nextPointerMove(last, LEFT_HELD);
        if (!m.left) return;
        last = m;
        // A cursor the caller has hidden must stay hidden, so it is refreshed only while visible.
        if (cursorVisible()) {
            hideCursor();
            showCursor();
        }
    }
}
