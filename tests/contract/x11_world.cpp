// The contract's world on the X11 driver: a private Xvfb for the process,
// and a second connection to it that plays the other program and the user.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "contract.h"
#include "x11.h"
#include "x_server.h"

namespace contract {
namespace {

std::unique_ptr<support::XServer> Server;
Window Foreign = None;

Display *Other() { return Server->Connection(); }

// What the driver has sent reaches the server before the other side looks.
void SyncConnections() {
  XSync(x11::Connection(), False);
  XSync(Other(), False);
}

Window MakeForeignWindow() {
  XSetWindowAttributes attributes = {};
  attributes.background_pixel = BlackPixel(Other(), DefaultScreen(Other()));
  const Window window = XCreateWindow(
      Other(), DefaultRootWindow(Other()), 40, 40, ForeignWidth, ForeignHeight,
      0, CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &attributes);
  XStoreName(Other(), window, "host");
  XMapWindow(Other(), window);
  XSync(Other(), False);
  return window;
}

// A TrueColor pixel value back to 0x00BBGGRR, through the visual's masks.
COLORREF ToColorref(const XImage *image, unsigned long pixel) {
  const auto channel = [pixel](unsigned long mask) {
    unsigned long value = pixel & mask;
    while (mask != 0 && (mask & 1) == 0) {
      mask >>= 1;
      value >>= 1;
    }
    return static_cast<COLORREF>(value & 0xFF);
  };
  return channel(image->red_mask) | channel(image->green_mask) << 8 |
         channel(image->blue_mask) << 16;
}

} // namespace

void BeginWorld() {
  Server = std::make_unique<support::XServer>();
  if (!Server->Started()) {
    std::abort();
  }
  setenv("DISPLAY", Server->Name().c_str(), 1);
  if (!x11::BindAndOpen()) {
    std::abort();
  }
}

void EndWorld() { Server.reset(); }

void BeginCase() {}

HWND ForeignWindow() {
  if (Foreign == None) {
    Foreign = MakeForeignWindow();
  }
  return x11::HwndOf(Foreign);
}

const char *CannotHold(const char *, const char *) { return nullptr; }

void Settle() {
  SyncConnections();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

COLORREF ShownPixel(HWND window, int x, int y) {
  SyncConnections();
  XImage *image =
      XGetImage(Other(), x11::WindowOf(window), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) {
    return 0xFFFFFFFF;
  }
  const COLORREF color = ToColorref(image, XGetPixel(image, 0, 0));
  XDestroyImage(image);
  return color;
}

void PressKeyA() {
  const KeyCode key = XKeysymToKeycode(Other(), XK_a);
  XTestFakeKeyEvent(Other(), key, True, CurrentTime);
  XTestFakeKeyEvent(Other(), key, False, CurrentTime);
  XSync(Other(), False);
}

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

} // namespace contract
