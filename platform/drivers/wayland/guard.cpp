// The session guard on Wayland: no client sees another's windows, so the
// guard is the core's session marker, held for each display the session
// names, the X display of its XWayland included.
#include "session_marker.h"
#include "wayland_driver.h"

namespace wayland {

bool ClaimGuard(const char *name) { return session_marker::Claim(name); }

bool GuardHeld(const char *name) { return session_marker::Held(name); }

} // namespace wayland
