// Resampling an image to a new width and height by nearest neighbour or
// bilinear interpolation, every band alike.
#pragma once
#include <cstdint>

#include "store/image_record.h"

constexpr int32_t SCALE_MAX_WIDTH = 1024;
constexpr int32_t SCALE_MIN_WIDTH = 13 * 8 + 16;   // a window that holds a 13-character title
constexpr int32_t SCALE_MIN_LINES = 48;

// One axis's factor as typed: the text cut to three decimals counted in
// thousandths ("2.6" is 2600, ".1234" is 123), which gives the new size, and
// the text's value as the dialog's field parser reads it, which gives the
// resampling step.
struct ScaleFactor {
    int32_t thousandths;
    float value;
};

struct ScaleRequest {
    ScaleFactor horizontal;
    ScaleFactor vertical;
    int bilinear;   // 0 nearest neighbour, 1 bilinear
};

enum ScaleStatus : int32_t {
    SCALE_DONE = 0,
    SCALE_UNCHANGED,   // both factors 1.000: nothing to do
    SCALE_TOO_LARGE,   // a new width above SCALE_MAX_WIDTH
    SCALE_TOO_SMALL,   // a new width below SCALE_MIN_WIDTH or fewer than SCALE_MIN_LINES lines
    SCALE_NO_MEMORY,   // no room for the result or the working lines
    SCALE_NO_IMAGE,    // the record describes no whole image
};

// The digits of a factor's text up to three decimals as one number of
// thousandths; the text ends at its end or at a second decimal point.
int32_t thousandthsOfText(const char* text);

// The new size W x k / 1000 by H x k / 1000 and the checks, in the order of
// the statuses above; SCALE_DONE when the image can be resampled.
ScaleStatus scaledSize(const ImageWindow* image, const ScaleRequest* request, int32_t* width, int32_t* lines);

// Resamples every band into the block at result, width x lines x bands bytes
// as scaledSize gives them and allocated by the caller, under the meter
// "Scale"; the record is not changed. SCALE_DONE, or SCALE_NO_MEMORY when the
// working lines could not be had.
ScaleStatus resampleBands(const ImageWindow* image, const ScaleRequest* request, int32_t result, int32_t width,
                          int32_t lines);

// Resamples every band into a new block allocated through the store under
// the meter "Scale", then releases the old block and gives the record the new
// block and size. Output pixel (x, y) samples the source at coordinates
// accumulated by adding 1 / factor in single precision; a neighbour beyond
// the last column or line repeats the edge. On any status but SCALE_DONE the
// image and the store are as they were.
ScaleStatus scaleImage(ImageWindow* image, const ScaleRequest* request);
