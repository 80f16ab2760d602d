// The FILTER commands through the menu and their dialogs on the headless
// screen: each radio button gives its filter, CANCEL changes nothing, and no
// image window is said.
#include <cstring>

#include "commands/command_groups.h"
#include "commands/filter/filter_commands.h"
#include "grey_image.h"
#include "kernels/box_filter.h"
#include "kernels/edge_filter.h"
#include "kernels/order_filter.h"
#include "message_box.h"
#include "test_support.h"
#include "window_fixture.h"
#include "windows/image_window.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes noise(size_t n, uint32_t seed) { return noiseBytes(n, seed); }

std::string click(int32_t x, int32_t y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }

// Where a dialog's panel is and where its buttons are on the screen: OK and
// CANCEL, and the radio buttons of each group, counted from the top.
struct Panel {
    int32_t left, top;
    int32_t okX, cancelX, buttonY;
    int32_t groupX[2];
};
constexpr Panel HIGH_PASS{152, 181, 58, 197, 110, {20, 130}};
constexpr Panel LOW_PASS{185, 181, 36, 154, 110, {20, 0}};
constexpr Panel ORDER{165, 191, 50, 180, 90, {20, 130}};

std::string ok(const Panel& p) { return click(p.left + p.okX + 40, p.top + p.buttonY + 10); }
std::string cancel(const Panel& p) { return click(p.left + p.cancelX + 40, p.top + p.buttonY + 10); }
std::string choose(const Panel& p, int group, int32_t which) {
    return click(p.left + p.groupX[group] + 5, p.top + 20 + 20 * which + 5);
}

// A menu item of FILTER, its dialog, and the filter it runs on a record.
struct Command {
    int32_t item;
    const Panel* panel;
    int32_t firsts, seconds;
    int (*run)(ImageWindow*, int32_t, int32_t);
};
const Command COMMANDS[] = {
    {0, &HIGH_PASS, 3, 4, highPassRecord},
    {1, &LOW_PASS, 4, 1, [](ImageWindow* i, int32_t box, int32_t) { return lowPassRecord(i, box); }},
    {2, &ORDER, 3, 3, orderStatisticsRecord},
};

class FilterTest : public WindowTest {
protected:
    int32_t open(int32_t w, int32_t h, int32_t bands, const Bytes& s) {
        const int32_t slot = putGreyImage(w, h, bands, s);
        EXPECT_EQ(layoutImageWindow(slot), 0);
        drawImageWindow(slot, 1);
        return slot;
    }
    // What the filter gives on a record of its own.
    Bytes expected(const Command& c, int32_t w, int32_t h, int32_t bands, const Bytes& s, int32_t a, int32_t b) {
        const int32_t slot = putGreyImage(w, h, bands, s);
        EXPECT_EQ(c.run(&windowRecord[slot], a, b), 0);
        const Bytes out = imageSamples(slot);
        closeWindowSlot(slot);
        return out;
    }
};

}  // namespace

// Lines wider than 1024 bytes too; band 1 goes through untouched.
TEST_F(FilterTest, EachChoiceOfEachDialogGivesItsFilter) {
    constexpr int32_t W = 1100, H = 40;
    const Bytes s = noise(W * H * 2, 5);
    for (const Command& c : COMMANDS)
        for (int32_t a = 0; a < c.firsts; a++)
            for (int32_t b = 0; b < c.seconds; b++) {
                SCOPED_TRACE(testing::Message() << "item " << c.item << " choice " << a << ", " << b);
                const Bytes want = expected(c, W, H, 2, s, a, b);
                const int32_t slot = open(W, H, 2, s);
                script(choose(*c.panel, 0, a) + (c.seconds > 1 ? choose(*c.panel, 1, b) : "") + ok(*c.panel));
                filterMenu(c.item);
                EXPECT_TRUE(imageSamples(slot) == want);
                EXPECT_TRUE(std::equal(s.begin() + W * H, s.end(), want.begin() + W * H));
                EXPECT_TRUE(showsImage(slot));
                closeWindow(slot);
            }
}

TEST_F(FilterTest, DialogsOpenOnTheirFirstChoices) {
    const Bytes s = noise(200 * 50, 6);
    for (const Command& c : COMMANDS) {
        const Bytes want = expected(c, 200, 50, 1, s, 0, 0);
        const int32_t slot = open(200, 50, 1, s);
        script(ok(*c.panel));
        filterMenu(c.item);
        EXPECT_TRUE(imageSamples(slot) == want) << "item " << c.item;
        closeWindow(slot);
    }
}

TEST_F(FilterTest, CancelLeavesImageAndScreenAsTheyWere) {
    const Bytes s = noise(200 * 50, 7);
    const int32_t slot = open(200, 50, 1, s);
    const std::vector<uint8_t> before = screen();
    for (const Command& c : COMMANDS) {
        script(choose(*c.panel, 0, 1) + cancel(*c.panel));
        filterMenu(c.item);
        EXPECT_TRUE(imageSamples(slot) == s) << "item " << c.item;
        EXPECT_TRUE(screen() == before) << "item " << c.item;
    }
}

TEST_F(FilterTest, WithoutAnImageWindowEachCommandSaysSo) {
    using Run = int (*)();
    const Run commands[] = {highPassCommand, lowPassCommand, orderStatisticsCommand};
    const int32_t slot = open(200, 50, 1, noise(200 * 50, 8));
    closeWindow(slot);   // the current window now names a free slot
    for (Run run : commands) {
        const std::string said = makeTestDirectory("said") + "/message.scr";
        script(answerMessage(said));
        EXPECT_EQ(run(), 1);
        EXPECT_TRUE(messageBoxShows(said, "ERROR... no image to filter."));
    }
}
