// MISC -> Change Cursor: a panel of the three pointer shapes; the one clicked
// becomes the pointer.
#pragma once

// Modal until a box is clicked; 0.
int changeCursor();
