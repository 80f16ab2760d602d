// PENDING: the dispatcher-driven loop.
#include "app/event_loop.h"
#include "platform/platform.h"
void runEventLoop() { for (;;) platformIdle(); }
