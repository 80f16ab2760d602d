// What every command shares: the image it works on and a new image window. A command asks (a modal dialog, dialogs/modal.h),
// runs a kernel over the image's lines (kernels/), and redraws; each helper
// here reports its own failure in a message box and undoes what it began.
#pragma once
#include <cstdint>

#include "store/image_record.h"
#include "store/image_steps.h"

// 0 with the current slot when it is an image window; else 1 after
// noImageMessage ("ERROR... no image to duplicate.", ...).
int currentImageSlot(const char* noImageMessage, int32_t* slot);
// A command that changes the current image in place and asks nothing: the
// undo step of `area` is kept, the record's work runs with the pointer hidden
// and the image is redrawn; 0, or 1 after noImageMessage or the record's own
// message (with no step kept).
using ImageRecordWork = int (*)(ImageWindow* image);
int runOnCurrentImage(const char* noImageMessage, StepArea area, ImageRecordWork work);
// 0 with a free slot whose record is cleared; 1 after "ERROR... cannot open
// any more windows.".
int takeImageSlot(int32_t* slot);
// The slot's record and block are filled: lays the window out, marks it an
// image window and draws it at the front with the pointer shown. 1 after
// the memory message, with the slot closed (its block released).
int showNewImageWindow(int32_t slot);

// Every command that changes an image window's image calls this before it
// writes: the undo step of the area it is about to change (a full store
// only means the command keeps none).
void beginImageChange(int32_t slot, StepArea area);
// After the change: one that failed (nonzero) wrote nothing and keeps no
// step. Returns failed.
int endImageChange(int32_t slot, int failed);
