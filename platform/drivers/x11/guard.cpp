// The session guard over X: a selection owned on the display. The server
// answers one client at a time while it is grabbed, so asking for the owner
// and taking the selection are one step, and the selection goes when the
// connection closes, however the process ends. The core's session marker
// is held beside it, so a Wayland run on the same session sees this one and
// the other way round.
#include <X11/Xlib.h>

#include <string>

#include "session_marker.h"
#include "x11_driver.h"

namespace x11 {

namespace {

Atom GuardSelection(const char *name) {
  const std::string selection = std::string("_VORLANTIS_GUARD_") + name;
  return InternAtom(selection.c_str());
}

Window GuardOwnerWindow() {
  if (State.guardOwner == None) {
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    State.guardOwner =
        XCreateWindow(State.display, Root(), -1, -1, 1, 1, 0, 0, InputOnly,
                      CopyFromParent, CWOverrideRedirect, &attributes);
  }
  return State.guardOwner;
}

} // namespace

bool ClaimGuard(const char *name) {
  Display *display = State.display;
  if (display == nullptr) {
    return true;
  }
  if (!session_marker::Claim(name, session_marker::On::X11)) {
    return false;
  }
  const Atom selection = GuardSelection(name);
  const Window owner = GuardOwnerWindow();
  XGrabServer(display);
  const bool free = XGetSelectionOwner(display, selection) == None;
  if (free) {
    XSetSelectionOwner(display, selection, owner, CurrentTime);
  }
  XUngrabServer(display);
  XSync(display, False);
  return free && XGetSelectionOwner(display, selection) == owner;
}

bool GuardHeld(const char *name) {
  Display *display = State.display;
  return display != nullptr &&
         (XGetSelectionOwner(display, GuardSelection(name)) != None ||
          session_marker::Held(name, session_marker::On::X11));
}

} // namespace x11
