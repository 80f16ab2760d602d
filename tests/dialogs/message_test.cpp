// The message box and the progress meter on the headless screen.
#include "display/font.h"

#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "test_support.h"
#include "ui/controls.h"
#include "ui/dispatch.h"
#include "ui/menu.h"
#include "dialogs/message.h"
#include "windows/image_window.h"
#include "replay.h"
#include "ui_fixture.h"
#include "ui/dialog_item.h"

namespace {

// Holds the reference picture for these tests. The desktop is captured once in SetUp, and the
// tests compare the screen with it after a box or meter closes, so anything left undrawn or
// unrestored shows as a differing pixel.
class MessageTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dir = makeTestDirectory("message");
        // The desktop, as a repaint from the (empty) window stack leaves it.
        paintDesktop(0, 639, 16, 479);
        desktop = screen();
    }
    // Shows the box for text; the screen while it is up is left in *shown.
    void showBox(const std::string& text, const std::string& whileUp, std::vector<uint8_t>* shown) {
        // The script must be queued before the call, because showMessage returns only when its box
        // has been answered. The text of whileUp is pasted in as it stands, so it needs its own
        // final newline. The closing click at 320, 250 falls on the OK button.
        script("move 600 450\nscreen " + dir + "/box.scr\n" + whileUp + "click 320 250\n");
        showMessage(text.c_str());
        // Nothing left over means the box consumed the whole script, the click on OK last.
        EXPECT_EQ(headlessPendingSteps(), 0u);
        *shown = readScreen(dir + "/box.scr").pixels;
        ASSERT_FALSE(shown->empty());
    }
    // Compares whole 8 x 16 cells, paper as well as ink, with the baseline as the bottom row: for
    // baseline 225 the cell covers rows 210 to 225. An empty text matches anywhere.
    static bool glyphIn(const std::vector<uint8_t>& s, int x, int baseline, const char* text) {
        for (int i = 0; text[i]; i++) {
            const uint8_t* cell = fontCell(static_cast<uint8_t>(text[i]));
            for (int r = 0; r < 16; r++)
                for (int c = 0; c < 8; c++)
                    if (s[(baseline - 15 + r) * 640 + x + 8 * i + c] != cell[r * 8 + c]) return false;
        }
        return true;
    }
    std::string dir;
    std::vector<uint8_t> desktop;
};

struct BoxCase {
    const char* text;
    int left, right, textX;
};

TEST_F(MessageTest, TheBoxIsCentredOnItsText) {
    // The text is centred on x = 320 with 30 pixels on either side. The first line has 45
    // characters, so it is 360 wide, starts at 320 - 180 = 140, and the box runs from 110 to 530.
    // Short and empty texts share a least half-width of 60, hence 260 and 230..410.
    const BoxCase cases[] = {
        {"ERROR... insufficient memory to perform task.", 110, 530, 140},
        {"OK", 230, 410, 260},
        {"", 230, 410, 260},
        {"SORRY... That function has not been implemented yet.", 82, 558, 112},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> box;
        showBox(c.text, "", &box);
        for (int y = 200; y <= 275; y++) {
            for (int x : {c.left, c.left + 1, c.right - 1, c.right}) ASSERT_EQ(box[y * 640 + x], 0) << x << "," << y;
            // The columns just outside the frame must still be desktop, which pins the box to its
            // exact width.
            ASSERT_EQ(box[y * 640 + c.left - 1], desktop[y * 640 + c.left - 1]);
            ASSERT_EQ(box[y * 640 + c.right + 1], desktop[y * 640 + c.right + 1]);
        }
        for (int x = c.left; x <= c.right; x++) {
            ASSERT_EQ(box[199 * 640 + x], desktop[199 * 640 + x]);
            ASSERT_EQ(box[200 * 640 + x], 0);
            ASSERT_EQ(box[275 * 640 + x], 0);
            ASSERT_EQ(box[276 * 640 + x], desktop[276 * 640 + x]);
        }
        EXPECT_TRUE(glyphIn(box, c.textX, 225, c.text));
        EXPECT_TRUE(glyphIn(box, 312, 258, "OK"));   // the button 280..360 x 240..260
        EXPECT_EQ(box[240 * 640 + 300], 0);
        EXPECT_EQ(box[260 * 640 + 300], 0);
        // OK puts back what the box covered.
        EXPECT_EQ(screen(), desktop);
        EXPECT_TRUE(menusAreLive());
    }
}

// Of the 100 characters 72 are kept: 72 * 8 = 576 pixels, so the text starts at 320 - 288 = 32 and
// the frame lies at 2 and 638, just inside the screen.
TEST_F(MessageTest, ALineTooLongForTheScreenIsCut) {
    const std::string text(100, 'x');
    std::vector<uint8_t> box;
    showBox(text, "", &box);
    for (int y = 200; y <= 275; y++) {
        EXPECT_EQ(box[y * 640 + 1], desktop[y * 640 + 1]);
        EXPECT_EQ(box[y * 640 + 2], 0);
        EXPECT_EQ(box[y * 640 + 638], 0);
        EXPECT_EQ(box[y * 640 + 639], desktop[y * 640 + 639]);
    }
    EXPECT_TRUE(glyphIn(box, 32, 225, std::string(72, 'x').c_str()));
}

