// Window classes and windows over X: a handle is the X window id, our own
// windows are remembered in a small table with their class procedure, and
// any other id is a foreign window that we may draw into or ask about.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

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

char IconMarker = 0;
char CursorMarker = 0;

const long OwnEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                       ButtonReleaseMask | PointerMotionMask |
                       StructureNotifyMask | FocusChangeMask;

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

// The title, the class a window manager and FindWindowA match, and the
// close button's protocol.
void SetIdentity(Window window, LPCSTR title, LPCSTR className) {
  Display *display = x11::Connection();
  x11::SetTitle(window, title);
  XClassHint hint = {};
  char resourceName[] = "vorlantis";
  char resourceClass[MaxClassName] = {};
  std::strncpy(resourceClass, className != nullptr ? className : "",
               MaxClassName - 1);
  hint.res_name = resourceName;
  hint.res_class = resourceClass;
  XSetClassHint(display, window, &hint);
  Atom deleteWindow = x11::InternAtom("WM_DELETE_WINDOW");
  XSetWMProtocols(display, window, &deleteWindow, 1);
}

bool ReadSize(Window window, int &width, int &height) {
  XWindowAttributes attributes = {};
  if (!XGetWindowAttributes(x11::Connection(), window, &attributes)) {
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
  if (XGetWindowProperty(x11::Connection(), window, property, 0, maxLongs,
                         False, AnyPropertyType, &type, &format, &count, &after,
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
  if (!XGetClassHint(x11::Connection(), window, &hint)) {
    return false;
  }
  const bool equal =
      hint.res_class != nullptr && std::strcmp(hint.res_class, className) == 0;
  XFree(hint.res_name);
  XFree(hint.res_class);
  return equal;
}

bool Matches(Window window, LPCSTR className, LPCSTR title) {
  const bool titled =
      title == nullptr || PropertyEquals(window, XA_WM_NAME, title) ||
      PropertyEquals(window, x11::InternAtom("_NET_WM_NAME"), title);
  return titled && HasClass(window, className);
}

bool HasProperty(Window window, Atom property) {
  int count = 0;
  Atom *properties = XListProperties(x11::Connection(), window, &count);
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
  x11::Family family;
  if (!x11::ReadFamily(frame, family)) {
    return None;
  }
  const Atom wmState = x11::InternAtom("WM_STATE");
  for (const Window child : family.children) {
    if (HasProperty(child, wmState) && Matches(child, className, title)) {
      return child;
    }
  }
  return None;
}

// The window and our windows below it, each parent before its children.
void CollectOwnFamily(Window window, std::vector<Window> &family) {
  family.push_back(window);
  x11::Family members;
  if (!x11::ReadFamily(window, members)) {
    return;
  }
  for (const Window child : members.children) {
    if (x11::FindOwnWindow(child) != nullptr) {
      CollectOwnFamily(child, family);
    }
  }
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

void ForEachOwnWindow(void (*visit)(Window id)) {
  for (const OwnWindow &w : Windows) {
    if (w.id != None) {
      visit(w.id);
    }
  }
}

bool ReadFamily(Window window, Family &family) {
  Display *display = Connection();
  Window root = None;
  Window *children = nullptr;
  unsigned int count = 0;
  if (display == nullptr ||
      !XQueryTree(display, window, &root, &family.parent, &children, &count)) {
    return false;
  }
  family.children.assign(children, children + count);
  if (children != nullptr) {
    XFree(children);
  }
  return true;
}

} // namespace x11

ATOM WINAPI RegisterClassA(const WNDCLASSA *wndClass) {
  if (wndClass == nullptr || wndClass->lpszClassName == nullptr ||
      wndClass->lpfnWndProc == nullptr) {
    return 0;
  }
  // As on Win32, a name already registered stays as it was.
  if (FindClass(wndClass->lpszClassName) != nullptr) {
    return 0;
  }
  for (int i = 0; i < MaxClasses; ++i) {
    WindowClass &c = Classes[i];
    if (c.proc == nullptr) {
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
  Display *display = x11::Connection();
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
  attributes.cursor = x11::CurrentCursor();
  const unsigned long errorsBefore = x11::ErrorCount();
  const Window window = XCreateWindow(
      display, xParent, left, top, static_cast<unsigned>(width > 0 ? width : 1),
      static_cast<unsigned>(height > 0 ? height : 1), 0, CopyFromParent,
      InputOutput, CopyFromParent,
      CWBackPixel | CWOverrideRedirect | CWEventMask | CWCursor, &attributes);
  SetIdentity(window, title, className);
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

// Win32 destroys the window's children with it before DestroyWindow returns,
// telling the parent first; the server only tells us later.
BOOL WINAPI DestroyWindow(HWND window) {
  const Window id = x11::WindowOf(window);
  if (x11::FindOwnWindow(id) == nullptr) {
    return FALSE;
  }
  std::vector<Window> family;
  CollectOwnFamily(id, family);
  for (const Window member : family) {
    x11::WindowDestroyed(member);
  }
  XDestroyWindow(x11::Connection(), id);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
  const Window id = x11::WindowOf(window);
  if (id == None || x11::Connection() == nullptr) {
    return FALSE;
  }
  // Even one of our own windows is asked about: it goes on the server with
  // its parent before its DestroyNotify is read. A reply or an error: either
  // way the answer is final.
  XWindowAttributes attributes = {};
  return XGetWindowAttributes(x11::Connection(), id, &attributes) ? TRUE
                                                                  : FALSE;
}

// A foreign window (a preview host) is left as its owner keeps it.
BOOL WINAPI ShowWindow(HWND window, int showCommand) {
  x11::OwnWindow *own = x11::FindOwnWindow(x11::WindowOf(window));
  if (own == nullptr) {
    return FALSE;
  }
  Display *display = x11::Connection();
  const BOOL wasShown = own->shown ? TRUE : FALSE;
  own->shown = showCommand != SW_HIDE;
  if (showCommand == SW_HIDE) {
    XUnmapWindow(display, own->id);
  } else {
    XMapRaised(display, own->id);
    if (own->fullScreen) {
      x11::TakeInput(own->id);
    }
    if (!wasShown) {
      x11::PostMoveUnderPointer(own->id);
    }
  }
  XFlush(display);
  return wasShown;
}

HWND WINAPI SetParent(HWND child, HWND parent) {
  Display *display = x11::Connection();
  const Window id = x11::WindowOf(child);
  x11::Family family;
  if (!x11::ReadFamily(id, family)) {
    return NULL;
  }
  const Window newParent = parent == NULL ? x11::Root() : x11::WindowOf(parent);
  const unsigned long errorsBefore = x11::ErrorCount();
  XReparentWindow(display, id, newParent, 0, 0);
  // A parent that is gone, or the child itself, fails only on the server, so
  // the answer waits for the round trip.
  XSync(display, False);
  if (x11::ErrorCount() != errorsBefore) {
    return NULL;
  }
  x11::OwnWindow *own = x11::FindOwnWindow(id);
  if (own != nullptr && newParent != x11::Root()) {
    own->fullScreen = false;
  }
  return x11::HandleOf(family.parent);
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR title) {
  x11::Family top;
  if (x11::Connection() == nullptr || !x11::ReadFamily(x11::Root(), top)) {
    return NULL;
  }
  for (const Window child : top.children) {
    const Window found = Matches(child, className, title)
                             ? child
                             : FindClientInFrame(child, className, title);
    if (found != None) {
      return x11::HandleOf(found);
    }
  }
  return NULL;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  int width = 0;
  int height = 0;
  const Window id = x11::WindowOf(window);
  if (rect == nullptr || id == None || x11::Connection() == nullptr ||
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
