/*
 * Reads the state of windows and the cursor from an X server and fakes user input on it, over a
 * connection the caller opens and keeps. The readers ask the server afresh on each call and turn a
 * failed request into an empty, zero or false result, so they can be polled through WaitUntil. The
 * key, button and pointer functions go through XTest and end in a round trip. No state is kept
 * here between calls, but a pressed key stays down on the server until it is released.
 */
#include "x_probe.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>

#include <thread>

namespace e2e {

namespace {

// Each faked event is followed by a round trip, so it has reached the
// server before the test looks at the result.
void Sync(Display *display) { XSync(display, False); }

// The shift level is lost: "a" and "A" give the same keycode, so a capital needs Shift held as
// well. A keysym that no key carries gives keycode 0.
KeyCode KeyNamed(Display *display, const char *keysymName) {
  return XKeysymToKeycode(display, XStringToKeysym(keysymName));
}

// The right and bottom edges lie outside: x = 10 with width = 5 covers 10 to 14. A default Box
// therefore holds no pixel, and CountLitPixels then leaves none out.
bool Inside(const Box &box, int x, int y) {
  return x >= box.x && x < box.x + box.width && y >= box.y &&
         y < box.y + box.height;
}

} // namespace

// The condition is tested before the clock, so it runs at least once even with a zero limit, and
// once more after the last sleep. The limit does not interrupt a condition that is itself slow.
bool WaitUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string WindowName(Display *display, Window window) {
  char *name = nullptr;
  if (XFetchName(display, window, &name) == 0 || name == nullptr) {
    return {};
  }
  std::string result = name;
  XFree(name);
  return result;
}

// The order is the server's stacking order, lowest first, which decides which of two equal titles
// FindTopLevel returns.
std::vector<Window> ChildrenOf(Display *display, Window window) {
  Window root = None;
  Window parent = None;
  Window *children = nullptr;
  unsigned count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) {
    return result;
  }
  result.assign(children, children + count);
  if (children != nullptr) {
    XFree(children);
  }
  return result;
}

Window FindTopLevel(Display *display, const std::string &title) {
  for (Window child : ChildrenOf(display, DefaultRootWindow(display))) {
    if (WindowName(display, child) == title) {
      return child;
    }
  }
  return None;
}

// IsViewable needs the window's ancestors mapped too; a window covered by others still counts as
// shown.
bool IsShown(Display *display, Window window) {
  XWindowAttributes attributes = {};
  return XGetWindowAttributes(display, window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

// An id that is gone raises an X error, which Xlib's default handler answers by ending the
// process, so a handler that returns must be in place, as the XServer constructor installs.
bool IsWindow(Display *display, Window window) {
  XWindowAttributes attributes = {};
  return XGetWindowAttributes(display, window, &attributes) != 0;
}

Box Geometry(Display *display, Window window) {
  XWindowAttributes attributes = {};
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    return {};
  }
  int x = 0;
  int y = 0;
  Window child = None;
  // The x and y in the attributes are relative to the parent, so the window's own origin is
  // translated to the root instead.
  XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

long CountLitPixels(Display *display, Window window, const Box &except) {
  XWindowAttributes attributes = {};
  if (XGetWindowAttributes(display, window, &attributes) == 0) {
    return 0;
  }
  XImage *image =
      XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  // The read fails for a window that is unmapped or reaches past the screen, so a count of 0 does
  // not prove a black window.
  if (image == nullptr) {
    return 0;
  }
  long lit = 0;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      // Only the low 24 bits decide: 0xFF000000 is black here, 0xFF000001 is lit.
      if ((XGetPixel(image, x, y) & 0xFFFFFFu) != 0 && !Inside(except, x, y)) {
        ++lit;
      }
    }
  }
  XDestroyImage(image);
  return lit;
}

Window CreateForeignWindow(Display *display, const Box &place) {
  const int screen = DefaultScreen(display);
  const Window window = XCreateSimpleWindow(
      display, RootWindow(display, screen), place.x, place.y,
      static_cast<unsigned>(place.width), static_cast<unsigned>(place.height),
      0, BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, "Preview host");
  XMapWindow(display, window);
  // Without the round trip the requests could still sit in Xlib's buffer, and another client given
  // this id would not find the window.
  Sync(display);
  return window;
}

void PressKey(Display *display, const char *keysymName) {
  XTestFakeKeyEvent(display, KeyNamed(display, keysymName), True, 0);
  Sync(display);
}

void ReleaseKey(Display *display, const char *keysymName) {
  XTestFakeKeyEvent(display, KeyNamed(display, keysymName), False, 0);
  Sync(display);
}

void TapKey(Display *display, const char *keysymName) {
  PressKey(display, keysymName);
  ReleaseKey(display, keysymName);
}

// Alt goes down first and up last, so both events of the tapped key carry the Alt modifier.
void TapWithAlt(Display *display, const char *keysymName) {
  PressKey(display, "Alt_L");
  TapKey(display, keysymName);
  ReleaseKey(display, "Alt_L");
}

void TapWithAltAndShift(Display *display, const char *keysymName) {
  PressKey(display, "Alt_L");
  PressKey(display, "Shift_L");
  TapKey(display, keysymName);
  ReleaseKey(display, "Shift_L");
  ReleaseKey(display, "Alt_L");
}

// The click lands wherever the pointer stands, so MovePointer comes first when the place matters.
void ClickButton(Display *display, unsigned button) {
  XTestFakeButtonEvent(display, button, True, 0);
  Sync(display);
  XTestFakeButtonEvent(display, button, False, 0);
  Sync(display);
}

void MovePointer(Display *display, int x, int y) {
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, 0);
  Sync(display);
}

// Sends the message a window manager sends to close a window. The client decides how to answer, so
// the window may still exist on return.
void SendCloseRequest(Display *display, Window window) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] =
      static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the server delivers the event to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  Sync(display);
}

bool CursorIsInvisible(Display *display) {
  XFixesCursorImage *cursor = XFixesGetCursorImage(display);
  if (cursor == nullptr) {
    return false;
  }
  bool invisible = true;
  const unsigned long count =
      static_cast<unsigned long>(cursor->width) * cursor->height;
  for (unsigned long i = 0; i < count; ++i) {
    // The top byte of each 32-bit pixel is its alpha: 0x80FFFFFF gives 0x80 and is visible,
    // 0x00FFFFFF gives 0.
    if ((cursor->pixels[i] >> 24) != 0) {
      invisible = false;
    }
  }
  XFree(cursor);
  return invisible;
}

} // namespace e2e
