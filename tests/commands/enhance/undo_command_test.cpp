// EDIT -> Undo and Redo over the commands that change an image, run through
// their dialogs: long random runs compared with copies kept along the way,
// the bell when there is nothing to undo, and the windows that have none.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>

#include "commands/command_groups.h"
#include "commands/edit/edit_commands.h"
#include "commands/enhance/enhance_commands.h"
#include "commands/files/file_commands.h"
#include "commands/filter/filter_commands.h"
#include "enhance_fixture.h"
#include "kernels/equalize.h"
#include "kernels/rotate.h"
#include "message_box.h"
#include "replay.h"
#include "store/image_steps.h"
#include "store/store.h"
#include "test_support.h"
#include "windows/image_window.h"

namespace {

// What undo must give back: the geometry, the colours and every sample.
struct Image {
    int32_t width, lines, bands;
    int16_t kind;
    Bytes colours, samples;
    bool operator==(const Image&) const = default;
};
[[maybe_unused]] void PrintTo(const Image& i, std::ostream* os) {
    *os << i.width << " x " << i.lines << " x " << i.bands << ", colours " << i.kind;
}

Image imageOf(int32_t slot) {
    const ImageWindow& w = windowRecord[slot];
    return Image{w.pixelsPerLine, w.lineCount, w.bandCount, w.colourKind, Bytes(w.colours, w.colours + COLOUR_TABLE_BYTES),
                 Bytes(storeBytes(w.pixelStart), storeBytes(w.pixelEnd))};
}

// The OK buttons of the Low-pass and Order Statistics dialogs, their
// first choices left as they open.
constexpr const char* LOW_PASS_OK = "click 261 301\n";
constexpr const char* ORDER_OK = "click 255 291\n";
constexpr const char* HIGH_PASS_OK = "click 250 301\n";

// A factor that keeps the scaled image within the sizes Scale allows and
// small; nullptr when neither halving nor doubling does.
const char* scaleFactor(const ImageWindow& w) {
    if (w.pixelsPerLine >= 240 && w.lineCount >= 96) return "0.5";
    if (w.pixelsPerLine >= 60 && w.lineCount >= 24 && int64_t{w.pixelsPerLine} * w.lineCount < 20000) return "2";
    return nullptr;
}

}  // namespace

// A window's kept copies: states[0 .. done] are what undo walks back over,
// states after done what redo walks forward over.
struct Kept {
    std::vector<Image> states;
    size_t done;
};

class UndoTest : public EnhanceTest {
protected:
    // Runs command `which` on the current window; 1 when it changed the image.
    int runChange(int which) {
        const ImageWindow& w = windowRecord[currentWindow];
        switch (which) {
        case 0: return equalizeCommand() == 0;
        case 1: return stretchCommand() == 0;
        case 2: case 3: case 4: case 5:
            script(rotate_dialog::choose(which - 2) + rotate_dialog::OK);
            return rotateCommand() == 0;
        case 6: {
            const char* factor = scaleFactor(w);
            if (factor == nullptr) return 0;
            script(scale_dialog::horizontal(factor) + scale_dialog::OK);
            return scaleCommand() == 0;
        }
        case 7: script(LOW_PASS_OK); return lowPassCommand() == 0;
        case 8: script(HIGH_PASS_OK); return highPassCommand() == 0;
        case 9: return clearImage() == 0;
        case 10: return w.colourKind != COLOURS_GREY && convertToGrey() == 0;
        default: script(ORDER_OK); return orderStatisticsCommand() == 0;
        }
    }

    // Undo (or redo) on the current window: the kept copy before (or after),
    // or the bell and nothing changed.
    void move(Kept& k, int undo) {
        const int can = undo ? k.done > 0 : k.done + 1 < k.states.size();
        testing::internal::CaptureStdout();
        if (undo) undoCommand();
        else redoCommand();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), can ? "" : "\a");
        if (can) k.done += undo ? -1 : 1;
    }
};

