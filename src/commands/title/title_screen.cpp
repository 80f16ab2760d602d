#include "commands/title/title_screen.h"

#include <cmath>
#include <cstdio>

#include "display/font.h"
#include "display/screen.h"
#include "input/mouse.h"
#include "ui/controls.h"
#include "dialogs/modal.h"
#include "ui/dialog_item.h"

namespace {

constexpr int VERSION_MAJOR = 1;
constexpr int VERSION_MINOR = 0;

constexpr int32_t PANEL_LEFT = 10, PANEL_TOP = 40, PANEL_RIGHT = 630, PANEL_BOTTOM = 440;

constexpr double SLANT = -0.4;
constexpr double LINE_SIZE = 40.0;
constexpr double SMALL_SIZE = 28.0;

enum StrokeKind : uint8_t { LINE, ARC };

// A stroke in units of the glyph's size, measured from the glyph's origin
// before the slant: a line from (x0, y0) to (x1, y1), or an arc about
// (x0, y0) with horizontal radius x1 and vertical radius y1 from angle t0 to
// t1 (y grows downwards, so angles from pi to 2 pi make the upper half).
struct Stroke {
    StrokeKind kind;
    float x0, y0, x1, y1;
    float t0, t1;
};

constexpr int MAX_STROKES = 5;
constexpr float TURN = 6.3f;       // slightly more than a full turn
constexpr float PI = 3.14159265f;

struct Glyph {
    float advance;   // to the next glyph's origin, in line sizes
    int small;       // 1: drawn at the small size
    int strokeCount;
    Stroke strokes[MAX_STROKES];
};

constexpr Stroke line(float x0, float y0, float x1, float y1) { return Stroke{LINE, x0, y0, x1, y1, 0, 0}; }
constexpr Stroke arc(float cx, float cy, float r, float t0, float t1) { return Stroke{ARC, cx, cy, r, r, t0, t1}; }
constexpr Stroke oval(float cx, float cy, float rx, float ry, float t0, float t1) {
    return Stroke{ARC, cx, cy, rx, ry, t0, t1};
}

constexpr Glyph V{2.4f, 0, 2, {line(0, 0, 0.95f, 1), line(1.9f, 0, 0.95f, 1)}};
constexpr Glyph E{2.2f, 0, 4, {line(0, 0, 0, 1), line(0, 0, 1.6f, 0), line(0, 0.5f, 1.25f, 0.5f), line(0, 1, 1.6f, 1)}};
constexpr Glyph L{2.0f, 0, 2, {line(0, 0, 0, 1), line(0, 1, 1.5f, 1)}};
constexpr Glyph K{1.8f, 0, 3, {line(0, 0, 0, 1), line(1.6f, 0, 0, 0.62f), line(0.45f, 0.42f, 1.65f, 1)}};

constexpr Glyph I{0.9f, 0, 3, {line(0.3f, 0, 0.3f, 1), line(0, 0, 0.6f, 0), line(0, 1, 0.6f, 1)}};
constexpr Glyph m{1.25f, 1, 5, {line(0, 0, 0, 1), arc(0.35f, 0.35f, 0.35f, PI, 2 * PI), line(0.7f, 0.35f, 0.7f, 1),
                                arc(1.05f, 0.35f, 0.35f, PI, 2 * PI), line(1.4f, 0.35f, 1.4f, 1)}};
constexpr Glyph a{0.95f, 1, 2, {arc(0.5f, 0.5f, 0.5f, 0, TURN), line(1, 0, 1, 1)}};
constexpr Glyph g{0.95f, 1, 3, {arc(0.5f, 0.5f, 0.5f, 0, TURN), line(1, 0, 1, 1.05f), oval(0.5f, 1.05f, 0.5f, 0.3f, 0, PI)}};
constexpr Glyph i{0.4f, 1, 2, {line(0, 0, 0, 1), arc(0, -0.32f, 0.06f, 0, TURN)}};
constexpr Glyph n{0.95f, 1, 3, {line(0, 0, 0, 1), arc(0.5f, 0.5f, 0.5f, PI, 2 * PI), line(1, 0.5f, 1, 1)}};

constexpr const Glyph* firstLine[] = {&V, &E, &L, &K};
constexpr const Glyph* secondLine[] = {&I, &m, &a, &g, &i, &n, &g};

// Each point is one pixel, truncated towards zero; the strokes are drawn
// with steps short enough that their points touch.
void plot(double x, double y) {
    const int32_t px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
    if (px >= 0 && px < 640 && py >= 0 && py < 480) putPixel(px, py, 0);
}

// One offset runs in steps of half a pixel, the other follows linearly.
void straightStroke(double x, double y, double s, double k, const Stroke& st) {
    const double dx0 = st.x0 * s, dy0 = st.y0 * s, dx1 = st.x1 * s, dy1 = st.y1 * s;
    const int steep = std::fabs(dy1 - dy0) >= std::fabs(dx1 - dx0);
    const double from = steep ? dy0 : dx0, to = steep ? dy1 : dx1;
    const double step = to >= from ? 0.5 : -0.5;
    for (double v = from; step > 0 ? v <= to : v >= to; v += step) {
        const double f = to == from ? 0.0 : (v - from) / (to - from);
        const double dx = steep ? dx0 + f * (dx1 - dx0) : v;
        const double dy = steep ? v : dy0 + f * (dy1 - dy0);
        plot(x + dx + k * dy, y + dy);
    }
}

// The circle's points lean with the slant about its centre; an oval has a
// horizontal radius of its own.
void circularStroke(double cx, double cy, double rx, double ry, double k, double t0, double t1) {
    for (double t = t0; t <= t1; t += 0.03) plot(cx + rx * std::cos(t) + k * ry * std::sin(t), cy + ry * std::sin(t));
}

void drawGlyphStrokes(const Glyph& glyph, double x, double y, double s, double k) {
    for (int j = 0; j < glyph.strokeCount; j++) {
        const Stroke& st = glyph.strokes[j];
        if (st.kind == LINE) {
            straightStroke(x, y, s, k, st);
        } else {
            // The centre leans with the rest of the glyph.
            circularStroke(x + st.x0 * s + k * st.y0 * s, y + st.y0 * s, st.x1 * s, st.y1 * s, k, st.t0, st.t1);
        }
    }
}

template <size_t N>
void drawLine(const Glyph* const (&glyphs)[N], double x, double y, double bigRaise) {
    double along = 0.0;
    for (const Glyph* glyph : glyphs) {
        const double s = glyph->small ? SMALL_SIZE : LINE_SIZE;
        // A large glyph among small ones stands on the same base line.
        const double top = glyph->small ? y : y - bigRaise;
        drawGlyphStrokes(*glyph, x + LINE_SIZE * along, top, s, SLANT);
        along += glyph->advance;
    }
}

}  // namespace

void drawWordmark(int32_t x, int32_t y) {
    drawLine(firstLine, x, y, 0.0);
    drawLine(secondLine, x + 32, y + 60, LINE_SIZE - SMALL_SIZE);
}

void showTitleScreen() {
    DialogItem ok{ITEM_BUTTON, 280, 390, 360, 410, 0, 0, "OK", 0.0, 0};
    openDialog(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, &ok, 1);
    hideCursor();
    drawWordmark(150, 105);
    drawText(284, 225, "presents:");
    drawText(204, 245, "\x01\x02\x03\x04 Image Processing Package");
    char version[24];
    std::snprintf(version, sizeof version, "Version %d.%d", VERSION_MAJOR, VERSION_MINOR);
    drawText(276, 265, version);
    showCursor();
    int32_t activeField = -1;
    waitForButton(&ok, 1, &activeField);
    closeDialog(PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM);
}
