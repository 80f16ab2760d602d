#include "store/image_steps.h"

#include <cstring>

#include "store/store.h"
#include "store/window_table.h"

namespace {

// Steps 0 .. done - 1 of a slot can be undone, newest last; done .. count - 1
// can be redone, the next one first.
struct SlotSteps {
    ImageStep steps[STEPS_PER_WINDOW];
    int32_t count, done;
};

SlotSteps history[MAX_WINDOWS];
int64_t nextSequence = 1;
int64_t lastRecorded = 0;   // the sequence cancelImageStep may take back

// Exchanges are done through a buffer of this size: nothing holds a whole image.
constexpr int64_t SWAP_CHUNK = 16384;
uint8_t swapBuffer[SWAP_CHUNK];

int validSlot(int32_t slot) { return slot >= 0 && slot < MAX_WINDOWS; }

int64_t bandBytes(const ImageWindow& w) { return int64_t{w.pixelsPerLine} * w.lineCount; }

// Whether a window record still names the block (a block step's old block
// before the command gives the image its new one).
int recordNamesBlock(int32_t start) {
    for (int s = 0; s < MAX_WINDOWS; s++)
        if (windowRecord[s].pixelStart == start) return 1;
    return 0;
}

void releaseStep(ImageStep& step) {
    if (step.keptStart != 0 && !recordNamesBlock(step.keptStart)) releaseImageMemory(step.keptEnd, step.keptStart);
    step.keptStart = step.keptEnd = 0;
}

// Releases steps [from, count) of the slot; the table entries stay ordered.
void dropFrom(int32_t slot, int32_t from) {
    SlotSteps& h = history[slot];
    while (h.count > from) releaseStep(h.steps[--h.count]);
    if (h.done > h.count) h.done = h.count;
}

void dropFirst(int32_t slot) {
    SlotSteps& h = history[slot];
    // Without its first step the redo chain cannot start: all of it goes.
    if (h.done == 0) return dropFrom(slot, 0);
    releaseStep(h.steps[0]);
    std::memmove(&h.steps[0], &h.steps[1], sizeof(ImageStep) * static_cast<size_t>(h.count - 1));
    h.count--;
    h.done--;
}

void swapBytes(uint8_t* a, uint8_t* b, int64_t count) {
    for (int64_t at = 0; at < count; at += SWAP_CHUNK) {
        const size_t n = static_cast<size_t>(count - at < SWAP_CHUNK ? count - at : SWAP_CHUNK);
        std::memcpy(swapBuffer, a + at, n);
        std::memcpy(a + at, b + at, n);
        std::memcpy(b + at, swapBuffer, n);
    }
}

// The bytes a step keeps for its area of this image, 0 for none, -1 when the
// area is not inside the image.
int64_t keptBytes(const ImageWindow& w, const StepArea& a) {
    const int64_t block = int64_t{w.pixelEnd} - w.pixelStart;
    const int whole = w.pixelStart != 0 && w.pixelsPerLine > 0 && w.lineCount > 0 && w.bandCount > 0 &&
                      bandBytes(w) * w.bandCount <= block;
    switch (a.kind) {
    case STEP_BANDS:
        if (!whole || a.firstBand < 0 || a.bandCount <= 0 || a.firstBand > w.bandCount - a.bandCount) return -1;
        return bandBytes(w) * a.bandCount;
    case STEP_RECTANGLE:
        if (!whole || a.left < 0 || a.top < 0 || a.width <= 0 || a.height <= 0 ||
            a.left > w.pixelsPerLine - a.width || a.top > w.lineCount - a.height)
            return -1;
        return int64_t{a.width} * a.height;
    case STEP_COLOURS: return 0;
    case STEP_BLOCK: return w.pixelStart != 0 ? 0 : -1;
    default: return -1;
    }
}

// The rectangle's lines one after another in the kept block, each exchanged
// with its place in band 0 (a copy when keeping, where the kept block is new).
void exchangeRectangle(const ImageWindow& w, const ImageStep& s, int keep) {
    const StepArea& a = s.area;
    for (int32_t y = 0; y < a.height; y++) {
        uint8_t* line = storeBytes(w.pixelStart) + int64_t{a.top + y} * w.pixelsPerLine + a.left;
        uint8_t* kept = storeBytes(s.keptStart) + int64_t{y} * a.width;
        if (keep) std::memcpy(kept, line, static_cast<size_t>(a.width));
        else swapBytes(line, kept, a.width);
    }
}

void exchangeBands(const ImageWindow& w, const ImageStep& s, int keep) {
    uint8_t* bands = storeBytes(w.pixelStart) + bandBytes(w) * s.area.firstBand;
    const int64_t n = bandBytes(w) * s.area.bandCount;
    if (keep) std::memcpy(storeBytes(s.keptStart), bands, static_cast<size_t>(n));
    else swapBytes(bands, storeBytes(s.keptStart), n);
}

void exchangeColours(ImageWindow& w, ImageStep& s) {
    uint8_t colours[COLOUR_TABLE_BYTES];
    std::memcpy(colours, w.colours, sizeof colours);
    std::memcpy(w.colours, s.other.colours, sizeof colours);
    std::memcpy(s.other.colours, colours, sizeof colours);
    const int16_t kind = w.colourKind;
    w.colourKind = s.other.colourKind;
    s.other.colourKind = kind;
}

// A block step trades the whole record but its title.
void exchangeRecords(ImageWindow& w, ImageStep& s) {
    ImageWindow mine = w;
    w = s.other;
    std::memcpy(w.title, mine.title, sizeof w.title);
    w.pixelStart = s.keptStart;
    w.pixelEnd = s.keptEnd;
    s.other = mine;
    s.keptStart = mine.pixelStart;
    s.keptEnd = mine.pixelEnd;
}

// Keeps (keep = 1) or exchanges what the step covers; 1 when the image no
// longer has the place the step was taken from.
int applyStep(int32_t slot, ImageStep& s, int keep) {
    ImageWindow& w = windowRecord[slot];
    const int64_t kept = keptBytes(w, s.area);
    if (kept < 0 || (kept > 0 && kept != int64_t{s.keptEnd} - s.keptStart)) return 1;
    if (s.area.kind == STEP_BANDS) exchangeBands(w, s, keep);
    else if (s.area.kind == STEP_RECTANGLE) exchangeRectangle(w, s, keep);
    else if (s.area.kind == STEP_BLOCK && !keep) exchangeRecords(w, s);
    if (s.area.colours && !keep) exchangeColours(w, s);
    return 0;
}

int move(int32_t slot, int undo, int16_t* kind) {
    if (!validSlot(slot)) return 1;
    SlotSteps& h = history[slot];
    if (undo ? h.done == 0 : h.done == h.count) return 1;
    ImageStep& s = h.steps[undo ? h.done - 1 : h.done];
    if (applyStep(slot, s, 0) != 0) {
        dropFrom(slot, 0);
        return 1;
    }
    h.done += undo ? -1 : 1;
    *kind = s.area.kind;
    return 0;
}

// Room for the kept bytes of the step now at the slot's end; the store drops
// the oldest steps of all windows for it if it must.
int keepRoom(ImageStep& s, int64_t bytes) {
    if (bytes == 0) return 0;
    return allocateImageMemory(bytes, &s.keptStart, &s.keptEnd);
}

}  // namespace

