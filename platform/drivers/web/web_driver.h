// The web driver's state, in one record, and what its files share. Only
// the web driver's own sources include it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "core.h"
#include "process_guards.h"
#include "web.h"

namespace web {

// A window the program made, or the page's canvas that a preview draws in.
struct Window {
  bool alive = false;
  bool shown = false;
  bool page = false;             // the page's canvas, not the program's
  core::NativeWindow parent = 0; // 0: top level
  std::string className;
  std::string title;
  int width = 0; // the client area, in device pixels
  int height = 0;
  // Row by row as the canvas takes them: red, green, blue and alpha, in
  // memory order.
  std::vector<std::uint32_t> pixels;
};

struct DeviceContext {
  core::NativeWindow window = 0; // 0: draws nowhere
  bool released = false;
};

// What changed in the shown window since the page last took it, in
// pixels; empty while right <= left.
struct Damage {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// One DOM event as the page handed it over, read into the core by
// PumpEvents.
struct PageEvent {
  enum Kind {
    Key,
    Motion,
    Button,
    Wheel,
    LeftFullScreen,
    LostFocus
  } kind = Key;
  std::uint32_t keysym = 0; // for keys
  bool pressed = false;     // keys and buttons
  bool altHeld = false;     // keys: Alt was down before this one
  int button = 0;           // buttons and the wheel, in X's numbering
  int x = 0;                // the pointer, device pixels in the canvas
  int y = 0;
  WPARAM keys = 0; // MK_* flags after the event
  DWORD time = 0;  // milliseconds
};

struct WebState {
  PageSettings page; // what the page asked for at start
  // Slot n holds window n: 0 is none, 1 the desktop (never alive), 2 the
  // page's canvas, and the program's windows follow, never reused.
  std::vector<Window> windows = std::vector<Window>(PageWindow + 1);
  // Slot 0 is unused so that a device context is never NULL.
  std::vector<DeviceContext> contexts = std::vector<DeviceContext>(1);
  core::NativeWindow shown = 0; // the window the canvas shows; 0: none
  Damage damage;                // in the shown window
  bool reshaped = true;         // the canvas must take the shown one's size

  std::deque<PageEvent> events;       // handed over, not yet read
  core::NativeWindow inputWindow = 0; // the full-screen window, once shown
  bool pointerSeen = false;           // the pointer has shown itself since then

  // The pace: points still allowed, earned at the pace as time passes, and
  // the time they were last earned at (the monotonic clock, ns).
  long long credit = 0;
  long long earnedAt = 0;
  long long frameStart = 0;     // when the latest frame began
  long long frameEnd = 0;       // a frame stops drawing at this time
  long long framePasses = 0;    // passes run in this frame
  bool lastPassDrew = false;    // the latest pass of this frame drew a point
  long long pointsDrawn = 0;    // in the run, as the renderer plotted them
  process_guards::Names guards; // names ClaimGuard took
  char text[128] = {};          // where the page writes a key's code
};

extern WebState State;

// The desktop: the parent SetParent names for a top-level window.
constexpr core::NativeWindow DesktopId = 1;

long long MonotonicNs();
// The record of a live window, or null.
Window *LiveWindow(core::NativeWindow id);
// Black is kept as 0, transparent, which the page shows over its own black:
// a window's pixels start so at no cost, and a clear to black is a memset.
// Every other colour is opaque.
constexpr std::uint32_t Black = 0;
constexpr std::uint32_t Opaque = 0xFF000000u;
// Gives the window a client area of this size, keeping what was drawn at
// the top left, and marks it all changed when it is shown.
void ResizePixels(Window &window, int width, int height);
// Marks the whole shown window changed.
void DamageAll();
// Whether drawing still shows: false once the page's count of points is
// drawn, so the picture stays.
bool Drawing();
// Hands the page the shown window, once a frame (gdi.cpp).
void Present();

// What the driver asks of the page (vorlantis.js).
extern "C" {
__attribute__((import_module("page"), import_name("present"))) void
PagePresent(const std::uint32_t *pixels, int width, int height, int left,
            int top, int right, int bottom);
__attribute__((import_module("page"), import_name("show_pointer"))) void
PageShowPointer(int shown);
__attribute__((import_module("page"), import_name("message_box"))) void
PageMessageBox(const char *text, const char *caption);
}

// The driver's entries, defined across its files, and the record of them.
#include "driver_entries.h"

} // namespace web
