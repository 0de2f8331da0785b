// Input over X: the blank cursor our windows wear while the cursor is
// hidden, the grabs of a full-screen run, and where the pointer is.
#include <X11/Xlib.h>
#include <time.h>

#include "x11_driver.h"

namespace x11 {

namespace {

const unsigned int GrabbedPointerEvents =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

Cursor Blank() {
  if (State.blankCursor == None) {
    Display *display = State.display;
    static const char Bits[1] = {0};
    Pixmap empty = XCreateBitmapFromData(display, Root(), Bits, 1, 1);
    XColor black = {};
    State.blankCursor =
        XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
  }
  return State.blankCursor;
}

// A screen locker may hold the grab for a moment; wait for it briefly.
template <typename Grab> bool GrabWithRetries(Grab grab) {
  const timespec pause = {0, 10 * 1000 * 1000};
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (grab() == GrabSuccess) {
      return true;
    }
    nanosleep(&pause, nullptr);
  }
  return false;
}

// Where the pointer is, on the root and in a window, with the buttons and
// modifiers held.
struct PointerSpot {
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
};

// False when the pointer is on another screen or the window is gone.
bool QueryPointer(Window window, PointerSpot &spot) {
  Window root = None;
  Window child = None;
  return XQueryPointer(State.display, window, &root, &child, &spot.rootX,
                       &spot.rootY, &spot.x, &spot.y, &spot.mask) != False;
}

} // namespace

Cursor CurrentCursor() { return core::CursorHidden() ? Blank() : None; }

void TakeInput(Window window) {
  Display *display = State.display;
  // The grabs need the window viewable; an override-redirect window is as
  // soon as the server has handled the map.
  XSync(display, False);
  // Without the keyboard, what the user types goes to a window the run
  // hides; the core hears of it once the show is over.
  if (!GrabWithRetries([&] {
        return XGrabKeyboard(display, window, True, GrabModeAsync,
                             GrabModeAsync, CurrentTime);
      })) {
    State.keyboardRefused = window;
  }
  GrabWithRetries([&] {
    return XGrabPointer(display, window, True, GrabbedPointerEvents,
                        GrabModeAsync, GrabModeAsync, None, CurrentTime,
                        CurrentTime);
  });
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
}

void ReportRefusedKeyboard() {
  const Window window = State.keyboardRefused;
  if (window != None) {
    State.keyboardRefused = None;
    core::KeyboardFocus(window, false);
  }
}

// One pointer query tells both where the pointer is, for telling real
// motion later, and whether the window appeared under it.
void QueueMoveUnderPointer(Window window) {
  XWindowAttributes attributes = {};
  PointerSpot spot;
  if (!XGetWindowAttributes(State.display, window, &attributes) ||
      !QueryPointer(window, spot)) {
    return;
  }
  core::NotePointer(ScreenPoint(spot.rootX, spot.rootY));
  if (attributes.map_state != IsViewable || spot.x < 0 || spot.y < 0 ||
      spot.x >= attributes.width || spot.y >= attributes.height) {
    return;
  }
  core::PointerEvent pointer = {};
  pointer.window = window;
  pointer.keys = MouseKeys(spot.mask);
  pointer.x = spot.x;
  pointer.y = spot.y;
  pointer.screen = ScreenPoint(spot.rootX, spot.rootY);
  pointer.time = static_cast<DWORD>(CurrentTime);
  core::QueueAppearance(pointer);
}

WPARAM MouseKeys(unsigned int state) {
  WPARAM keys = 0;
  keys |= (state & Button1Mask) != 0 ? core::MkLeft : 0;
  keys |= (state & Button2Mask) != 0 ? core::MkMiddle : 0;
  keys |= (state & Button3Mask) != 0 ? core::MkRight : 0;
  keys |= (state & ShiftMask) != 0 ? core::MkShift : 0;
  keys |= (state & ControlMask) != 0 ? core::MkControl : 0;
  return keys;
}

void ShowPointer(bool) {
  Display *display = State.display;
  if (display == nullptr) {
    return;
  }
  const Cursor cursor = CurrentCursor();
  for (const core::NativeWindow window : core::OwnWindows()) {
    XDefineCursor(display, static_cast<Window>(window), cursor);
  }
  // The pointer grab carries its own cursor.
  XChangeActivePointerGrab(display, GrabbedPointerEvents, cursor, CurrentTime);
  XFlush(display);
}

} // namespace x11
