// ENHANCE -> Rotate and Scale through their dialogs in the real program's
// window on a virtual X display, driven by xdotool; each result read back
// off the display. Skipped where no virtual display can be started.
#include <string>

#include "app/program_state.h"
#include "commands/enhance/enhance_commands.h"
#include "enhance_fixture.h"
#include "grey_image.h"
#include "kernels/rotate.h"
#include "kernels/scale.h"
#include "real_window.h"
#include "store/store.h"
#include "store/window_table.h"
#include "test_support.h"

namespace {

// An opened 256 x 200 window: its image area's corner stays there on a refit.
constexpr int IMAGE_LEFT = 184, IMAGE_TOP = 148;

// What Transpose and then a bilinear Scale by 0.7 make of the samples, by
// the kernels the commands run.
void expectedResults(const Bytes& s, Bytes* transposed, Bytes* scaled) {
    ASSERT_EQ(openProgramState(STORE_BASE + 16 * 1024 * 1024), 0);
    const int32_t slot = putGreyImage(256, 200, 1, s);
    ASSERT_GE(slot, 0);
    ImageWindow& w = windowRecord[slot];
    auto block = [&] { return imageSamples(slot); };
    EXPECT_EQ(transposeImage(&w), 0);
    *transposed = block();
    const ScaleRequest r{readScaleFactor("0.7"), readScaleFactor("0.7"), 1};
    EXPECT_EQ(scaleImage(&w, &r), SCALE_DONE);
    *scaled = block();
    closeProgramState();
}

class EnhanceWindowTest : public RealWindowTest {
protected:
    // Whether the image area shows the samples as the grey ramp shows them
    // through the 6-bit DAC.
    bool shows(const Bytes& samples, int w, int lines) {
        return waitForShot([&](const WindowShot& s) {
            for (int y = 0; y < lines; y++)
                for (int xx = 0; xx < w; xx++) {
                    const int dac = samples[static_cast<size_t>(y) * w + xx] >> 2;
                    if (s.at(IMAGE_LEFT + xx, IMAGE_TOP + y) != ((dac << 2) | (dac >> 4))) return false;
                }
            return true;
        });
    }
};

}  // namespace

TEST_F(EnhanceWindowTest, TransposeAndScaleThroughTheirDialogs) {
    const Bytes s = noise(256, 200, 1, 31);
    Bytes transposed, scaled;
    expectedResults(s, &transposed, &scaled);
    const std::string pictures = dir + "/pictures";
    ASSERT_EQ(runCommand("mkdir -p '" + pictures + "'"), 0);
    writeFile(dir + "/in.img", s);
    ASSERT_EQ(runCommand(VELK_BATCH_PATH " convert '" + dir + "/in.img' '" + pictures + "/in.vlk' --raw 0,256,200,1"), 0);
    ASSERT_TRUE(startProgram(pictures));

    WindowShot before = now();
    menu(70, 0);                 // FILE -> Open: in.vlk, OPEN
    ASSERT_TRUE(settleAfter(before));
    click(201, 163);
    click(393, 265);
    pointerTo(630, 470);         // the new window ends with the pointer shown, over the image
    ASSERT_TRUE(shows(s, 256, 200)) << "the image did not open; see " << dir << ".shot.png";

    before = now();
    menu(265, 4);                // ENHANCE -> Rotate: Transpose, OK
    ASSERT_TRUE(settleAfter(before));
    click(247, 266);
    click(267, 301);
    pointerTo(630, 470);
    EXPECT_TRUE(shows(transposed, 200, 256)) << "see " << dir << ".shot.png";

    before = now();
    menu(265, 3);                // ENHANCE -> Scale: 0.7, bilinear, OK
    ASSERT_TRUE(settleAfter(before));
    pointerTo(scale_dialog::FIELD_LEFT + 3, scale_dialog::HORIZONTAL_TOP + 9);
    leftButton(true);
    pointerTo(scale_dialog::FIELD_LEFT + 47, scale_dialog::HORIZONTAL_TOP + 9);
    leftButton(false);
    x("xdotool type --delay 80 0.7");
    click(217, 285);
    click(263, 325);
    pointerTo(630, 470);
    EXPECT_TRUE(shows(scaled, 140, 179)) << "see " << dir << ".shot.png";
    EXPECT_EQ(closeWindow(), 0);
}