TEST_F(UndoTest, LongRandomRunsOfCommandsAndUndosMatchTheKeptCopies) {
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const int32_t slots[2] = {openWindow(130, 60, 2, noise(130, 60, 2, seed)), openWindow(150, 50, 1, noise(150, 50, 1, seed + 9))};
        // The first window has a table of its own, for Color -> B&W to turn grey.
        const Bytes table = noise(COLOUR_TABLE_BYTES, 1, 1, seed + 20);
        std::copy(table.begin(), table.end(), windowRecord[slots[0]].colours);
        windowRecord[slots[0]].colourKind = COLOURS_OWN;
        Kept kept[2] = {{{imageOf(slots[0])}, 0}, {{imageOf(slots[1])}, 0}};
        for (int step = 0; step < 200; step++) {
            const int w = random() % 2;
            drawImageWindow(slots[w], 1);
            Kept& k = kept[w];
            const int action = random() % 16;
            if (action >= 12) {
                move(k, action < 14);
            } else if (runChange(action)) {
                k.states.resize(k.done + 1);
                k.states.push_back(imageOf(slots[w]));
                if (k.states.size() > STEPS_PER_WINDOW + 1) k.states.erase(k.states.begin());
                k.done = k.states.size() - 1;
            }
            ASSERT_EQ(imageOf(slots[w]), k.states[k.done]) << "step " << step << ", action " << action;
            ASSERT_TRUE(showsImage(slots[w])) << "step " << step << ", action " << action;
        }
        // Back to the oldest copy kept, then the bell.
        for (int w = 0; w < 2; w++) {
            drawImageWindow(slots[w], 1);
            while (kept[w].done > 0) move(kept[w], 1);
            move(kept[w], 1);
            EXPECT_EQ(imageOf(slots[w]), kept[w].states[0]);
            closeWindowSlot(slots[w]);
        }
        EXPECT_EQ(storeNext, STORE_BASE);
    }
}

TEST_F(UndoTest, DuplicateAndToolWindowsHaveNothingToUndo) {
    const int32_t slot = openWindow(130, 60, 1, noise(130, 60, 1, 5));
    const Image before = imageOf(slot);
    ASSERT_EQ(equalizeCommand(), 0);
    ASSERT_EQ(duplicateImageCommand(), 0);
    const int32_t copy = currentWindow;
    ASSERT_NE(copy, slot);
    Kept none{{imageOf(copy)}, 0};
    move(none, 1);
    EXPECT_EQ(imageOf(copy), none.states[0]);

    // On a threshold or palette window Undo does nothing, not even the bell.
    for (int32_t kind : {KIND_THRESHOLD, KIND_PALETTE}) {
        int32_t tool = 0;
        ASSERT_EQ(findFreeWindowSlot(&tool), 0);
        windowKind[tool] = kind;
        bringSlotToFront(tool);
        testing::internal::CaptureStdout();
        undoCommand();
        redoCommand();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        closeWindowSlot(tool);
    }
    EXPECT_EQ(undoableSteps(slot), 1);

    drawImageWindow(slot, 1);
    undoCommand();
    EXPECT_EQ(imageOf(slot), before);
}

// A command that fails before writing keeps no step: Undo then puts back
// the change before it.
TEST_F(UndoTest, AFailedCommandKeepsNoStep) {
    const int32_t slot = openWindow(130, 60, 1, noise(130, 60, 1, 5));
    const Image before = imageOf(slot);
    ASSERT_EQ(equalizeCommand(), 0);
    const Image equalized = imageOf(slot);
    const std::string said = saidFile();
    script(scale_dialog::horizontal("9") + scale_dialog::OK + answerMessage(said));
    EXPECT_EQ(scaleCommand(), 1);
    EXPECT_TRUE(messageBoxShows(said, "ERROR... image size too large."));
    EXPECT_EQ(imageOf(slot), equalized);
    EXPECT_EQ(undoableSteps(slot), 1);
    undoCommand();
    EXPECT_EQ(imageOf(slot), before);
}

