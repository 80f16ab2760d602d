// The program's owner of each window kind.
#pragma once
#include "ui/window_owners.h"

extern const WindowOwner PROGRAM_WINDOW_OWNERS[];   // KIND_COUNT rows