// Clicking the bar rings once, while the click at 600, 400 outside the box stays silent, so
// exactly one bell is expected.
TEST_F(MessageTest, WhileTheBoxIsUpTheBarRingsAndKeysAreLost) {
    DialogItem field = makeItem(ITEM_TEXT, 100, 100, 180, 118, 0, 9, "");
    int32_t active = 0;
    testing::internal::CaptureStdout();
    std::vector<uint8_t> box;
    showBox("ERROR... insufficient memory to perform task.", "click 70 8\ntype abc\nclick 600 400\n", &box);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\a");
    EXPECT_EQ(screen(), desktop);
    // Had the typed "abc" stayed queued, it would reach the field before this key and the text
    // would not be just "z".
    script("key z\n");
    dispatchEvent(&field, 1, &active);
    EXPECT_STREQ(field.text, "z");
}

// The box has to put back the menu state it found rather than simply switch the menus on, or
// closing a message would free the bar under a dialog that is still open.
TEST_F(MessageTest, ABoxInsideADialogLeavesTheBarInert) {
    setMenusInert();
    std::vector<uint8_t> box;
    showBox("ERROR... cannot open any more windows.", "", &box);
    EXPECT_FALSE(menusAreLive());
    setMenusLive();
    EXPECT_TRUE(menusAreLive());
}

struct MeterCase {
    std::string title;
    int left, right;
};

// The frame is the text width plus 16 pixels on either side. It is never narrower than the 22
// characters of "Percent complete: 100%", giving 22 * 8 + 32 = 208, or 216..424; a title of 30
// characters widens it to 272, or 184..456.
TEST_F(MessageTest, TheMeterShowsItsTitleAndThePercentage) {
    const MeterCase cases[] = {
        {"Loading GIF image", 216, 424},
        {std::string(22, 't'), 216, 424},
        {std::string(30, 't'), 184, 456},
    };
    for (const MeterCase& c : cases) {
        SCOPED_TRACE(c.title);
        showProgress(c.title.c_str(), 0, 1, PROGRESS_OPEN);
        const auto s = screen();
        for (int y = 200; y <= 250; y++) {
            ASSERT_EQ(s[y * 640 + c.left], 0);
            ASSERT_EQ(s[y * 640 + c.right], 0);
            ASSERT_EQ(s[y * 640 + c.left - 1], desktop[y * 640 + c.left - 1]);
            ASSERT_EQ(s[y * 640 + c.right + 1], desktop[y * 640 + c.right + 1]);
        }
        EXPECT_TRUE(glyphIn(s, c.left + 16, 224, c.title.c_str()));
        EXPECT_TRUE(glyphIn(s, c.left + 16, 244, "Percent complete: 0%"));
        // 300 / 7 is 42.86, and the percentage is cut to 42, not rounded.
        showProgress(c.title.c_str(), 3, 7, PROGRESS_UPDATE);
        EXPECT_TRUE(glyphIn(screen(), c.left + 16, 244, "Percent complete: 42%"));
        showProgress(c.title.c_str(), 0, 0, PROGRESS_CLOSE);
        EXPECT_EQ(screen(), desktop);
    }
}

TEST_F(MessageTest, UpdatesWithoutATotalAreSkippedAndLargeCountsDoNotOverflow) {
    showProgress("Scaling", 0, 1, PROGRESS_OPEN);
    const auto opened = screen();
    // A total of zero or below cannot give a percentage, so the meter must stay exactly as it was
    // opened.
    showProgress("Scaling", 5, 0, PROGRESS_UPDATE);
    showProgress("Scaling", 5, -3, PROGRESS_UPDATE);
    showProgress("Scaling", 5, 7, 3);   // not a mode
    EXPECT_EQ(screen(), opened);
    // 2000000000 * 100 does not fit in 32 bits, so the percentage must be worked out in a wider
    // type or in another order.
    showProgress("Scaling", 2000000000, 2000000000, PROGRESS_UPDATE);
    EXPECT_TRUE(glyphIn(screen(), 216 + 16, 244, "Percent complete: 100%"));
    showProgress("Scaling", 0, 0, PROGRESS_CLOSE);
    EXPECT_EQ(screen(), desktop);
    // Closed: later updates and closes draw nothing.
    showProgress("Scaling", 1, 2, PROGRESS_UPDATE);
    showProgress("Scaling", 0, 0, PROGRESS_CLOSE);
    EXPECT_EQ(screen(), desktop);
}

}  // namespace
