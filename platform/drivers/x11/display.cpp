// The display connection, its error handling, and the primary monitor that
// stands for the Windows screen.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "x11_driver.h"

namespace x11 {

namespace {

// Drawing into a window that has just gone, or asking about a handle that
// names nothing, is normal for a preview; no X error may end the saver.
int IgnoreError(Display *, XErrorEvent *) {
  ++State.errors;
  return 0;
}

// Without the server there is nothing left to draw on or to listen to.
int LoseConnection(Display *) {
  static const char Line[] = "vorlantis: lost the connection to the X server\n";
  ssize_t written = write(STDERR_FILENO, Line, sizeof Line - 1);
  (void)written;
  _exit(1);
}

Monitor WholeScreen(Display *display) {
  Monitor monitor;
  monitor.width = DisplayWidth(display, DefaultScreen(display));
  monitor.height = DisplayHeight(display, DefaultScreen(display));
  return monitor;
}

// The RandR primary output's CRTC, when the server names one and it is lit.
bool ReadRandrPrimary(Display *display, Monitor &monitor) {
  int eventBase = 0;
  int errorBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) {
    return false;
  }
  const Window root = DefaultRootWindow(display);
  const RROutput output = XRRGetOutputPrimary(display, root);
  if (output == None) {
    return false;
  }
  XRRScreenResources *resources = XRRGetScreenResourcesCurrent(display, root);
  if (resources == nullptr) {
    return false;
  }
  bool found = false;
  XRROutputInfo *info = XRRGetOutputInfo(display, resources, output);
  if (info != nullptr && info->crtc != None) {
    XRRCrtcInfo *crtc = XRRGetCrtcInfo(display, resources, info->crtc);
    if (crtc != nullptr && crtc->width > 0 && crtc->height > 0) {
      monitor.x = crtc->x;
      monitor.y = crtc->y;
      monitor.width = static_cast<int>(crtc->width);
      monitor.height = static_cast<int>(crtc->height);
      found = true;
    }
    if (crtc != nullptr) {
      XRRFreeCrtcInfo(crtc);
    }
  }
  if (info != nullptr) {
    XRRFreeOutputInfo(info);
  }
  XRRFreeScreenResources(resources);
  return found;
}

} // namespace

bool Open() {
  if (State.display != nullptr) {
    return true;
  }
  XSetErrorHandler(IgnoreError);
  XSetIOErrorHandler(LoseConnection);
  // A write to a dead server must fail with EPIPE and so reach the handler
  // above, rather than kill the saver with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  State.display = XOpenDisplay(nullptr);
  if (State.display == nullptr) {
    return false;
  }
  State.primary = WholeScreen(State.display);
  ReadRandrPrimary(State.display, State.primary);
  State.deleteWindow = InternAtom("WM_DELETE_WINDOW");
  return true;
}

Window Root() { return DefaultRootWindow(State.display); }

int Screen() { return DefaultScreen(State.display); }

void ScreenSize(int *width, int *height) {
  *width = State.primary.width;
  *height = State.primary.height;
}

Atom InternAtom(const char *name) {
  return XInternAtom(State.display, name, False);
}

void SetTitle(Window window, const char *title) {
  const char *text = title != nullptr ? title : "";
  XStoreName(State.display, window, text);
  XChangeProperty(State.display, window, InternAtom("_NET_WM_NAME"),
                  InternAtom("UTF8_STRING"), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(text),
                  static_cast<int>(std::strlen(text)));
}

namespace {

// The lit CRTCs' rectangles on the root, or the whole screen without RandR.
std::vector<Monitor> ReadMonitors() {
  std::vector<Monitor> monitors;
  int eventBase = 0;
  int errorBase = 0;
  XRRScreenResources *resources =
      XRRQueryExtension(State.display, &eventBase, &errorBase)
          ? XRRGetScreenResourcesCurrent(State.display, Root())
          : nullptr;
  for (int i = 0; resources != nullptr && i < resources->ncrtc; ++i) {
    XRRCrtcInfo *crtc =
        XRRGetCrtcInfo(State.display, resources, resources->crtcs[i]);
    if (crtc != nullptr && crtc->mode != None && crtc->width > 0 &&
        crtc->height > 0) {
      monitors.push_back({crtc->x, crtc->y, static_cast<int>(crtc->width),
                          static_cast<int>(crtc->height)});
    }
    if (crtc != nullptr) {
      XRRFreeCrtcInfo(crtc);
    }
  }
  if (resources != nullptr) {
    XRRFreeScreenResources(resources);
  }
  if (monitors.empty()) {
    monitors.push_back(WholeScreen(State.display));
  }
  return monitors;
}

long Overlap(int start, int length, int otherStart, int otherLength) {
  const int from = std::max(start, otherStart);
  const int to = std::min(start + length, otherStart + otherLength);
  return to > from ? to - from : 0;
}

// How far apart two rectangles are, 0 when they meet.
long Gap(const Monitor &a, const Monitor &b) {
  const long dx = std::max({0, b.x - (a.x + a.width), a.x - (b.x + b.width)});
  const long dy = std::max({0, b.y - (a.y + a.height), a.y - (b.y + b.height)});
  return dx + dy;
}

} // namespace

// Win32's rule: the monitor the window covers most, else the nearest.
bool MonitorOf(core::NativeWindow window, RECT *monitor) {
  const Window id = static_cast<Window>(static_cast<std::uint32_t>(window));
  XWindowAttributes attributes = {};
  Window child = None;
  Monitor place;
  if (State.display == nullptr ||
      !XGetWindowAttributes(State.display, id, &attributes) ||
      !XTranslateCoordinates(State.display, id, Root(), 0, 0, &place.x,
                             &place.y, &child)) {
    return false;
  }
  place.width = attributes.width;
  place.height = attributes.height;
  const std::vector<Monitor> monitors = ReadMonitors();
  const Monitor *best = &monitors.front();
  long bestArea = -1;
  long bestGap = 0;
  for (const Monitor &candidate : monitors) {
    const long area =
        Overlap(place.x, place.width, candidate.x, candidate.width) *
        Overlap(place.y, place.height, candidate.y, candidate.height);
    const long gap = Gap(place, candidate);
    if (area > bestArea || (area == 0 && bestArea == 0 && gap < bestGap)) {
      best = &candidate;
      bestArea = area;
      bestGap = gap;
    }
  }
  const POINT corner = ScreenPoint(best->x, best->y);
  *monitor = {corner.x, corner.y, corner.x + best->width,
              corner.y + best->height};
  return true;
}

POINT ScreenPoint(int rootX, int rootY) {
  POINT point = {rootX - State.primary.x, rootY - State.primary.y};
  return point;
}

} // namespace x11
