// Input over X: the cursor's display counter and the blank cursor it puts
// on our windows, the grabs of a full-screen run, and the last pointer
// position that tells real motion from a repeated one.
#include <X11/Xlib.h>
#include <time.h>

#include "platform.h"
#include "x11_layer.h"

namespace {

int CursorCount = 0; // Win32's display counter: hidden below 0
Cursor BlankCursor = None;
int PointerX = -1;
int PointerY = -1;
bool PointerKnown = false;

const unsigned int GrabbedPointerEvents =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

Cursor Blank() {
  if (BlankCursor == None) {
    Display *display = x11::Connection();
    static const char Bits[1] = {0};
    Pixmap empty = XCreateBitmapFromData(display, x11::Root(), Bits, 1, 1);
    XColor black = {};
    BlankCursor =
        XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
  }
  return BlankCursor;
}

void ApplyCursor(Window id) {
  XDefineCursor(x11::Connection(), id, x11::CurrentCursor());
}

// A screen locker may hold the grab for a moment; wait for it briefly.
template <typename Grab> void GrabWithRetries(Grab grab) {
  const timespec pause = {0, 10 * 1000 * 1000};
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (grab() == GrabSuccess) {
      return;
    }
    nanosleep(&pause, nullptr);
  }
}

} // namespace

namespace x11 {

Cursor CurrentCursor() { return CursorCount < 0 ? Blank() : None; }

void TakeInput(Window window) {
  Display *display = Connection();
  // The grabs need the window viewable; an override-redirect window is as
  // soon as the server has handled the map.
  XSync(display, False);
  GrabWithRetries([&] {
    return XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync,
                         CurrentTime);
  });
  GrabWithRetries([&] {
    return XGrabPointer(display, window, True, GrabbedPointerEvents,
                        GrabModeAsync, GrabModeAsync, None, CurrentTime,
                        CurrentTime);
  });
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  PointerSpot spot;
  if (QueryPointer(window, spot)) {
    NotePointer(spot.rootX, spot.rootY);
  }
}

bool QueryPointer(Window window, PointerSpot &spot) {
  Window root = None;
  Window child = None;
  return XQueryPointer(Connection(), window, &root, &child, &spot.rootX,
                       &spot.rootY, &spot.x, &spot.y, &spot.mask) != False;
}

void NotePointer(int rootX, int rootY) {
  PointerX = rootX;
  PointerY = rootY;
  PointerKnown = true;
}

bool PointerMoved(int rootX, int rootY) {
  const bool moved = !PointerKnown || rootX != PointerX || rootY != PointerY;
  NotePointer(rootX, rootY);
  return moved;
}

} // namespace x11

int WINAPI ShowCursor(BOOL show) {
  const bool wasHidden = CursorCount < 0;
  CursorCount += show ? 1 : -1;
  Display *display = x11::Connection();
  if (display != nullptr && wasHidden != (CursorCount < 0)) {
    x11::ForEachOwnWindow(ApplyCursor);
    // The pointer grab carries its own cursor.
    XChangeActivePointerGrab(display, GrabbedPointerEvents,
                             x11::CurrentCursor(), CurrentTime);
    XFlush(display);
  }
  return CursorCount;
}
