// Windows over X: a handle is the X window id. The core keeps the table of
// our own windows; here they are made, shown, moved and found on the server,
// and any other id is a foreign window that we may draw into or ask about.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <strings.h>

#include <cstring>

#include "x11_driver.h"

namespace x11 {

namespace {

const int MaxClassName = 64;

const long OwnEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                       ButtonReleaseMask | PointerMotionMask |
                       StructureNotifyMask | FocusChangeMask |
                       VisibilityChangeMask;

Window XWindow(core::NativeWindow window) {
  return static_cast<Window>(static_cast<std::uint32_t>(window));
}

// The title, the class a window manager and FindWindowA match, and the
// close button's protocol.
void SetIdentity(Window window, const char *title, const char *className) {
  SetTitle(window, title);
  XClassHint hint = {};
  char resourceName[] = "vorlantis";
  char resourceClass[MaxClassName] = {};
  std::strncpy(resourceClass, className, MaxClassName - 1);
  hint.res_name = resourceName;
  hint.res_class = resourceClass;
  XSetClassHint(State.display, window, &hint);
  XSetWMProtocols(State.display, window, &State.deleteWindow, 1);
}

bool ReadAttributes(Window window, XWindowAttributes &attributes) {
  return window != None && State.display != nullptr &&
         XGetWindowAttributes(State.display, window, &attributes) != 0;
}

// Win32 compares titles without regard to case.
bool PropertyMatches(Window window, Atom property, const char *text) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  const long maxLongs = 256;
  if (XGetWindowProperty(State.display, window, property, 0, maxLongs, False,
                         AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success) {
    return false;
  }
  const bool equal =
      data != nullptr && format == 8 && count == std::strlen(text) &&
      strncasecmp(reinterpret_cast<const char *>(data), text, count) == 0;
  if (data != nullptr) {
    XFree(data);
  }
  return equal;
}

bool HasClass(Window window, const char *className) {
  if (className == nullptr) {
    return true;
  }
  XClassHint hint = {};
  if (!XGetClassHint(State.display, window, &hint)) {
    return false;
  }
  const bool equal =
      hint.res_class != nullptr && strcasecmp(hint.res_class, className) == 0;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return equal;
}

bool Matches(Window window, const char *className, const char *title) {
  const bool titled =
      title == nullptr || PropertyMatches(window, XA_WM_NAME, title) ||
      PropertyMatches(window, InternAtom("_NET_WM_NAME"), title);
  return titled && HasClass(window, className);
}

bool HasProperty(Window window, Atom property) {
  int count = 0;
  Atom *properties = XListProperties(State.display, window, &count);
  bool found = false;
  for (int i = 0; i < count && !found; ++i) {
    found = properties[i] == property;
  }
  if (properties != nullptr) {
    XFree(properties);
  }
  return found;
}

// A window manager keeps each client inside a frame that is a child of the
// root; the client carries WM_STATE. A window that a preview host adopted
// carries none, so it is not taken for a top-level one.
Window FindClientInFrame(Window frame, const char *className,
                         const char *title) {
  Family family;
  if (!ReadFamily(frame, family)) {
    return None;
  }
  const Atom wmState = InternAtom("WM_STATE");
  for (const Window child : family.children) {
    if (HasProperty(child, wmState) && Matches(child, className, title)) {
      return child;
    }
  }
  return None;
}

} // namespace

bool ReadFamily(Window window, Family &family) {
  Window root = None;
  Window *children = nullptr;
  unsigned int count = 0;
  if (State.display == nullptr ||
      !XQueryTree(State.display, window, &root, &family.parent, &children,
                  &count)) {
    return false;
  }
  family.children.assign(children, children + count);
  if (children != nullptr) {
    XFree(children);
  }
  return true;
}

core::NativeWindow CreateWindow(const core::WindowSpec &spec) {
  Display *display = State.display;
  if (display == nullptr) {
    return 0;
  }
  const bool topLevel = spec.parent == 0;
  const Window parent = topLevel ? Root() : XWindow(spec.parent);
  const int left = topLevel ? State.primary.x + spec.x : spec.x;
  const int top = topLevel ? State.primary.y + spec.y : spec.y;
  XSetWindowAttributes attributes = {};
  attributes.background_pixel = BlackPixel(display, Screen());
  attributes.override_redirect = spec.popup ? True : False;
  attributes.event_mask = OwnEvents;
  attributes.cursor = CurrentCursor();
  const unsigned long errorsBefore = State.errors;
  const Window window = XCreateWindow(
      display, parent, left, top,
      static_cast<unsigned>(spec.width > 0 ? spec.width : 1),
      static_cast<unsigned>(spec.height > 0 ? spec.height : 1), 0,
      CopyFromParent, InputOutput, CopyFromParent,
      CWBackPixel | CWOverrideRedirect | CWEventMask | CWCursor, &attributes);
  SetIdentity(window, spec.title, spec.className);
  // Creation is asynchronous; only a round trip tells whether it worked.
  XSync(display, False);
  if (State.errors != errorsBefore) {
    XDestroyWindow(display, window);
    return 0;
  }
  return window;
}

void DestroyWindow(core::NativeWindow window) {
  if (XWindow(window) == State.keptOnTop) {
    KeepOnTop(None);
  }
  XDestroyWindow(State.display, XWindow(window));
}

// Even one of our own windows is asked about: it goes on the server with
// its parent before its DestroyNotify is read. A reply or an error: either
// way the answer is final.
bool WindowExists(core::NativeWindow window) {
  XWindowAttributes attributes = {};
  return ReadAttributes(XWindow(window), attributes);
}

// Win32 maps any window it is asked to, another program's too; a window of
// ours that appears under the pointer hears of it.
bool ShowWindow(core::NativeWindow window, bool show, bool takeInput) {
  const Window id = XWindow(window);
  XWindowAttributes attributes = {};
  if (!ReadAttributes(id, attributes)) {
    return false;
  }
  const bool wasShown = attributes.map_state != IsUnmapped;
  if (!show) {
    XUnmapWindow(State.display, id);
    if (id == State.keptOnTop) {
      KeepOnTop(None);
    }
  } else {
    XMapRaised(State.display, id);
    if (takeInput) {
      TakeInput(id);
      KeepOnTop(id);
    }
    if (!wasShown && core::IsOwnWindow(window)) {
      QueueMoveUnderPointer(id);
    }
  }
  XFlush(State.display);
  return wasShown;
}

core::NativeWindow SetParent(core::NativeWindow child,
                             core::NativeWindow parent) {
  const Window id = XWindow(child);
  Family family;
  if (!ReadFamily(id, family)) {
    return 0;
  }
  const Window newParent = parent == 0 ? Root() : XWindow(parent);
  const unsigned long errorsBefore = State.errors;
  XReparentWindow(State.display, id, newParent, 0, 0);
  // A parent that is gone, or the child itself, fails only on the server, so
  // the answer waits for the round trip.
  XSync(State.display, False);
  if (State.errors != errorsBefore) {
    return 0;
  }
  return family.parent;
}

core::NativeWindow FindWindow(const char *className, const char *title) {
  Family top;
  if (State.display == nullptr || !ReadFamily(Root(), top)) {
    return 0;
  }
  for (const Window child : top.children) {
    const Window found = Matches(child, className, title)
                             ? child
                             : FindClientInFrame(child, className, title);
    if (found != None) {
      return found;
    }
  }
  return 0;
}

bool ClientSize(core::NativeWindow window, int *width, int *height) {
  XWindowAttributes attributes = {};
  if (!ReadAttributes(XWindow(window), attributes)) {
    return false;
  }
  *width = attributes.width;
  *height = attributes.height;
  return true;
}

} // namespace x11
