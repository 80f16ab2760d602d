// One open-save round trip in the real window on a virtual X display, with
// the mouse and the keyboard alone. Skipped where no virtual display can be
// started.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "file_fixture.h"
#include "real_window.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// The Save dialog's name field: its text from x 327 on baseline 213.
constexpr int NAME_TEXT_X = 327, NAME_BASELINE = 213;

struct WindowRoundTrip : RealWindowTest {
    // FILE's item, named name: pressed on the title, held down to the item
    // and let go once the item shows highlighted. The host may hand over a
    // last move together with the release, and the menu chooses what it
    // highlighted before the release.
    bool fileMenu(int item, const char* name) {
        pointerTo(70, 8);
        leftButton(true);
        pointerTo(100, 20);
        pointerTo(100, 25 + 16 * item);
        const bool highlighted =
            waitForShot([&](const WindowShot& s) { return s.showsText(39, 33 + 16 * item, name, true); });
        leftButton(false);
        return highlighted;
    }
};

TEST_F(WindowRoundTrip, OpenThenSaveWithMouseAndKeyboard) {
    const std::string home = fs::canonical(dir).string();   // where velk starts, and its HOME
    const std::string source = home + "/SOURCE.TIF", raw = dir + ".raw", py = dir + ".py";
    writeFile(raw, sampleImage());
    std::ofstream(py) << "import sys\nfrom PIL import Image\n"
                         "Image.frombytes('L', (100, 100), open(sys.argv[1], 'rb').read()).save(sys.argv[2])\n";
    ASSERT_EQ(runCommand("/usr/bin/python3 " + py + " " + raw + " " + source), 0);
    ASSERT_TRUE(startProgram(home));

    // Open: the only file is selected; OPEN. Pointer actions reach the
    // program in order, however busy it is, so clicks need no waits.
    ASSERT_TRUE(fileMenu(0, "Open")) << "see " << dir << ".shot.png";
    click(OPEN_BUTTON_X, OPEN_BUTTON_Y);

    // Save: GIF, the proposed name selected, typed over, SAVE. The
    // dispatcher drops keys waiting when it is entered, and it is entered
    // afresh after each key, so each key waits for the one before to show.
    ASSERT_TRUE(fileMenu(4, "Save")) << "see " << dir << ".shot.png";
    click(RADIO_X, radioY(2));
    pointerTo(326, 205);
    leftButton(true);
    pointerTo(360, 205);
    pointerTo(395, 205);
    leftButton(false);
    ASSERT_TRUE(waitForShot([](const WindowShot& s) { return s.showsText(NAME_TEXT_X, NAME_BASELINE, "SOURCE", true); }))
        << "the proposed name was not selected; see " << dir << ".shot.png";
    const std::string typed = "ROUND";
    for (size_t n = 1; n <= typed.size(); n++) {
        x("xdotool type " + typed.substr(n - 1, 1));
        ASSERT_TRUE(waitForShot([&](const WindowShot& s) {
            return s.showsText(NAME_TEXT_X, NAME_BASELINE, typed.substr(0, n), false);
        })) << typed.substr(0, n) << " was not shown; see " << dir << ".shot.png";
    }
    click(SAVE_BUTTON_X, OPEN_BUTTON_Y);

    const std::string saved = home + "/ROUND.GIF", check = dir + ".check.py";
    std::ofstream(check) << "import sys\nfrom PIL import Image\n"
                            "im = Image.open(sys.argv[1]).convert('L')\n"
                            "sys.exit(0 if bytes(im.getdata()) == open(sys.argv[2], 'rb').read() else 1)\n";
    EXPECT_TRUE(waitUntil(
        [&] {
            return pathExists(saved) &&
                   runCommand("/usr/bin/python3 " + check + " " + saved + " " + raw + " 2>/dev/null") == 0;
        },
        std::chrono::seconds(30)))
        << "ROUND.GIF was not written with the samples";

    EXPECT_EQ(closeWindow(), 0);
}

}  // namespace
