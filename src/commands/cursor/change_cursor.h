// MISC -> Change Cursor: a panel of the three pointer shapes; the one clicked
// becomes the pointer.
#pragma once

// 0, or 1 after "ERROR... insufficient memory to perform task.".
int changeCursor();