int recordImageStep(int32_t slot, StepArea area) {
    if (!validSlot(slot)) return 1;
    SlotSteps& h = history[slot];
    dropFrom(slot, h.done);
    if (h.count == STEPS_PER_WINDOW) dropFirst(slot);
    const int64_t bytes = keptBytes(windowRecord[slot], area);
    ImageStep step{area, nextSequence++, 0, 0, ImageWindow{}};
    if (bytes < 0 || keepRoom(step, bytes) != 0) {
        dropFrom(slot, 0);
        return 1;
    }
    // The allocation may have dropped steps of this window too.
    const ImageWindow& w = windowRecord[slot];
    if (area.kind == STEP_BLOCK) {
        step.keptStart = w.pixelStart;
        step.keptEnd = w.pixelEnd;
    }
    step.other = w;
    applyStep(slot, step, 1);
    h.steps[h.count++] = step;
    h.done = h.count;
    lastRecorded = step.sequence;
    return 0;
}

void cancelImageStep(int32_t slot) {
    if (!validSlot(slot)) return;
    SlotSteps& h = history[slot];
    if (h.done > 0 && h.done == h.count && h.steps[h.done - 1].sequence == lastRecorded) dropFrom(slot, h.done - 1);
}

int undoImageStep(int32_t slot, int16_t* kind) { return move(slot, 1, kind); }

int redoImageStep(int32_t slot, int16_t* kind) { return move(slot, 0, kind); }

int undoableSteps(int32_t slot) { return validSlot(slot) ? history[slot].done : 0; }

int redoableSteps(int32_t slot) { return validSlot(slot) ? history[slot].count - history[slot].done : 0; }

void dropImageSteps(int32_t slot) {
    if (validSlot(slot)) dropFrom(slot, 0);
}

int dropOldestImageStep() {
    int32_t oldest = -1;
    for (int s = 0; s < MAX_WINDOWS; s++)
        if (history[s].count > 0 && (oldest < 0 || history[s].steps[0].sequence < history[oldest].steps[0].sequence))
            oldest = s;
    if (oldest < 0) return 1;
    dropFirst(oldest);
    return 0;
}

int64_t imageStepBytes() {
    int64_t total = 0;
    for (const SlotSteps& h : history)
        for (int32_t i = 0; i < h.count; i++)
            if (!recordNamesBlock(h.steps[i].keptStart)) total += h.steps[i].keptEnd - h.steps[i].keptStart;
    return total;
}

int blockKeptByStep(int32_t start) {
    for (const SlotSteps& h : history)
        for (int32_t i = 0; i < h.count; i++)
            if (h.steps[i].keptStart == start && start != 0) return 1;
    return 0;
}

int releaseReplacedBlock(int32_t end, int32_t start) {
    if (blockKeptByStep(start)) return 0;
    releaseImageMemory(end, start);
    return 1;
}

void followStepBlocks(int32_t end, int32_t size) {
    for (SlotSteps& h : history) {
        for (int32_t i = 0; i < h.count; i++) {
            ImageStep& s = h.steps[i];
            if (s.keptStart != 0 && s.keptStart >= end) {
                s.keptStart -= size;
                s.keptEnd -= size;
            }
        }
    }
}

void forgetImageSteps() {
    for (SlotSteps& h : history) h.count = h.done = 0;
}
