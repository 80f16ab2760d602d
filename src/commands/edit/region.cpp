// The region of interest dragged out in an image. Still to come: the state
// step after every event and the selection do nothing yet.
#include "commands/command_groups.h"

void updateRegionState() {}
void selectRegion(int32_t) {}
