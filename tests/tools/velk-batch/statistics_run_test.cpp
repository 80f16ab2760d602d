// velk-batch run statistics: the figures on standard output against
// ImageMagick's, and OUT as the statistics window holds it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "commands/analysis/analysis_commands.h"
#include "display/font.h"
#include "grey_image.h"
#include "store/store.h"
#include "store/window_table.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The width is widened first, so the whole product is taken in size_t; 173 by 91 by 3 asks for
// 47229 bytes.
Bytes noiseOf(int width, int lines, int bands, uint32_t seed) { return noiseBytes(static_cast<size_t>(width) * lines * bands, seed); }

// The statistics image the command makes of the samples, in this process.
Bytes statisticsImageOf(int32_t width, int32_t lines, int32_t bands, const Bytes& s) {
    // ASSERT_ macros need a void function, so the checks here are EXPECT_: a step that fails is
    // reported and the later ones still run.
    EXPECT_EQ(openProgramState(STORE_BASE + 16 * 1024 * 1024), 0);
    EXPECT_EQ(installFont(), 0);
    const int32_t source = putGreyImage(width, lines, bands, s);
    StatisticsFigures f;
    EXPECT_EQ(measureStatistics(&windowRecord[source], &f), 0);
    int32_t slot = 0;
    EXPECT_EQ(makeStatisticsImage(&f, &slot), 0);
    windowKind[slot] = KIND_IMAGE;   // so that the store moves its record as it compacts
    const ImageWindow& w = windowRecord[slot];
    // The pixels are copied out before the state is closed, so the result no longer depends on the
    // store.
    Bytes out(storeBytes(w.pixelStart), storeBytes(w.pixelEnd));
    closeProgramState();
    return out;
}

struct StatisticsRunTest : testing::Test {
    std::string dir, out, err;
    void SetUp() override { dir = makeTestDirectory("statistics-run"); }
    std::string at(const std::string& leaf) { return dir + "/" + leaf; }
    // Each run overwrites both text files and then out and err, so a test that needs earlier
    // output must copy it first.
    int run(const std::string& command) {
        const int status = runCommand("cd " + dir + " && " + command + " >stdout.txt 2>stderr.txt");
        out = readText(at("stdout.txt"));
        err = readText(at("stderr.txt"));
        return status;
    }
    // Reads the number after the first "name " in out: for "average 7.00000" it skips 7 letters
    // and the space. A missing name gives -1, which no figure of 8-bit samples can be.
    double figure(const std::string& name) {
        const size_t at = out.find(name + " ");
        return at == std::string::npos ? -1.0 : std::atof(out.c_str() + at + name.size() + 1);
    }
};

}  // namespace

TEST_F(StatisticsRunTest, FiguresAreImageMagicksAndOutIsTheWindowsImage) {
    const Bytes s = noiseOf(173, 91, 3, 4);
    writeFile(at("in.img"), s);
    ASSERT_EQ(run(VELK_BATCH_PATH " run statistics in.img out.img --raw 0,173,91,3"), 0) << err;
    EXPECT_EQ(err, "");
    const std::string figures = out;
    EXPECT_EQ(figures.substr(0, figures.find("max ")), "pixels_per_line 173\nlines_per_band 91\nbands 3\n");
    EXPECT_TRUE(readFile(at("out.img")) == statisticsImageOf(173, 91, 3, s));

    // ImageMagick's deviation divides by N - 1; ours by N.
    const Bytes band0(s.begin(), s.begin() + 173 * 91);
    // The run's figures are compared with those of band 0 alone, the first 173 x 91 = 15743
    // samples of the three-band file.
    writeFile(at("band0.gray"), band0);
    ASSERT_EQ(run("convert -size 173x91 -depth 8 gray:band0.gray -format "
                  "'max %[fx:maxima*255]\nmin %[fx:minima*255]\nmean %[fx:mean*255]\nsd %[fx:standard_deviation*255]\n' info:"),
              0);
    const std::string magick = out;
    // figure() reads whatever out holds, so the two texts are put there in turn.
    out = figures;
    const double n = 173.0 * 91.0;
    const double max = figure("max"), min = figure("min"), average = figure("average"), deviation = figure("std_dev");
    out = magick;
    EXPECT_EQ(max, figure("max"));
    EXPECT_EQ(min, figure("min"));
    EXPECT_NEAR(average, figure("mean"), 1e-3);
    // For N = 15743 the factor is about 0.999968. At a deviation of 74 it moves the figure by
    // about 0.0024, more than the tolerance, so leaving it out would show.
    EXPECT_NEAR(deviation, figure("sd") * std::sqrt((n - 1) / n), 1e-3);
}

TEST_F(StatisticsRunTest, TheStatisticsImageIsWrittenInAnyFormatAsOneGreyBand) {
    writeFile(at("in.img"), Bytes(40 * 30, 7));
    ASSERT_EQ(run(VELK_BATCH_PATH " run statistics in.img out.tif --raw 0,40,30,1"), 0) << err;
    EXPECT_NE(out.find("max 7\nmin 7\naverage 7.00000\nstd_dev 0.00000\n"), std::string::npos) << out;
    ASSERT_EQ(run(VELK_BATCH_PATH " info out.tif"), 0) << err;
    // The size is that of the statistics picture, not of the 40 by 30 source.
    EXPECT_NE(out.find("450 x 300"), std::string::npos) << out;
    ASSERT_EQ(run(VELK_BATCH_PATH " run statistics --h 2 in.img out.img --raw 0,40,30,1"), 2);
    EXPECT_NE(err.find("not an option"), std::string::npos) << err;
}
