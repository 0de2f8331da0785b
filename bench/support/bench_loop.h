// What the benchmarks of the drivers share: the clock, the saver's loop as
// the host runs it on whichever driver is bound, and its window.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

namespace bench {

// Seconds on the monotonic clock.
double Now();
void Pause(double seconds);
double Median(std::vector<double> values);
// The program of this name beside the benchmark's own.
std::string Sibling(const char *name);

// The host's loop, pass by pass with its RunPass, counting the passes; true
// once it met WM_QUIT, false when the time is up.
bool RunSaverLoop(double until, long long &passes);
// Seconds the host's loop takes for one full pattern's worth of passes
// (PointsPerPattern; the rare pass that carries a message counts too).
double TimeOfPattern();
// A shown full-screen popup whose key press ends the loop, with the cursor
// hidden and the renderer started on it as for a full-screen run; NULL when
// it cannot be made.
HWND OpenSaverWindow();
// Dispatches what the queue holds until it is empty.
void Drain();

} // namespace bench
