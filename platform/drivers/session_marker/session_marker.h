// Session markers: an abstract Unix socket per display the environment
// names, bound for as long as the process lives. The kernel drops it when
// the process ends, however it ends, and it writes no file. Any driver's
// guard can hold one, so a run on Wayland and a run on the same session's
// XWayland see each other.
#pragma once

namespace session_marker {

// Takes the marker of this name for each display named in the environment
// (WAYLAND_DISPLAY and DISPLAY; the Wayland default when neither is), all
// or none; false when any of them is held already, as a second claim of
// the same name is.
bool Claim(const char *name);
// Whether any process, this one included, holds the marker of this name
// for a display named in the environment.
bool Held(const char *name);

} // namespace session_marker
