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

// The loop as the host runs it, counting its passes; true once it met
// WM_QUIT, false when the time is up.
bool RunSaverLoop(double until, long long &passes);
// A shown full-screen popup whose key press ends the loop, with the cursor
// hidden; NULL when it cannot be made.
HWND OpenSaverWindow();
// Dispatches what the queue holds until it is empty.
void Drain();

} // namespace bench
