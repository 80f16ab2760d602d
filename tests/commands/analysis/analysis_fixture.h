// A started-up screen for the ANALYSIS commands: grey image windows of given
// samples, a store of a chosen size, and the screen as a dump shows it.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "store/window_table.h"
#include "window_fixture.h"

using Bytes = std::vector<uint8_t>;

class AnalysisTest : public WindowTest {
protected:
    // The slots in use.
    static int32_t openSlots();
};

// "x y" for a script line.
std::string at(int32_t x, int32_t y);
// The screen outside r, pixel by pixel.
Bytes outside(const Bytes& screen, const Rect& r);

// Whether band 0 of the image (width pixels a line) holds text in whole font
// cells with its first at x and its baseline there.
bool imageShowsText(const Bytes& image, int32_t width, int32_t x, int32_t baseline, const std::string& text);

// A screen dump (screen FILE) as 307200 colour indices; empty when unreadable.
Bytes readScreenDump(const std::string& path);
