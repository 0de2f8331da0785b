// The X11 driver's pace of a full pattern, for the Wayland benchmark to
// compare its own with.
#pragma once

#include <vector>

namespace bench {

// Seconds per full pattern of the X11 driver on a private Xvfb of the
// benchmark's screen size, timed in a child process of its own, so that
// it runs before any driver is bound here; empty when it could not run.
std::vector<double> X11PatternTimes(int patterns);

} // namespace bench
