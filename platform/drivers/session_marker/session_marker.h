// Session markers: an abstract Unix socket per display the environment
// names, bound for as long as the process lives. The kernel drops it when
// the process ends, however it ends, and it writes no file. Any driver's
// guard can hold one, so a run on Wayland and a run on the same session's
// XWayland see each other.
#pragma once

namespace session_marker {

// The window system the caller runs on. A Wayland run's own display is
// WAYLAND_DISPLAY's socket or, with it unset, libwayland's default.
enum class On { X11, Wayland };

// Takes the marker of this name for the caller's own display and for each
// other display named in the environment (WAYLAND_DISPLAY and DISPLAY),
// all or none; false when any of them is held already, as a second claim
// of the same name is.
bool Claim(const char *name, On on);
// Whether any process, this one included, holds the marker of this name
// for one of those displays.
bool Held(const char *name, On on);

} // namespace session_marker
