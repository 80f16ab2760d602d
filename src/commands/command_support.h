// What every command shares: the image it works on and a new image window. A command asks (a modal dialog, dialogs/modal.h),
// runs a kernel over the image's lines (kernels/), and redraws; each helper
// here reports its own failure in a message box and undoes what it began.
#pragma once
#include <cstdint>

// 0 with the current slot when it is an image window; else 1 after
// noImageMessage ("ERROR... no image to duplicate.", ...).
int currentImageSlot(const char* noImageMessage, int32_t* slot);
// 0 with a free slot whose record is cleared; 1 after "ERROR... cannot open
// any more windows.".
int takeImageSlot(int32_t* slot);
// The slot's record and block are filled: lays the window out, marks it an
// image window and draws it at the front with the pointer shown. 1 after
// the memory message, with the slot closed (its block released).
int showNewImageWindow(int32_t slot);
