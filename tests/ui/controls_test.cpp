// Drawing of panels and controls on the framebuffer, and parseField.
// The font header first: <climits> may define a CHAR_WIDTH macro of its own.
#include "display/font.h"

#include <cmath>

#include "display/screen.h"
#include "ui/controls.h"
#include "ui_fixture.h"
#include "ui/dialog_item.h"

namespace {

class ControlsTest : public UiTest {
protected:
    // The glyph of code drawn with its left edge at x and baseline y.
    bool glyphAt(int x, int baseline, uint8_t code) {
        const uint8_t* cell = fontCell(code);
        for (int r = 0; r < CHAR_HEIGHT; r++)
            for (int c = 0; c < CHAR_WIDTH; c++)
                if (pixel(x + c, baseline - 15 + r) != cell[r * CHAR_WIDTH + c]) return false;
        return true;
    }
};

TEST_F(ControlsTest, PanelIsWhiteWithADoubleBorder) {
    drawPanel(100, 50, 200, 90);
    for (int x = 100; x <= 200; x++)
        for (int y : {50, 51, 89, 90}) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    for (int y = 50; y <= 90; y++)
        for (int x : {100, 101, 199, 200}) ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
    for (int y = 52; y <= 88; y++)
        for (int x = 102; x <= 198; x++) ASSERT_EQ(pixel(x, y), 255);
    EXPECT_EQ(pixel(99, 70), background(99, 70));
    EXPECT_EQ(pixel(201, 70), background(201, 70));
}

TEST_F(ControlsTest, ButtonLabelIsCentredAndInvertingTwiceRestores) {
    drawPanel(200, 200, 440, 300);
    DialogItem ok = makeItem(ITEM_BUTTON, 280, 240, 360, 260, 0, 0, "OK");
    drawItem(&ok);
    EXPECT_TRUE(glyphAt(312, 258, 'O'));
    EXPECT_TRUE(glyphAt(320, 258, 'K'));
    // Rounded outline: the edge rows stop 4 short of the corners.
    EXPECT_EQ(pixel(284, 240), 0);
    EXPECT_EQ(pixel(283, 240), 255);
    EXPECT_EQ(pixel(280, 244), 0);
    EXPECT_EQ(pixel(280, 243), 255);
    EXPECT_EQ(pixel(282, 241), 0);
    EXPECT_EQ(pixel(281, 243), 0);
    EXPECT_EQ(pixel(358, 259), 0);

    const auto before = screen();
    invertButton(&ok);
    EXPECT_EQ(pixel(284, 241), 0);        // row T+1 from L+4
    EXPECT_EQ(pixel(281, 241), 255);      // outside the rounded corner
    EXPECT_EQ(pixel(281, 250), 0);        // inside, from L+1
    EXPECT_EQ(pixel(280, 250), 0);        // the outline itself is kept
    EXPECT_EQ(pixel(283, 241), 0);        // so are the corner pixels
    EXPECT_EQ(pixel(281, 243), 0);
    invertButton(&ok);
    EXPECT_EQ(screen(), before);
}

TEST_F(ControlsTest, BoxesShowTheirStateInside) {
    drawPanel(0, 100, 200, 200);
    DialogItem on = makeItem(ITEM_RADIO, 20, 120, 37, 137, 1, 1);
    DialogItem off = makeItem(ITEM_RADIO, 60, 120, 77, 137, 0, 0);
    drawItem(&on);
    drawItem(&off);
    for (const DialogItem* b : {&on, &off}) {
        EXPECT_EQ(pixel(b->left, b->top), 0);
        EXPECT_EQ(pixel(b->left + 1, b->top + 5), 255);
        EXPECT_EQ(pixel(b->left + 3, b->top + 5), 0);   // the inner square
    }
    EXPECT_EQ(pixel(28, 128), 0);
    EXPECT_EQ(pixel(24, 124), 0);
    EXPECT_EQ(pixel(68, 128), 255);
}

TEST_F(ControlsTest, FieldsPadTheirTextAndShowNumberValues) {
    drawPanel(0, 100, 300, 200);
    DialogItem fields[3] = {makeItem(ITEM_INTEGER, 20, 120, 60, 138, 0, 3),
                            makeItem(ITEM_REAL, 80, 120, 160, 138, 0, 6),
                            makeItem(ITEM_TEXT, 180, 120, 260, 138, 0, 5, "abc")};
    fields[0].intValue = 777;
    drawItems(fields, 3);
    EXPECT_STREQ(fields[0].text, "777");
    fields[0].intValue = 7;
    fields[1].realValue = 1.0;
    drawItems(fields, 3);
    EXPECT_STREQ(fields[0].text, "7");
    EXPECT_STREQ(fields[1].text, "1.00");
    EXPECT_STREQ(fields[2].text, "abc");
    // h' = 1: baseline bottom - 1, text from left + 4; the padding clears "77".
    EXPECT_TRUE(glyphAt(24, 137, '7'));
    EXPECT_TRUE(glyphAt(32, 137, ' '));
    EXPECT_TRUE(glyphAt(40, 137, ' '));
    EXPECT_TRUE(glyphAt(84, 137, '1'));
    EXPECT_TRUE(glyphAt(92, 137, '.'));
    EXPECT_EQ(pixel(20, 120), 0);
    EXPECT_EQ(pixel(60, 138), 0);
}

TEST_F(ControlsTest, ClearItemPaintsItsRectangleWhite) {
    DialogItem area = makeItem(ITEM_AREA, 10, 20, 30, 40);
    clearItem(&area);
    for (int y = 20; y <= 40; y++)
        for (int x = 10; x <= 30; x++) ASSERT_EQ(pixel(x, y), 255);
    EXPECT_EQ(pixel(31, 30), background(31, 30));
    EXPECT_EQ(pixel(10, 41), background(10, 41));
}

TEST_F(ControlsTest, ScrollBarArrowsAndThumb) {
    drawPanel(0, 100, 400, 300);
    // 200 wide, 15 high: arrows of 10 rows whose tips stand 4 beyond their
    // straight sides; 10 positions over a travel of 200 - 45 - 2 = 153.
    DialogItem bar = makeItem(ITEM_HSCROLL, 100, 150, 300, 165, 5, 10);
    drawItem(&bar);
    EXPECT_EQ(pixel(109, 153), 0);   // straight side at L + e - 1
    EXPECT_EQ(pixel(105, 157), 0);   // the tip, rows 5 and 6 of the arrow
    EXPECT_EQ(pixel(105, 158), 0);
    EXPECT_EQ(pixel(104, 157), 255);
    EXPECT_EQ(pixel(106, 153), 255);
    EXPECT_EQ(pixel(291, 153), 0);   // the right arrow mirrors it
    EXPECT_EQ(pixel(295, 157), 0);
    EXPECT_EQ(pixel(296, 157), 255);
    for (int x : {100, 115, 285, 300}) EXPECT_EQ(pixel(x, 158), 0) << x;
    // Thumb at offset trunc(5 x 153 / 10) = 76: columns 192..208.
    const int a = 115 + 76;
    for (int y = 151; y <= 164; y++) {
        EXPECT_EQ(pixel(a + 1, y), 0) << y;
        EXPECT_EQ(pixel(a + 16, y), 0) << y;
    }
    for (int x = a + 2; x <= a + 15; x++)
        for (int y = 152; y <= 163; y++) ASSERT_EQ(pixel(x, y), 255) << x << "," << y;
    // The track's checkerboard: (x, y) and (x + 1, y + 1) from (a + 1, T + 1).
    EXPECT_EQ(pixel(116, 151), 0);
    EXPECT_EQ(pixel(117, 152), 0);
    EXPECT_EQ(pixel(117, 151), 255);
    EXPECT_EQ(pixel(116, 152), 255);

    // Moving it leaves the same track as drawing it afresh at the new place.
    const int32_t old = bar.state;
    bar.state = 9;
    drawScrollThumb(&bar, old);
    const auto moved = screen();
    drawPanel(0, 100, 400, 300);
    drawItem(&bar);
    EXPECT_EQ(screen(), moved);
}

TEST_F(ControlsTest, VerticalBarMirrorsTheHorizontalOne) {
    drawPanel(0, 100, 400, 400);
    DialogItem bar = makeItem(ITEM_VSCROLL, 150, 110, 165, 310, 5, 10);
    drawItem(&bar);
    EXPECT_EQ(pixel(153, 119), 0);
    EXPECT_EQ(pixel(157, 115), 0);
    EXPECT_EQ(pixel(157, 114), 255);
    EXPECT_EQ(pixel(157, 305), 0);
    const int a = 125 + 76;
    for (int x = 151; x <= 164; x++) {
        EXPECT_EQ(pixel(x, a + 1), 0);
        EXPECT_EQ(pixel(x, a + 16), 0);
    }
    const int32_t old = bar.state;
    bar.state = 2;
    drawScrollThumb(&bar, old);
    const auto moved = screen();
    drawPanel(0, 100, 400, 400);
    drawItem(&bar);
    EXPECT_EQ(screen(), moved);
}

TEST_F(ControlsTest, BarsWithoutTravelOrPositionsKeepTheThumbAtTheStart) {
    drawPanel(0, 100, 400, 300);
    // 47 wide and 15 high: travel 47 - 45 - 2 = 0 (a 46-pixel image window).
    DialogItem flat = makeItem(ITEM_HSCROLL, 100, 150, 147, 165, 1, 1);
    DialogItem none = makeItem(ITEM_HSCROLL, 100, 200, 300, 215, 3, 0);
    DialogItem tall = makeItem(ITEM_VSCROLL, 350, 110, 365, 140, 1, 5);
    drawItem(&flat);
    drawItem(&none);
    drawItem(&tall);
    EXPECT_EQ(pixel(116, 158), 0);   // thumb from a + 1
    EXPECT_EQ(pixel(131, 158), 0);
    EXPECT_EQ(pixel(116, 208), 0);
    EXPECT_EQ(pixel(131, 208), 0);
    EXPECT_EQ(pixel(357, 126), 0);
}

struct ParseCase {
    int16_t kind;
    const char* text;
    int result;
    double value;
};

TEST_F(ControlsTest, ParseFieldReadsNumberFields) {
    const ParseCase cases[] = {
        {ITEM_REAL, "2.5.1", -1, 2.5},
        {ITEM_REAL, "12", 0, 12.0},
        {ITEM_REAL, "", 1, 0.0},
        {ITEM_REAL, "1.1", 0, 1.0 + static_cast<double>(0.1f)},
        {ITEM_REAL, "0.25", 0, 0.25},
        {ITEM_REAL, ".5", 0, 0.5},
        {ITEM_REAL, "7.", 0, 7.0},
        {ITEM_INTEGER, "255", 0, 255},
        {ITEM_INTEGER, "007", 0, 7},
        {ITEM_INTEGER, "", 1, 0},
    };
    for (const ParseCase& c : cases) {
        DialogItem f = makeItem(c.kind, 0, 0, 40, 18, 0, 6, c.text);
        f.intValue = 99;
        f.realValue = 99.0;
        EXPECT_EQ(parseField(&f, 0), c.result) << c.text;
        if (c.kind == ITEM_REAL) EXPECT_EQ(f.realValue, c.value) << c.text;
        else EXPECT_EQ(f.intValue, c.value) << c.text;
    }
    DialogItem text = makeItem(ITEM_TEXT, 0, 0, 40, 18, 0, 6, "12");
    text.intValue = 5;
    EXPECT_EQ(parseField(&text, 0), 0);
    EXPECT_EQ(text.intValue, 5);
}

}  // namespace
