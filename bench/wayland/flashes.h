// General flashes: the real saver run full screen while the outer Xvfb's
// root is sampled. A flash is a drop of at least 0.1 in the mean relative
// luminance of a region a quarter of the screen in area.
#pragma once

#include <string>

#include "wayland_session.h"

namespace bench {

// Runs `saver` full screen in the session for `seconds`, prints the flashes
// seen and the most in any one second, then ends it with a key.
void ReportFlashes(support::WaylandSession &session, const std::string &saver,
                   double seconds);

} // namespace bench
