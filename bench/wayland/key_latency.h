// The time from a key press on the outer X server to the end of a loop:
// the saver's, and the bare client's.
#pragma once

#include <X11/Xlib.h>

#include "bare_client.h"

namespace bench {

// A key pressed or released through XTest on the outer X server.
void SendKey(Display *outer, KeyCode key, bool press);
// Seconds from the press to the saver's loop meeting WM_QUIT; -1 when it
// did not within five seconds.
double SaverKeyLatency(Display *outer, KeyCode key);
// The same for the bare client's loop.
double BareKeyLatency(Display *outer, KeyCode key, BareClient &floor);

} // namespace bench
