// What the benchmarks of the drivers share: the clock, the saver's loop as
// the host runs it on whichever driver is bound, and its window.
#pragma once

#include <functional>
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
// Idle passes per second of the host's loop and of a bare loop, in rounds
// that alternate, so that a busy machine slows both alike. Each round's
// ratio compares neighbours in time, and their median is the figure that
// shrugs off a burst of load.
struct PairedRates {
  double bestReal = 0; // the fastest round of each side
  double bestBare = 0;
  double medianRatio = 0; // real / bare
};
// `settle` runs before every round; `bareLoop` runs the bare side until the
// time given and counts its passes.
PairedRates MeasurePairedRates(
    int rounds, double seconds, const std::function<void()> &settle,
    const std::function<void(double until, long long &passes)> &bareLoop);
// Prints the two lines of the figures: `floorName` names the bare loop,
// `goal` is what the ratio is held to, in brackets.
void PrintPairedRates(const PairedRates &figures, int rounds,
                      const char *floorName, const char *goal);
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
