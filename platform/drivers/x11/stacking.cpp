// The full-screen run above every other window. X stacks a window another
// client maps or raises over an override-redirect one, so a notification or
// a dialog would show over the picture; the run raises itself again, as a
// screen saver daemon keeps its window on top. A preview lives in its
// host's window and the message box is an ordinary one: neither does this.
#include <X11/Xlib.h>

#include "x11_driver.h"

namespace x11 {

namespace {

// Whether the event is a sign that another window came over `top`. The
// server reports our window's visibility where it tracks it; where a
// compositor keeps windows off screen it does not, so the root's own news
// of a top-level mapped, raised or circulated to the top counts too.
bool Covers(const XEvent &event, Window top) {
  switch (event.type) {
  case VisibilityNotify:
    return event.xvisibility.window == top &&
           event.xvisibility.state != VisibilityUnobscured;
  case MapNotify:
    return event.xmap.event == Root() && event.xmap.window != top;
  case ConfigureNotify:
    // A window placed directly above ours is the only restack that covers it.
    return event.xconfigure.event == Root() && event.xconfigure.window != top &&
           event.xconfigure.above == top;
  case CirculateNotify:
    return event.xcirculate.event == Root() && event.xcirculate.window != top &&
           event.xcirculate.place == PlaceOnTop;
  default:
    return false;
  }
}

} // namespace

void KeepOnTop(Window window) {
  State.keptOnTop = window;
  // Selecting the root's structure events is open to every client, unlike
  // its redirection, which belongs to the window manager.
  XSelectInput(State.display, Root(),
               window != None ? SubstructureNotifyMask : NoEventMask);
}

void RaiseIfCovered(const XEvent &event) {
  const Window top = State.keptOnTop;
  if (top != None && Covers(event, top)) {
    XRaiseWindow(State.display, top);
  }
}

} // namespace x11
