// The display connection, its error handling, and the primary monitor that
// stands for the Windows screen.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform.h"
#include "x11_layer.h"

namespace {

Display *TheDisplay = nullptr;
unsigned long Errors = 0;
x11::Monitor Primary;

// Drawing into a window that has just gone, or asking about a handle that
// names nothing, is normal for a preview; no X error may end the saver.
int IgnoreError(Display *, XErrorEvent *) {
  ++Errors;
  return 0;
}

// Without the server there is nothing left to draw on or to listen to.
int LoseConnection(Display *) {
  static const char Line[] = "vorlantis: lost the connection to the X server\n";
  ssize_t written = write(STDERR_FILENO, Line, sizeof Line - 1);
  (void)written;
  _exit(1);
}

x11::Monitor WholeScreen(Display *display) {
  x11::Monitor monitor;
  monitor.width = DisplayWidth(display, DefaultScreen(display));
  monitor.height = DisplayHeight(display, DefaultScreen(display));
  return monitor;
}

// The RandR primary output's CRTC, when the server names one and it is lit.
bool ReadRandrPrimary(Display *display, x11::Monitor &monitor) {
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

namespace x11 {

Display *Connection() { return TheDisplay; }

bool OpenDisplay() {
  if (TheDisplay != nullptr) {
    return true;
  }
  XSetErrorHandler(IgnoreError);
  XSetIOErrorHandler(LoseConnection);
  // A write to a dead server must fail with EPIPE and so reach the handler
  // above, rather than kill the saver with SIGPIPE.
  signal(SIGPIPE, SIG_IGN);
  TheDisplay = XOpenDisplay(nullptr);
  if (TheDisplay == nullptr) {
    return false;
  }
  Primary = WholeScreen(TheDisplay);
  ReadRandrPrimary(TheDisplay, Primary);
  return true;
}

Window Root() { return DefaultRootWindow(TheDisplay); }

int Screen() { return DefaultScreen(TheDisplay); }

const Monitor &PrimaryMonitor() { return Primary; }

unsigned long ErrorCount() { return Errors; }

} // namespace x11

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
