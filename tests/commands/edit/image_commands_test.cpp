// EDIT -> Clear and Color -> B&W through the main loop: band 0 alone filled
// or turned grey, shown at once, and the messages without an image or with
// one already grey.
#include "commands/edit/edit_commands.h"
#include "edit_fixture.h"
#include "message_box.h"
#include "store/shared_buffers.h"
#include "store/window_table.h"
#include "test_support.h"
#include "windows/image_window.h"

namespace {

// The samples lie band after band, so with 60000 bytes to a band, band 1 is bytes 60000 to 119999.
// s must hold at least b + 1 whole bands.
Bytes band(const Bytes& s, size_t bandBytes, int b) {
    return Bytes(s.begin() + static_cast<std::ptrdiff_t>(b * bandBytes),
                 s.begin() + static_cast<std::ptrdiff_t>((b + 1) * bandBytes));
}

}  // namespace

TEST_F(EditTest, ClearWritesTheDrawingValueOverBandZero) {
    const Bytes s = noiseBytes(300 * 200 * 3, 11);
    const int32_t slot = openGrey(300, 200, 3, s);
    // The passes share one window, each clearing over the last one's result, while bands 1 and 2
    // are still compared with the first samples.
    for (const int value : {255, 17, 0}) {   // 255 as the program starts
        SCOPED_TRACE(value);
        // The pass for 255 sets nothing, so it also checks the value the program starts with.
        if (value != 255) currentValue = static_cast<uint8_t>(value);
        run(edit(CLEAR));
        const Bytes after = samples(slot);
        EXPECT_TRUE(band(after, 60000, 0) == Bytes(60000, static_cast<uint8_t>(value)));
        EXPECT_TRUE(band(after, 60000, 1) == band(s, 60000, 1));
        EXPECT_TRUE(band(after, 60000, 2) == band(s, 60000, 2));
        EXPECT_TRUE(showsImage(slot));
    }
}

TEST_F(EditTest, ColourToGreyTakesTheMeanOnceAndThenRefuses) {
    struct Case {
        const char* name;
        bool greyTable;   // the grey ramp, but marked as the image's own
    };
    for (const Case c : {Case{"own colours", false}, Case{"a grey table of its own", true}}) {
        SCOPED_TRACE(c.name);
        const int32_t slot = openWindow(200, 150, 2, "colours", true);
        ImageWindow& w = record(slot);
        // Only the table changes here, not colourKind, so the command must go by the mark and
        // still convert an image whose colours are already grey.
        if (c.greyTable) makeGreyRamp(w.colours);
        const Bytes s = samples(slot);
        // Band 1 stays in want as it was, since the loop below changes just the first 200 * 150
        // samples.
        Bytes want = s;
        // The sum is taken as int, so 3 * 255 = 765 does not wrap, and the division drops the
        // remainder: colours 10, 20, 25 give 55 / 3 = 18. This has to come before the run, which
        // replaces the samples it reads.
        for (size_t i = 0; i < 200 * 150; i++)
            want[i] = static_cast<uint8_t>((w.colours[3 * s[i]] + w.colours[3 * s[i] + 1] + w.colours[3 * s[i] + 2]) / 3);
        const std::string said = saidFile();
        run(edit(GREY));
        EXPECT_TRUE(samples(slot) == want);
        EXPECT_EQ(w.colourKind, COLOURS_GREY);
        EXPECT_TRUE(dac() == dacOf(w));
        EXPECT_TRUE(showsImage(slot));
        // The first run left the image marked grey, so the same item must now refuse and leave the
        // samples alone.
        run(edit(GREY) + answerMessage(said));
        EXPECT_TRUE(messageBoxShows(said, "ERROR... no image to convert or image already converted."));
        EXPECT_TRUE(samples(slot) == want);
        // The next case opens its own window, so this one is closed first.
        closeWindow(slot);
    }
}

TEST_F(EditTest, WithoutAnImageWindowEachCommandSaysSo) {
    struct Case {
        int item;
        const char* said;
    };
    const Case cases[] = {
        {COPY, "ERROR... no active region of interest selected."},
        {PASTE, "ERROR... nothing has been copied yet."},
        {CLEAR, "ERROR... no image to clear."},
        {GREY, "ERROR... no image to convert or image already converted."},
    };
    // Taken once with no image window open; every refusal must bring back exactly this screen
    // after its message is answered.
    const Bytes before = screen();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string said = saidFile();
        run(edit(c.item) + answerMessage(said));
        EXPECT_TRUE(messageBoxShows(said, c.said));
        EXPECT_TRUE(screen() == before);
    }
}
