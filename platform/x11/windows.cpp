// Window classes and windows over X: a handle is the X window id, our own
// windows are remembered in a small table with their class procedure, and
// any other id is a foreign window that we may draw into or ask about.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <cstring>

#include "platform.h"
#include "x11_layer.h"

namespace {

const int MaxClasses = 8;
const int MaxWindows = 16;
const int MaxClassName = 64;

struct WindowClass {
  char name[MaxClassName] = {};
  WNDPROC proc = nullptr;
};

WindowClass Classes[MaxClasses];
x11::OwnWindow Windows[MaxWindows];

int CursorCount = 0; // Win32's display counter: hidden below 0
Cursor BlankCursor = None;
int PointerX = -1;
int PointerY = -1;
bool PointerKnown = false;

char IconMarker = 0;
char CursorMarker = 0;

const long OwnEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                       ButtonReleaseMask | PointerMotionMask |
                       StructureNotifyMask | FocusChangeMask;
const unsigned int GrabbedPointerEvents =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

const WindowClass *FindClass(LPCSTR name) {
  for (const WindowClass &c : Classes) {
    if (c.proc != nullptr && name != nullptr &&
        std::strncmp(c.name, name, MaxClassName) == 0) {
      return &c;
    }
  }
  return nullptr;
}

x11::OwnWindow *FreeSlot() {
  for (x11::OwnWindow &w : Windows) {
    if (w.id == None) {
      return &w;
    }
  }
  return nullptr;
}

Atom Intern(const char *name) { return XInternAtom(X11Display(), name, False); }

void SetTitle(Window window, LPCSTR title, LPCSTR className) {
  Display *display = X11Display();
  const char *text = title != nullptr ? title : "";
  XStoreName(display, window, text);
  XChangeProperty(display, window, Intern("_NET_WM_NAME"),
                  Intern("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(text),
                  static_cast<int>(std::strlen(text)));
  XClassHint hint = {};
  char resourceName[] = "vorlantis";
  char resourceClass[MaxClassName] = {};
  std::strncpy(resourceClass, className != nullptr ? className : "",
               MaxClassName - 1);
  hint.res_name = resourceName;
  hint.res_class = resourceClass;
  XSetClassHint(display, window, &hint);
  Atom deleteWindow = Intern("WM_DELETE_WINDOW");
  XSetWMProtocols(display, window, &deleteWindow, 1);
}

Cursor Blank() {
  if (BlankCursor == None) {
    Display *display = X11Display();
    static const char Bits[1] = {0};
    Pixmap empty = XCreateBitmapFromData(display, x11::Root(), Bits, 1, 1);
    XColor black = {};
    BlankCursor =
        XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
  }
  return BlankCursor;
}

Cursor CurrentCursor() { return CursorCount < 0 ? Blank() : None; }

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

void TakeInput(Window window) {
  Display *display = X11Display();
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
  Window root = None;
  Window child = None;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  if (XQueryPointer(display, window, &root, &child, &rootX, &rootY, &x, &y,
                    &mask)) {
    x11::NotePointer(rootX, rootY);
  }
}

bool ReadSize(Window window, int &width, int &height) {
  XWindowAttributes attributes = {};
  if (!XGetWindowAttributes(X11Display(), window, &attributes)) {
    return false;
  }
  width = attributes.width;
  height = attributes.height;
  return true;
}

bool PropertyEquals(Window window, Atom property, const char *text) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char *data = nullptr;
  const long maxLongs = 256;
  if (XGetWindowProperty(X11Display(), window, property, 0, maxLongs, False,
                         AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success) {
    return false;
  }
  const bool equal = data != nullptr && format == 8 &&
                     count == std::strlen(text) &&
                     std::memcmp(data, text, count) == 0;
  if (data != nullptr) {
    XFree(data);
  }
  return equal;
}

bool HasClass(Window window, LPCSTR className) {
  if (className == nullptr) {
    return true;
  }
  XClassHint hint = {};
  if (!XGetClassHint(X11Display(), window, &hint)) {
    return false;
  }
  const bool equal =
      hint.res_class != nullptr && std::strcmp(hint.res_class, className) == 0;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return equal;
}

bool Matches(Window window, LPCSTR className, LPCSTR title) {
  const bool titled = title == nullptr ||
                      PropertyEquals(window, XA_WM_NAME, title) ||
                      PropertyEquals(window, Intern("_NET_WM_NAME"), title);
  return titled && HasClass(window, className);
}

bool HasProperty(Window window, Atom property) {
  int count = 0;
  Atom *properties = XListProperties(X11Display(), window, &count);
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
Window FindClientInFrame(Window frame, LPCSTR className, LPCSTR title) {
  Window root = None;
  Window parent = None;
  Window *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(X11Display(), frame, &root, &parent, &children, &count)) {
    return None;
  }
  const Atom wmState = Intern("WM_STATE");
  Window found = None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    if (HasProperty(children[i], wmState) &&
        Matches(children[i], className, title)) {
      found = children[i];
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return found;
}

} // namespace

namespace x11 {

OwnWindow *FindOwnWindow(Window id) {
  if (id == None) {
    return nullptr;
  }
  for (OwnWindow &w : Windows) {
    if (w.id == id) {
      return &w;
    }
  }
  return nullptr;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const OwnWindow *own = FindOwnWindow(WindowOf(window));
  if (own == nullptr || own->proc == nullptr) {
    return 0;
  }
  return own->proc(window, message, wParam, lParam);
}

void WindowDestroyed(Window id) {
  OwnWindow *own = FindOwnWindow(id);
  if (own == nullptr) {
    return;
  }
  const WNDPROC proc = own->proc;
  *own = OwnWindow();
  if (proc != nullptr) {
    proc(HandleOf(id), WM_DESTROY, 0, 0);
  }
}

void ApplyCursor(Window id) {
  XDefineCursor(X11Display(), id, CurrentCursor());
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

ATOM WINAPI RegisterClassA(const WNDCLASSA *wndClass) {
  if (wndClass == nullptr || wndClass->lpszClassName == nullptr ||
      wndClass->lpfnWndProc == nullptr) {
    return 0;
  }
  for (int i = 0; i < MaxClasses; ++i) {
    WindowClass &c = Classes[i];
    if (c.proc == nullptr ||
        std::strncmp(c.name, wndClass->lpszClassName, MaxClassName) == 0) {
      std::strncpy(c.name, wndClass->lpszClassName, MaxClassName - 1);
      c.proc = wndClass->lpfnWndProc;
      return static_cast<ATOM>(0xC000 + i);
    }
  }
  return 0;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD style,
                            int x, int y, int width, int height, HWND parent,
                            HMENU, HINSTANCE, LPVOID) {
  Display *display = X11Display();
  const WindowClass *windowClass = FindClass(className);
  x11::OwnWindow *slot = FreeSlot();
  if (display == nullptr || windowClass == nullptr || slot == nullptr) {
    return NULL;
  }
  const bool topLevel = parent == NULL;
  const x11::Monitor &monitor = x11::PrimaryMonitor();
  const Window xParent = topLevel ? x11::Root() : x11::WindowOf(parent);
  const int left = topLevel ? monitor.x + x : x;
  const int top = topLevel ? monitor.y + y : y;
  XSetWindowAttributes attributes = {};
  attributes.background_pixel = BlackPixel(display, x11::Screen());
  attributes.override_redirect = (style & WS_POPUP) != 0 ? True : False;
  attributes.event_mask = OwnEvents;
  attributes.cursor = CurrentCursor();
  const unsigned long errorsBefore = x11::ErrorCount();
  const Window window = XCreateWindow(
      display, xParent, left, top, static_cast<unsigned>(width > 0 ? width : 1),
      static_cast<unsigned>(height > 0 ? height : 1), 0, CopyFromParent,
      InputOutput, CopyFromParent,
      CWBackPixel | CWOverrideRedirect | CWEventMask | CWCursor, &attributes);
  SetTitle(window, title, className);
  // Creation is asynchronous; only a round trip tells whether it worked.
  XSync(display, False);
  if (x11::ErrorCount() != errorsBefore) {
    XDestroyWindow(display, window);
    return NULL;
  }
  slot->id = window;
  slot->proc = windowClass->proc;
  slot->fullScreen = topLevel && (style & WS_POPUP) != 0;
  if ((style & WS_VISIBLE) != 0) {
    ShowWindow(x11::HandleOf(window), SW_SHOW);
  }
  return x11::HandleOf(window);
}

BOOL WINAPI DestroyWindow(HWND window) {
  const Window id = x11::WindowOf(window);
  if (x11::FindOwnWindow(id) == nullptr) {
    return FALSE;
  }
  x11::WindowDestroyed(id);
  XDestroyWindow(X11Display(), id);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
  const Window id = x11::WindowOf(window);
  if (id == None || X11Display() == nullptr) {
    return FALSE;
  }
  if (x11::FindOwnWindow(id) != nullptr) {
    return TRUE;
  }
  // A reply or an error: either way the answer is final.
  XWindowAttributes attributes = {};
  return XGetWindowAttributes(X11Display(), id, &attributes) ? TRUE : FALSE;
}

// A foreign window (a preview host) is left as its owner keeps it.
BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  x11::OwnWindow *own = x11::FindOwnWindow(x11::WindowOf(window));
  if (own == nullptr) {
    return FALSE;
  }
  Display *display = X11Display();
  if (showCommand == SW_HIDE) {
    XUnmapWindow(display, own->id);
    XFlush(display);
    return TRUE;
  }
  XMapRaised(display, own->id);
  if (own->fullScreen) {
    TakeInput(own->id);
  }
  XFlush(display);
  return FALSE;
}

int WINAPI ShowCursor(BOOL show) {
  const bool wasHidden = CursorCount < 0;
  CursorCount += show ? 1 : -1;
  Display *display = X11Display();
  if (display != nullptr && wasHidden != (CursorCount < 0)) {
    for (const x11::OwnWindow &w : Windows) {
      if (w.id != None) {
        x11::ApplyCursor(w.id);
      }
    }
    // The pointer grab carries its own cursor.
    XChangeActivePointerGrab(display, GrabbedPointerEvents, CurrentCursor(),
                             CurrentTime);
    XFlush(display);
  }
  return CursorCount;
}

HWND WINAPI SetParent(HWND child, HWND parent) {
  Display *display = X11Display();
  const Window id = x11::WindowOf(child);
  Window root = None;
  Window previous = None;
  Window *children = nullptr;
  unsigned int count = 0;
  if (display == nullptr ||
      !XQueryTree(display, id, &root, &previous, &children, &count)) {
    return NULL;
  }
  if (children != nullptr) {
    XFree(children);
  }
  const Window newParent = parent == NULL ? x11::Root() : x11::WindowOf(parent);
  XReparentWindow(display, id, newParent, 0, 0);
  XFlush(display);
  x11::OwnWindow *own = x11::FindOwnWindow(id);
  if (own != nullptr && newParent != x11::Root()) {
    own->fullScreen = false;
  }
  return x11::HandleOf(previous);
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR title) {
  Display *display = X11Display();
  Window root = None;
  Window parent = None;
  Window *children = nullptr;
  unsigned int count = 0;
  if (display == nullptr ||
      !XQueryTree(display, x11::Root(), &root, &parent, &children, &count)) {
    return NULL;
  }
  Window found = None;
  for (unsigned int i = 0; i < count && found == None; ++i) {
    if (Matches(children[i], className, title)) {
      found = children[i];
    } else {
      found = FindClientInFrame(children[i], className, title);
    }
  }
  if (children != nullptr) {
    XFree(children);
  }
  return x11::HandleOf(found);
}

int WINAPI GetSystemMetrics(int index) {
  switch (index) {
  case SM_CXSCREEN:
    return x11::PrimaryMonitor().width;
  case SM_CYSCREEN:
    return x11::PrimaryMonitor().height;
  default:
    return 0;
  }
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  int width = 0;
  int height = 0;
  const Window id = x11::WindowOf(window);
  if (rect == nullptr || id == None || X11Display() == nullptr ||
      !ReadSize(id, width, height)) {
    return FALSE;
  }
  rect->left = 0;
  rect->top = 0;
  rect->right = width;
  rect->bottom = height;
  return TRUE;
}

HICON WINAPI LoadIconA(HINSTANCE, LPCSTR) {
  return reinterpret_cast<HICON>(&IconMarker);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE, LPCSTR) {
  return reinterpret_cast<HCURSOR>(&CursorMarker);
}
