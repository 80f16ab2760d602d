// The dispatcher driven by replay scripts: buttons, boxes, radio groups,
// areas, the bar, fields and their keys, scroll bars.
#include "display/font.h"

#include <cstring>

#include "display/screen.h"
#include "platform/platform.h"
#include "platform/headless/headless.h"
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "ui/menu.h"
#include "ui_fixture.h"
#include "ui/dialog_item.h"

namespace {

// Feeds the dispatcher scripted pointer and key steps together with an array of items, then checks
// the event it returns, the values it leaves in the items and the pixels on the screen. A call to
// dispatch ends with one event, so longer exchanges call it again with the same array, whose items
// carry their state over. Tests that compare whole screens draw the panel and items themselves
// beforehand.
class DispatchTest : public UiTest {
protected:
    // Runs the script through one dispatchEvent call, then plays what is
    // left of it (a release after a press that answered at once).
    UiEvent dispatch(const std::string& actions, DialogItem* items, int32_t count, int32_t* active) {
        script(actions);
        // The event is kept while the rest of the script plays out, so that a button still held
        // down at this point is up again before the next call.
        const UiEvent e = dispatchEvent(items, count, active);
        while (headlessPendingSteps() > 0) platformIdle();
        return e;
    }
    UiEvent dispatch(const std::string& actions, DialogItem* items, int32_t count) {
        // -1 stands for no active field. What the dispatcher writes here is dropped, so tests that
        // follow the active field use the other overload.
        int32_t none = -1;
        return dispatch(actions, items, count, &none);
    }
};

TEST_F(DispatchTest, ButtonCountsAsClickedWhereverItIsReleased) {
    drawPanel(200, 200, 440, 300);
    // The area in front puts the button at index 1, so the datum cannot match by being a plain
    // zero.
    DialogItem items[2] = {makeItem(ITEM_AREA, 0, 0, 10, 10), makeItem(ITEM_BUTTON, 280, 240, 360, 260, 0, 0, "OK")};
    drawItems(items, 2);
    const auto before = screen();
    const UiEvent e = dispatch("move 300 250\npress\nmove 500 400\nrelease\n", items, 2);
    EXPECT_EQ(e.code, EVENT_ITEM);
    EXPECT_EQ(e.datum, 1);
    EXPECT_EQ(items[1].state, 1);
    // The screen must be as it was drawn: whatever the press did to the button's look is undone by
    // the end.
    EXPECT_EQ(screen(), before);
}

TEST_F(DispatchTest, CheckBoxTogglesAndRadioGroupsKeepOneSelected) {
    drawPanel(0, 100, 300, 300);
    // The last argument is the group: items 0, 1 and 3 form group 1, item 2 is alone in group 2,
    // and item 4, in group 0, is a check box that toggles by itself.
    DialogItem items[5] = {makeItem(ITEM_RADIO, 20, 120, 37, 137, 1, 1), makeItem(ITEM_RADIO, 20, 150, 37, 167, 0, 1),
                           makeItem(ITEM_RADIO, 60, 120, 77, 137, 1, 2), makeItem(ITEM_RADIO, 20, 180, 37, 197, 0, 1),
                           makeItem(ITEM_RADIO, 100, 120, 117, 137, 0, 0)};
    drawItems(items, 5);
    UiEvent e = dispatch("click 28 158\n", items, 5);
    EXPECT_EQ(e.code, EVENT_ITEM);
    EXPECT_EQ(e.datum, 1);
    EXPECT_EQ(items[0].state, 0);
    EXPECT_EQ(items[1].state, 1);
    EXPECT_EQ(items[2].state, 1);   // another group
    EXPECT_EQ(items[3].state, 0);
    EXPECT_EQ(selectedInGroup(items, 1, 5), 1);
    // The answer is the place within the group, not the array index: item 2 is the first of group
    // 2 and gives 0.
    EXPECT_EQ(selectedInGroup(items, 2, 5), 0);
    // The centre of the box that lost the selection has to be repainted white, though the click
    // was on another item.
    EXPECT_EQ(pixel(28, 128), 255);
    EXPECT_EQ(pixel(28, 158), 0);

    e = dispatch("click 28 158\n", items, 5);   // the selected one stays selected
    EXPECT_EQ(e.code, EVENT_ITEM);
    EXPECT_EQ(items[1].state, 1);
    EXPECT_EQ(selectedInGroup(items, 1, 5), 1);

    e = dispatch("click 108 128\n", items, 5);
    EXPECT_EQ(e.datum, 4);
    EXPECT_EQ(items[4].state, 1);
    EXPECT_EQ(pixel(108, 128), 0);
    dispatch("click 108 128\n", items, 5);
    EXPECT_EQ(items[4].state, 0);
    // With its one member switched off again, the group has nothing selected and gives -1.
    EXPECT_EQ(selectedInGroup(items, 0, 5), -1);
}

TEST_F(DispatchTest, AreasOutsidePressesAndInactiveItems) {
    DialogItem items[2] = {makeItem(ITEM_INACTIVE, 100, 100, 200, 200), makeItem(ITEM_AREA, 300, 100, 400, 200, -1, -1)};
    UiEvent e = dispatch("click 321 145\n", items, 2);
    EXPECT_EQ(e.code, EVENT_ITEM);
    EXPECT_EQ(e.datum, 1);
    // An area has no state to toggle, so its two fields take the point pressed, x in state and y
    // in param; both began at -1.
    EXPECT_EQ(items[1].state, 321);
    EXPECT_EQ(items[1].param, 145);

    e = dispatch("click 500 470\n", items, 2);
    EXPECT_EQ(e.code, EVENT_OUTSIDE);
    // The point is packed with x in the low 16 bits and y above them: 470 x 65536 + 500 =
    // 30802420.
    EXPECT_EQ(e.datum, 500 | 470 << 16);

    // A press on an inactive item is taken by it and answers nothing; the
    // right and middle buttons do nothing either.
    e = dispatch("click 150 150\nclick 350 150 right\nclick 350 150 middle\nkey a\n", items, 2);
    // Had one of the three clicks been answered, its event would have come back instead of the
    // key's. The datum is -1 because no field is active.
    EXPECT_EQ(e.code, EVENT_KEY);
    EXPECT_EQ(e.datum, -1);
    EXPECT_EQ(items[1].state, 321);

    e = dispatch("click 10 300\n", nullptr, 0);   // an empty array: every press is outside
    EXPECT_EQ(e.code, EVENT_OUTSIDE);
}

TEST_F(DispatchTest, MenuBarPressesReportMenuAndItem) {
    DialogItem area = makeItem(ITEM_AREA, 0, 16, 639, 479);
    // FILE, then down to Print (item 6) and release there.
    UiEvent e = dispatch("move 70 8\npress\nmove 70 60\nmove 70 123\nrelease\n", &area, 1);
    EXPECT_EQ(e.code, EVENT_MENU);
    EXPECT_EQ(e.datum & 0xFFFF, 1);
    // The menu is in the low 16 bits and the item above them, so menu 1 with item 6 is 6 x 65536 +
    // 1 = 393217. The release at y = 123 lies over the area, yet it belongs to the menu opened by
    // the press.
    EXPECT_EQ(e.datum >> 16, 6);

    setMenusInert();
    // The bell goes to standard output, so capture has to start before the dispatcher runs. An
    // inert menu still answers with a menu event, its datum -1.
    testing::internal::CaptureStdout();
    e = dispatch("move 70 8\npress\nrelease\n", &area, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
    EXPECT_EQ(e.code, EVENT_MENU);
    EXPECT_EQ(e.datum, -1);
}

TEST_F(DispatchTest, KeysTypedBeforeTheDispatcherIsEnteredAreLost) {
    DialogItem field = makeItem(ITEM_TEXT, 100, 100, 180, 118, 0, 10, "");
    int32_t active = 0;
    // These two are waiting before the call, while b arrives from the script during it. Had x been
    // kept, it would have been answered first and the field would read "x".
    headlessQueueKey('x');
    headlessQueueKey('y');
    const UiEvent e = dispatch("key b\n", &field, 1, &active);
    EXPECT_EQ(e.code, EVENT_KEY);
    EXPECT_EQ(e.datum, 0);
    EXPECT_STREQ(field.text, "b");
}

TEST_F(DispatchTest, DraggingOverAFieldSelectsItsCharacters) {
    drawPanel(50, 50, 300, 200);
    DialogItem items[2] = {makeItem(ITEM_TEXT, 100, 100, 180, 118, 0, 10, "abcdefgh"),
                           makeItem(ITEM_TEXT, 100, 140, 180, 158, 0, 10, "xyz")};
    drawItems(items, 2);
    const auto before = screen();
    int32_t active = -1;
    // Caret columns are left + 3 + 8i: character 5 from 143, character 2 from 119.
    const UiEvent e = dispatch("move 145 110\npress\nmove 135 110\nmove 121 112\nrelease\nclick 400 400\n", items, 2,
                               &active);
    // Selecting in a field does not end the call; the click at (400, 400) does.
    EXPECT_EQ(e.code, EVENT_OUTSIDE);
    EXPECT_EQ(active, 0);
    // The two ends share one number, 2 in the low byte and 5 in the high one, giving 1282. A bare
    // caret has the same position in both, which is why carets below are multiples of 257.
    EXPECT_EQ(items[0].state, 5 * 256 + 2);
    const auto after = screen();
    for (int y = 95; y <= 125; y++) {
        for (int x = 95; x <= 190; x++) {
            // Characters 2 to 4 are selected: columns 119 to 103 + 8 x 5 - 1 = 142, and the rows
            // inside the box outline. The scan goes a little beyond the box to catch inversion
            // that spills over.
            const bool highlighted = x >= 119 && x <= 142 && y >= 101 && y <= 117;
            const uint8_t was = before[y * 640 + x];
            ASSERT_EQ(after[y * 640 + x], highlighted ? 255 - was : was) << x << "," << y;
        }
    }

    // A press on the other field takes the highlight away and leaves a caret.
    dispatch("click 121 150\nclick 400 400\n", items, 2, &active);
    EXPECT_EQ(active, 1);
    EXPECT_EQ(items[1].state, 2 * 257);
    EXPECT_EQ(pixel(130, 110), before[110 * 640 + 130]);
    for (int y = 141; y <= 157; y++) EXPECT_EQ(pixel(119, y), 0) << y;
    EXPECT_EQ(pixel(119, 140), 0);   // the box outline

    // Before the first character, and beyond the text, the press is clamped.
    dispatch("click 101 150\nclick 400 400\n", items, 2, &active);
    // Column 101 is left of the first caret column, 103, so the caret goes to 0.
    EXPECT_EQ(items[1].state, 0);
    dispatch("click 178 150\nclick 400 400\n", items, 2, &active);
    // Column 178 would be position (178 - 103) / 8 = 9, but the text has three characters, so the
    // caret stops at 3.
    EXPECT_EQ(items[1].state, 3 * 257);
}

// A field to start from, one key and what must come of it. Equal start and end mean a caret,
// different ones a selection; param is how many characters the field holds.
struct KeyCase {
    const char* name;
    int16_t kind;
    int16_t param;
    const char* text;
    int start, end;
    const char* key;
    const char* result;
    int caret;   // the caret after the key; -1 when the state must not change
};

TEST_F(DispatchTest, KeysEditTheActiveField) {
    // A full field loses what no longer fits: 1 typed at the front of "255" gives "1255", cut to
    // "125", while at the end the new character itself is dropped. A key that replaces a selection
    // leaves the caret after the new character, and a refused key changes neither text nor state.
    const KeyCase cases[] = {
        {"full field, caret at the end", ITEM_INTEGER, 3, "255", 3, 3, "1", "255", 3},
        {"full field, caret at 0 drops the last", ITEM_INTEGER, 3, "255", 0, 0, "1", "125", 1},
        {"insert in the middle", ITEM_TEXT, 10, "abc", 1, 1, "X", "aXbc", 2},
        {"letter refused by an integer field", ITEM_INTEGER, 5, "12", 1, 1, "a", "12", -1},
        {"point refused by an integer field", ITEM_INTEGER, 5, "12", 2, 2, ".", "12", -1},
        {"point taken by a real field", ITEM_REAL, 6, "2", 1, 1, ".", "2.", 2},
        {"enter refused by a number field", ITEM_REAL, 6, "2", 1, 1, "enter", "2", -1},
        {"enter taken by a text field", ITEM_TEXT, 6, "ab", 2, 2, "enter", "ab\r", 3},
        {"tab taken by a text field", ITEM_TEXT, 6, "ab", 0, 0, "tab", "\tab", 1},
        {"a key without a character", ITEM_TEXT, 6, "ab", 1, 1, "up", "ab", -1},
        {"backspace at 0 removes nothing", ITEM_TEXT, 6, "abc", 0, 0, "backspace", "abc", 0},
        {"backspace before the caret", ITEM_TEXT, 6, "abc", 2, 2, "backspace", "ac", 1},
        {"delete works backwards too", ITEM_TEXT, 6, "abc", 3, 3, "delete", "ab", 2},
        {"backspace over a selection", ITEM_TEXT, 9, "abcdef", 1, 4, "backspace", "aef", 1},
        {"one selected character is replaced", ITEM_TEXT, 9, "abcdef", 1, 2, "X", "aXcdef", 2},
        {"a longer selection is replaced", ITEM_TEXT, 9, "abcdef", 1, 4, "X", "aXef", 2},
        {"a whole full field replaced", ITEM_INTEGER, 3, "255", 0, 3, "7", "7", 1},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The panel is painted afresh for each case, so a caret left by the one before cannot
        // satisfy the pixel check.
        drawPanel(50, 50, 300, 200);
        DialogItem items[2] = {makeItem(ITEM_AREA, 0, 0, 10, 10),
                               makeItem(c.kind, 100, 100, 100 + 8 * (c.param + 1), 118, 0, c.param, c.text)};
        // The end goes in the high byte: a selection from 1 to 4 is 4 x 256 + 1 = 1025.
        const int16_t state = static_cast<int16_t>(c.end * 256 + c.start);
        items[1].state = state;
        int32_t active = 1;
        const UiEvent e = dispatch(std::string("key ") + c.key + "\n", items, 2, &active);
        EXPECT_EQ(e.code, EVENT_KEY);
        // Refused keys are reported as well, with the active field's index.
        EXPECT_EQ(e.datum, 1);
        EXPECT_STREQ(items[1].text, c.result);
        EXPECT_EQ(items[1].state, c.caret < 0 ? state : c.caret * 257);
        if (c.caret >= 0) {
            // The caret is a black line down the inside of the box; at position 2 it stands in
            // column 103 + 16 = 119.
            for (int y = 101; y <= 117; y++) ASSERT_EQ(pixel(103 + 8 * c.caret, y), 0) << "caret row " << y;
        }
    }
}

TEST_F(DispatchTest, TheShownTextFollowsTheEdits) {
    drawPanel(50, 50, 300, 200);
    DialogItem field = makeItem(ITEM_TEXT, 100, 100, 180, 118, 0, 9, "");
    drawItem(&field);
    int32_t active = 0;
    // Each key is a call of its own, so the text and caret have to survive in the field from one
    // call to the next.
    for (const char* k : {"key a", "key b", "key c", "key d", "key backspace", "key backspace"}) dispatch(k, &field, 1, &active);
    EXPECT_STREQ(field.text, "ab");
    // What is on the screen is what drawing the field afresh shows, caret apart.
    const auto edited = screen();
    // The edited screen is already saved. The fresh drawing shows just "ab", so the places of c
    // and d must have been cleared by the backspaces.
    drawPanel(50, 50, 300, 200);
    drawItem(&field);
    for (int y = 101; y <= 117; y++) putPixel(119, y, 0);
    EXPECT_EQ(screen(), edited);
}

TEST_F(DispatchTest, AnActiveFieldOfAnotherArrayIsIgnored) {
    DialogItem items[2] = {makeItem(ITEM_RADIO, 20, 20, 37, 37), makeItem(ITEM_TEXT, 100, 100, 180, 118, 0, 9, "ab")};
    // 0 is a radio button and not a field, 2 is one past the end of the array, and 40 and -7 are
    // far outside it.
    for (int32_t stale : {0, 2, 40, -7}) {
        int32_t active = stale;
        const UiEvent e = dispatch("key x\n", items, 2, &active);
        EXPECT_EQ(e.code, EVENT_KEY);
        EXPECT_EQ(e.datum, -1) << stale;
        // The index is written back as -1, so the caller does not carry the stale value into its
        // next call.
        EXPECT_EQ(active, -1) << stale;
    }
    EXPECT_STREQ(items[1].text, "ab");
    EXPECT_EQ(items[0].state, 0);
}

// A bar at a given place and position, the script played on it, and the position it must end at.
// Positions count from 1.
struct BarCase {
    const char* name;
    int16_t kind;
    int32_t left, top, right, bottom;
    int16_t state, positions;
    std::string actions;
    int16_t result;
};

TEST_F(DispatchTest, ScrollBarsMapPressesToPositions) {
    // 200 x 16 with 10 positions: d 16, travel 150, the track from L + 16.
    const std::string press100 = "click 200 308\n";
    // The travel is the length less three times the depth and 2 more: 200 - 48 - 2 = 150. By the
    // same sum the 47-wide bar has 0 and the 30-high one 30 - 45 - 2 = -17; both keep their
    // position when pressed. A drag still counts after the pointer leaves the bar, as with the
    // release at y = 330 below its bottom edge of 316.
    const BarCase cases[] = {
        {"press at L + 100", ITEM_HSCROLL, 100, 300, 300, 316, 1, 10, press100, 5},
        {"press at the track's start", ITEM_HSCROLL, 100, 300, 300, 316, 5, 10, "click 116 308\n", 1},
        {"press at the track's end", ITEM_HSCROLL, 100, 300, 300, 316, 5, 10, "click 284 308\n", 10},
        {"drag to L + 160", ITEM_HSCROLL, 100, 300, 300, 316, 1, 10, "move 200 308\npress\nmove 230 309\nmove 260 330\nrelease\n", 9},
        {"drag back beyond the start", ITEM_HSCROLL, 100, 300, 300, 316, 1, 10, "move 200 308\npress\nmove 0 308\nrelease\n", 1},
        {"left arrow", ITEM_HSCROLL, 100, 300, 300, 316, 5, 10, "click 105 308\n", 4},
        {"left arrow at 1", ITEM_HSCROLL, 100, 300, 300, 316, 1, 10, "click 105 308\n", 1},
        {"right arrow", ITEM_HSCROLL, 100, 300, 300, 316, 5, 10, "click 295 308\n", 6},
        {"right arrow at the end", ITEM_HSCROLL, 100, 300, 300, 316, 10, 10, "click 295 308\n", 10},
        {"vertical press at T + 100", ITEM_VSCROLL, 300, 100, 316, 300, 1, 10, "click 308 200\n", 5},
        {"vertical top arrow", ITEM_VSCROLL, 300, 100, 316, 300, 5, 10, "click 308 105\n", 4},
        {"vertical bottom arrow", ITEM_VSCROLL, 300, 100, 316, 300, 5, 10, "click 308 295\n", 6},
        {"no travel (47 wide)", ITEM_HSCROLL, 100, 300, 147, 315, 1, 1, "move 123 308\npress\nmove 130 308\nrelease\n", 1},
        {"negative travel", ITEM_VSCROLL, 300, 100, 315, 130, 2, 3, "click 308 115\n", 2},
        {"no positions", ITEM_HSCROLL, 100, 300, 300, 316, 1, 0, press100, 1},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(c.name);
        drawPanel(50, 50, 400, 400);
        DialogItem bar = makeItem(c.kind, c.left, c.top, c.right, c.bottom, c.state, c.positions);
        drawItem(&bar);
        const UiEvent e = dispatch(c.actions, &bar, 1);
        // The bar is reported even when its position did not change, as with an arrow pressed at
        // either end.
        EXPECT_EQ(e.code, EVENT_ITEM);
        EXPECT_EQ(bar.state, c.result);
        // The arrow boxes flash back, and the thumb stands where a fresh
        // drawing puts it.
        const auto worked = screen();
        // The result is saved first, then the bar is drawn from its new state on a clean panel; a
        // trace of the old thumb would show as a difference.
        drawPanel(50, 50, 400, 400);
        drawItem(&bar);
        EXPECT_EQ(screen(), worked);
    }
}

TEST_F(DispatchTest, WaitForLeftReleaseReturnsOnTheRelease) {
    script("press\nmove 10 10\nmove 20 20\nrelease\n");
    waitForLeftRelease();   // nothing is down yet: returns at once
    // Four steps still pending show that the call played none of them, not even the press.
    EXPECT_EQ(headlessPendingSteps(), 4u);
    script("");
    platformIdle();
    waitForLeftRelease();
    EXPECT_EQ(headlessPendingSteps(), 0u);
}

}  // namespace
