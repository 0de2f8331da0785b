// The pace at which a pattern grows on Wayland. A pass here only writes
// memory, so without a hold a pattern would flash by; points are counted in
// slices of time, and PumpEvents waits out a slice whose points are spent.
#include "wayland_driver.h"

namespace wayland {

namespace {

// An X11 pass draws a point and asks the server once, which holds a
// pattern of 200000 points to about a second; a Wayland pass costs far
// less. Points are drawn at most this many to a slice of time (160000 a
// second, a pattern in 1.25 s), and a pass that finds the slice's budget
// spent waits on the connection for the rest of the slice, so input still
// wakes it at once.
const long long PaceSliceNs = 4000000LL;
const int PointsPerSlice = 640;

} // namespace

long long PaceWait() {
  const long long now = MonotonicNs();
  if (now >= State.pace.sliceEnd) {
    State.pace.sliceEnd = now + PaceSliceNs;
    State.pace.slicePoints = 0;
    return 0;
  }
  return State.pace.slicePoints < PointsPerSlice ? 0
                                                 : State.pace.sliceEnd - now;
}

} // namespace wayland
