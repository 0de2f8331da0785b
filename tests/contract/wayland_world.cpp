// The contract's world on the Wayland driver: a private sway nested on a
// private Xvfb for the process, in which every window floats at its own
// size; the outer Xvfb plays the user (XTest keys) and shows the picture.
//
// What cannot hold here by the nature of Wayland, and is skipped: no client
// can see, name or touch another client's windows, so there is no window of
// another program to show, destroy, parent to or measure. The cases that
// need one:
// - WindowLife.ShowWindowMapsAnotherProgramsWindow
// - WindowLife.AnotherProgramsWindowIsNotOursToDestroy
// - ParentsAndFinding.SetParentToALiveWindow
// - ParentsAndFinding.SetParentToZeroMakesItTopLevelAgain
// - ClientSizes.WindowOfAnotherProgram
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <thread>

#include "contract.h"
#include "wayland.h"
#include "wayland_session.h"

// Xlib's macros (None, Bool) would break GoogleTest's headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace contract {
namespace {

std::unique_ptr<support::WaylandSession> Session;

const char *const NoForeignWindow =
    "no Wayland client can see another client's windows";

const char *const NeedsAForeignWindow[][2] = {
    {"WindowLife", "ShowWindowMapsAnotherProgramsWindow"},
    {"WindowLife", "AnotherProgramsWindowIsNotOursToDestroy"},
    {"ParentsAndFinding", "SetParentToALiveWindow"},
    {"ParentsAndFinding", "SetParentToZeroMakesItTopLevelAgain"},
    {"ClientSizes", "WindowOfAnotherProgram"},
};

// What the driver asked for reaches the compositor and what it sends back
// (configures, frame callbacks) is handled. The driver hands what was drawn
// to the compositor from its loop, once per frame, as a program's next
// PeekMessageA would; a look that leaves the queue as it was lets it.
void RoundTrip() {
  if (wl_display *display = wayland::Connection()) {
    wl_display_roundtrip(display);
  }
  MSG message = {};
  PeekMessageA(&message, NULL, 0, 0, PM_NOREMOVE);
}

} // namespace

void BeginWorld() {
  support::SessionOptions options;
  options.floating = true;
  Session = std::make_unique<support::WaylandSession>(options);
  if (!Session->Started()) {
    std::abort();
  }
  setenv("XDG_RUNTIME_DIR", Session->RuntimeDir().c_str(), 1);
  setenv("WAYLAND_DISPLAY", Session->WaylandDisplay().c_str(), 1);
  unsetenv("DISPLAY");
  if (!wayland::BindAndConnect()) {
    std::abort();
  }
}

void EndWorld() { Session.reset(); }

void BeginCase() {}

const char *CannotHold(const char *area, const char *name) {
  for (const auto &row : NeedsAForeignWindow) {
    if (std::strcmp(row[0], area) == 0 && std::strcmp(row[1], name) == 0) {
      return NoForeignWindow;
    }
  }
  return nullptr;
}

// Any case that reaches for one is not on the list above: it is skipped
// too, and the line it then makes fails it, so the list gets mended.
HWND ForeignWindow() {
  [] { GTEST_SKIP() << NoForeignWindow; }();
  return NULL;
}

void Settle() {
  RoundTrip();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Read from the outer Xvfb where sway shows the window (scale 1, no
// borders). A window that takes the input is a layer surface over the whole
// output, which sway's tree does not list, with its client area at the
// output's origin; any other is an xdg_toplevel, whose place the tree gives
// by the title the suite gave it.
COLORREF ShownPixel(HWND window, int x, int y) {
  for (int round = 0; round < 3; ++round) {
    RoundTrip();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
  }
  support::SwayWindow place =
      Session->FindSwayWindow(Title(NameOf(window).c_str()));
  if (!place.found) {
    place.width = Session->Options().width;
    place.height = Session->Options().height;
  }
  if (x < 0 || y < 0 || x >= place.width || y >= place.height) {
    return 0xFFFFFFFF;
  }
  Display *outer = Session->Outer().Connection();
  XImage *image = XGetImage(outer, DefaultRootWindow(outer), place.x + x,
                            place.y + y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) {
    return 0xFFFFFFFF;
  }
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return static_cast<COLORREF>(((pixel >> 16) & 0xFF) | (pixel & 0xFF00) |
                               ((pixel & 0xFF) << 16));
}

void PressKeyA() {
  Display *outer = Session->Outer().Connection();
  const KeyCode key = XKeysymToKeycode(outer, XK_a);
  XTestFakeKeyEvent(outer, key, True, CurrentTime);
  XTestFakeKeyEvent(outer, key, False, CurrentTime);
  XSync(outer, False);
  // The compositor passes it on through its own connection.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

std::int64_t Now() { return static_cast<std::int64_t>(std::time(nullptr)); }

} // namespace contract
