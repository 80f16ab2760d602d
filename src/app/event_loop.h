// The main loop: one UiEvent at a time to a command group or a window owner.
#pragma once

// Runs until FILE -> Quit.
void runEventLoop();