// With no room for a step the command still runs, and its window then has
// nothing to undo; with room for one, the older step gives way.
TEST_F(UndoTest, WithTheStoreNearlyFullACommandStillRuns) {
    for (int64_t room : {130 * 60 + 5000, 130 * 60 * 2 + 5000}) {
        reopenStore(room);
        const int32_t slot = openWindow(130, 60, 1, noise(130, 60, 1, 5));
        ASSERT_EQ(stretchCommand(), 0);
        const Image stretched = imageOf(slot);
        ASSERT_EQ(equalizeCommand(), 0);
        const Image equalized = imageOf(slot);
        ASSERT_NE(equalized, stretched);
        Kept k{{stretched, equalized}, 1};
        if (undoableSteps(slot) == 0) k = Kept{{equalized}, 0};
        EXPECT_EQ(undoableSteps(slot), room > 2 * 130 * 60 ? 1 : 0);
        move(k, 1);
        move(k, 1);
        EXPECT_EQ(imageOf(slot), k.states[0]);
        closeWindowSlot(slot);
    }
}

// A whole run through velk-replay: Ctrl+Z and Ctrl+Y and the EDIT menu's
// items on the front window, each screen what the kernels make.
TEST_F(UndoTest, ReplayScriptsReachThemByKeysAndByTheMenu) {
    const std::string dir = makeTestDirectory("undo");
    const Bytes s = noise(256, 200, 1, 21);
    writeVelkFile(dir, 256, 200, s);
    const int32_t slot = openWindow(256, 200, 1, s);
    ASSERT_EQ(equalizeImage(&record(slot)), 0);
    const Bytes equalized = samples(slot);
    ASSERT_EQ(transposeImage(&record(slot)), 0);
    const Bytes transposed = samples(slot);

    const std::string script =
        "move 70 8\npress\nmove 70 20\nmove 70 25\nrelease\nwait 3\n"   // FILE -> Open
        "click 201 163\nclick 393 265\nwait 3\n" +                     // in.vlk, OPEN
        pullDownItem(265, 0) + pullDownItem(265, 4) + rotate_dialog::choose(3) + rotate_dialog::OK +
        "key ctrl+z\n" + dumpTo(dir + "/undone") + "key ctrl+z\n" + dumpTo(dir + "/unchanged") +
        "key ctrl+z\nkey ctrl+y\n" + dumpTo(dir + "/redone") +
        pullDownItem(125, 5) + dumpTo(dir + "/menu-undone") + pullDownItem(125, 6) + pullDownItem(125, 6) +
        dumpTo(dir + "/menu-redone") + pullDownItem(125, 6);
    std::ofstream(dir + ".run.txt") << script;
    ASSERT_EQ(runCommand(std::string(VELK_REPLAY_PATH) + " --drive A=" + dir + " --cwd " + dir + " " + dir +
                         ".run.txt > " + dir + ".out.txt"),
              0);
    EXPECT_TRUE(shownAt(dir + "/undone", 184, 148, 256, 200) == equalized);
    EXPECT_TRUE(shownAt(dir + "/unchanged", 184, 148, 256, 200) == s);
    EXPECT_TRUE(shownAt(dir + "/redone", 184, 148, 256, 200) == equalized);
    EXPECT_TRUE(shownAt(dir + "/menu-undone", 184, 148, 256, 200) == s);
    EXPECT_TRUE(shownAt(dir + "/menu-redone", 184, 148, 200, 256) == transposed);
    // The third Ctrl+Z and the last Redo had nothing to do.
    std::ifstream out(dir + ".out.txt", std::ios::binary);
    const std::string said((std::istreambuf_iterator<char>(out)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(said.begin(), said.end(), '\a'), 2) << said;
}
