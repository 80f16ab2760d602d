// Undo and redo: each image window keeps the steps that put its image back
// as it was before a command, and forward again. A step keeps only what its
// command changes, in store blocks that no image needs: a store short of
// room drops the oldest steps of all windows before it refuses a block.
//
// Every command that changes an image calls recordImageStep before it
// writes; a command that then fails before writing calls cancelImageStep.
#pragma once
#include <cstdint>

#include "store/image_record.h"

constexpr int STEPS_PER_WINDOW = 16;

enum StepKind : int16_t {
    STEP_NONE = 0,
    STEP_BANDS = 1,       // bands [firstBand, firstBand + bandCount) rewritten in place
    STEP_RECTANGLE = 2,   // a rectangle of band 0 rewritten in place
    STEP_COLOURS = 3,     // the colour table and its kind
    STEP_BLOCK = 4,       // a new block of another size or band count in place of the old one
};

struct StepArea {
    int16_t kind;
    int32_t firstBand, bandCount;       // STEP_BANDS
    int32_t left, top, width, height;   // STEP_RECTANGLE, in band 0
    int16_t colours;                    // 1: the colour table and kind change too
};

constexpr StepArea bandStep(int32_t firstBand, int32_t bandCount) {
    return StepArea{STEP_BANDS, firstBand, bandCount, 0, 0, 0, 0, 0};
}
constexpr StepArea rectangleStep(int32_t left, int32_t top, int32_t width, int32_t height) {
    return StepArea{STEP_RECTANGLE, 0, 0, left, top, width, height, 0};
}
// A command that rewrites samples through a table and gives the image
// another table (bands or a rectangle and the colour table in one step).
constexpr StepArea withColours(StepArea area) {
    area.colours = 1;
    return area;
}
constexpr StepArea COLOUR_STEP = {STEP_COLOURS, 0, 0, 0, 0, 0, 0, 1};
// The command gives the image a new block (kernels/result_block.h
// adoptResultBlock); the old block is kept as it is, so the step copies nothing.
constexpr StepArea BLOCK_STEP = {STEP_BLOCK, 0, 0, 0, 0, 0, 0, 0};

struct ImageStep {
    StepArea area;
    int64_t sequence;             // recording order over all windows: the smallest goes first
    int32_t keptStart, keptEnd;   // the kept samples, or a block step's other block; 0 when none
    ImageWindow other;            // block and colour steps: the other side's record (its block names unused)
};

// Before slot's image is written: drops the steps that could be redone and
// keeps what the area covers. 0 when kept; 1 when the store has no room even
// without any step, or the area lies outside the image: the window then has
// no steps at all (an undo past the change would be wrong) and the command
// still runs.
int recordImageStep(int32_t slot, StepArea area);
// The command failed before writing: forgets the step it recorded.
void cancelImageStep(int32_t slot);

// 0 with the kind of the step put back (or forward); 1 when there is none,
// or it no longer fits the image (the window's steps are then dropped).
int undoImageStep(int32_t slot, int16_t* kind);
int redoImageStep(int32_t slot, int16_t* kind);
int undoableSteps(int32_t slot);
int redoableSteps(int32_t slot);

// Releases the slot's steps (the window closes, or its slot is taken anew).
void dropImageSteps(int32_t slot);
// Releases the oldest step of all windows; 0 when one went, 1 when none is left.
int dropOldestImageStep();
// Store bytes the steps keep, over all windows.
int64_t imageStepBytes();
// 1 when a step keeps the block that starts at start (a block step's old block).
int blockKeptByStep(int32_t start);
// How a command lets go of the block its image had before a block step:
// released (1) unless a step keeps it (0).
int releaseReplacedBlock(int32_t end, int32_t start);

// For the store alone: the step blocks at or above end follow a compaction
// down by size; openStore forgets every step (its blocks went with the arena).
void followStepBlocks(int32_t end, int32_t size);
void forgetImageSteps();
