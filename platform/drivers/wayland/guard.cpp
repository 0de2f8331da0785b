// The session guard on Wayland: no client sees another's windows, so the
// guard is the core's session marker, held for the compositor's socket
// and for the X display the environment names, its XWayland's, if any.
#include "session_marker.h"
#include "wayland_driver.h"

namespace wayland {

bool ClaimGuard(const char *name) {
  return session_marker::Claim(name, session_marker::On::Wayland);
}

bool GuardHeld(const char *name) {
  return session_marker::Held(name, session_marker::On::Wayland);
}

} // namespace wayland
